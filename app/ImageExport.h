// The name of an exported image: karvel-YYYYMMDD-HHMMSS.png in the working directory, local
// time, with -2, -3, ... added when an image of the same second is already there.
#pragma once

#include <ctime>
#include <string>

// attempt 1 is the plain name, attempt n > 1 adds "-n".
std::string ImageFileName(const std::tm& local, int attempt);
// The first name of the second now that no file has yet.
std::string FreeImageFileName(std::time_t now);
