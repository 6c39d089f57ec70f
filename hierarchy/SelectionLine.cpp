/*
 * Prints the selection as one line and flushes it at once, since piped output would otherwise wait
 * in a buffer.
 */
#include "hierarchy/SelectionLine.h"

#include <cstdio>

#include "figure/NodeNames.h"

void PrintSelectionLine(Branch* selected) {
  if (selected) {
    const char* name = NodeName(selected);
    std::printf("selection: \"%s\"\n", name ? name : "");
  } else {
    std::printf("selection: none\n");
  }
  std::fflush(stdout);
}
