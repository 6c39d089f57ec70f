// Whole-or-nothing file writes: an unnamed temporary file beside the target, written and
// synced, then named and renamed over the target.
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/FileNameFit.h"

namespace {
// Writes all of text to fd and waits until it is on disk, so that a rename can make it the file.
bool WriteAll(int fd, const std::string& text, std::string* error) {
  for (size_t written = 0; written < text.size();) {
    ssize_t count = write(fd, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      *error = std::string("can't write: ") + std::strerror(count < 0 ? errno : ENOSPC);
      return false;
    }
    written += static_cast<size_t>(count);
  }
  if (fsync(fd) != 0) {
    *error = std::string("can't write: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Gives the unnamed file fd a free temporary name beside path (in *temporary); the rename
// that follows at once is the only moment the name exists.
bool LinkBeside(int fd, const std::string& path, const std::string& folder,
                std::string* temporary, std::string* error) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = TemporaryNameBeside(path, LongestFileName(folder));
    for (size_t k = temporary->size() - 6; k < temporary->size(); ++k) {
      (*temporary)[k] = kLetters[random() % (sizeof kLetters - 1)];
    }
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary->c_str(), AT_SYMLINK_FOLLOW) == 0) {
      return true;
    }
    if (errno != EEXIST) break;
  }
  *error = std::string("can't name the new file: ") + std::strerror(errno);
  temporary->clear();
  return false;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string* error) {
  const size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string temporary;
  // Unnamed until it is whole, the file cannot outlive a failed write or a killed process.
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  bool named = false;
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system (or kernel) without unnamed files: a named one, removed on failure.
    temporary = TemporaryNameBeside(path, LongestFileName(folder));
    fd = mkstemp(&temporary[0]);
    named = fd >= 0;
    // mkstemp makes the file private; the pose file gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    if (named) fchmod(fd, 0666 & ~mask);
  }
  if (fd < 0) {
    *error = std::string("can't create a file beside it: ") + std::strerror(errno);
    return false;
  }
  bool ok = WriteAll(fd, text, error) && (named || LinkBeside(fd, path, folder, &temporary, error));
  if (close(fd) != 0 && ok) {
    *error = std::string("can't write: ") + std::strerror(errno);
    ok = false;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    *error = std::string("can't replace it: ") + std::strerror(errno);
    ok = false;
  }
  if (!ok && !temporary.empty()) unlink(temporary.c_str());
  return ok;
}

std::string TemporaryNameBeside(const std::string& path, size_t longestName) {
  const size_t slash = path.rfind('/');
  const std::string folder = path.substr(0, slash == std::string::npos ? 0 : slash + 1);
  return folder + FitFileName(path.substr(folder.size()), ".XXXXXX", longestName);
}
