// Names of exported images.
#include "app/ImageExport.h"

#include <sys/stat.h>

#include <cstdio>

std::string ImageFileName(const std::tm& local, int attempt) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("karvel-") + stamp;
  if (attempt > 1) name += "-" + std::to_string(attempt);
  return name + ".png";
}

std::string FreeImageFileName(std::time_t now) {
  // Converted once, so all attempts share one stamp and differ only in the number.
  std::tm local{};
  localtime_r(&now, &local);
  for (int attempt = 1;; ++attempt) {
    std::string name = ImageFileName(local, attempt);
    struct stat info;
    // Nothing is created here: the same name is returned again until a file exists under it.
    if (stat(name.c_str(), &info) != 0) return name;
  }
}
