// Opening the files a user names (figures, OBJ files, pose files, recordings) so that nothing
// but a regular file is ever read: a FIFO, a device such as /dev/zero or a folder is refused
// before the first byte, and opening never waits for a writer.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

enum class OpenResult { kOpened, kCannotOpen, kNotRegular };

// Opens path for reading. kCannotOpen leaves errno as open(2) set it; kNotRegular is anything
// that is not a regular file (after symbolic links). With kOpened, *file is the stream (binary)
// and *size the file's size at that moment.
OpenResult OpenRegularFile(const char* path, std::FILE** file, size_t* size);

// Size and modification time of an open file; two stamps that differ mean it was written (or
// shortened) in between.
struct FileStamp {
  long long size = -1;
  long long seconds = 0, nanoseconds = 0;
  bool operator==(const FileStamp& other) const {
    return size == other.size && seconds == other.seconds && nanoseconds == other.nanoseconds;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// The stamp of file now; size -1 when it cannot be read.
FileStamp StampOf(std::FILE* file);

// The whole regular file at path, at most maxBytes long. False with the reason in *error
// ("can't open: ...", "not a regular file", "larger than N bytes", "can't read: ...").
bool ReadRegularFile(const char* path, size_t maxBytes, std::string* text, std::string* error);

// Whether path names a regular file (after symbolic links): looked at, not opened.
bool IsRegularFile(const std::string& path);

// True when both paths name one existing file (the same inode, whatever the names or links).
bool IsSameFile(const char* a, const char* b);
