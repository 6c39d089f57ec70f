// O_NONBLOCK makes opening a FIFO without a writer return at once; the regular-file check
// on the open descriptor (not on the name, which could change in between) then refuses it.
#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OpenResult OpenRegularFile(const char* path, std::FILE** file, size_t* size) {
  *file = nullptr;
  *size = 0;
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResult::kCannotOpen;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return OpenResult::kNotRegular;
  }
  // Reads of a regular file never block anyway; the flag goes so that stdio sees a plain file.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *file = fdopen(fd, "rb");
  if (!*file) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return OpenResult::kCannotOpen;
  }
  *size = static_cast<size_t>(info.st_size);
  return OpenResult::kOpened;
}

FileStamp StampOf(std::FILE* file) {
  FileStamp stamp;
  struct stat info;
  if (fstat(fileno(file), &info) != 0) return stamp;
  stamp.size = static_cast<long long>(info.st_size);
  stamp.seconds = static_cast<long long>(info.st_mtim.tv_sec);
  stamp.nanoseconds = static_cast<long long>(info.st_mtim.tv_nsec);
  return stamp;
}

bool ReadRegularFile(const char* path, size_t maxBytes, std::string* text, std::string* error) {
  text->clear();
  std::FILE* file = nullptr;
  size_t size = 0;
  switch (OpenRegularFile(path, &file, &size)) {
    case OpenResult::kCannotOpen: *error = std::string("can't open: ") + std::strerror(errno); return false;
    case OpenResult::kNotRegular: *error = "not a regular file"; return false;
    case OpenResult::kOpened: break;
  }
  bool ok = true;
  char buffer[65536];
  for (;;) {
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    // The size is checked as the text comes, not only at open: the file may grow meanwhile.
    if (count > maxBytes - text->size()) {
      *error = "larger than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    text->append(buffer, count);
    if (count < sizeof buffer) {
      if (std::ferror(file)) {
        *error = std::string("can't read: ") + std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  std::fclose(file);
  if (!ok) text->clear();
  return ok;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsSameFile(const char* a, const char* b) {
  struct stat first, second;
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}
