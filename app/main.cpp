// Entry point: parses the command line and runs the program.
#include <cstdio>

int main() {
  std::printf("Karvel %s\n", KARVEL_VERSION);
  return 0;
}
