// Counts the benchmark program's allocations through operator new while a counting scope
// lives; every other allocation goes by uncounted. The operators are replaced for the whole
// karvel_bench program.
#pragma once

#include <cstdint>

class AllocationCount {
 public:
  // Starts counting from zero; counting stops when the scope ends.
  AllocationCount();
  ~AllocationCount();
  AllocationCount(const AllocationCount&) = delete;
  AllocationCount& operator=(const AllocationCount&) = delete;

  // Allocations made (by any thread) since the scope began.
  uint64_t Allocations() const;
};
