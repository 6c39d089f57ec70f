// Where the running program's executable lies, so that data installed beside it can be found
// wherever the program was installed.
#pragma once

#include <string>

// The folder holding the executable of this process (symbolic links resolved), without a
// trailing slash; empty when the system does not say.
std::string ExecutableFolder();
