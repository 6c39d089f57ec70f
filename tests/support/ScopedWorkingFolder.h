// The process's working folder changed for a test's while and put back at its end, also when
// an assertion leaves the test early.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

class ScopedWorkingFolder {
 public:
  explicit ScopedWorkingFolder(const std::string& folder)
      : previous(std::filesystem::current_path()) {
    std::error_code error;
    std::filesystem::current_path(folder, error);
    EXPECT_FALSE(error) << "cannot change to " << folder << ": " << error.message();
  }
  ~ScopedWorkingFolder() {
    std::error_code error;
    std::filesystem::current_path(previous, error);
    EXPECT_FALSE(error) << "cannot change back to " << previous << ": " << error.message();
  }
  ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
  ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

 private:
  std::filesystem::path previous;
};
