// Runs a shell command for the tests that drive the real binary.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Runs command, appends its standard output to output and returns its exit status (-1 when
// it could not run or did not exit normally).
inline int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe)) *output += buffer;
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
