// The two ways a file is read. A file's text is copied, never mapped: a mapped file that
// another program shortens meanwhile ends the process with SIGBUS.
#include "mesh/ObjFileReader.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "mesh/ObjMeshBuilder.h"
#include "mesh/ObjPiece.h"
#include "platform/LogSink.h"
#include "platform/WorkerPool.h"

namespace {

// Whether buffer[0, cut) ends with a whole line end: a '\r' at the end of what is filled may
// be the first half of a "\r\n".
bool EndsLine(const char* buffer, size_t cut, size_t filled) {
  const char c = buffer[cut - 1];
  return c == '\n' || (c == '\r' && cut < filled && buffer[cut] != '\n');
}

// Reads on into buffer (filled bytes of capacity, all inside one overlong line) until the
// line's end, which stays at buffer[0]; *base and *total follow. False when the file ends
// first.
bool SkipToLineEnd(FILE* file, char* buffer, size_t capacity, size_t* filled, size_t* base,
                   size_t* total) {
  for (;;) {
    const char* lineEnd = ObjLineEnd(buffer, buffer + *filled);
    const size_t skipped = static_cast<size_t>(lineEnd - buffer);
    std::memmove(buffer, lineEnd, *filled - skipped);
    *filled -= skipped;
    *base += skipped;
    if (*filled > 0) return true;
    const size_t got = std::fread(buffer, 1, capacity, file);
    if (got == 0) return false;
    *filled = got;
    *total += got;
  }
}

}  // namespace

ObjFileReader::ObjFileReader(const std::function<void(size_t)>& readHook) : readHook(readHook) {}

ObjFileReader::~ObjFileReader() {
  if (file) std::fclose(file);
}

OpenResult ObjFileReader::Open(const char* name) {
  path = name;
  const OpenResult opened = OpenRegularFile(path, &file, &size);
  if (opened == OpenResult::kOpened) stamp = StampOf(file);
  return opened;
}

void ObjFileReader::ChooseWay(size_t fromBytes) {
  piecesFromBytes = fromBytes;
  if (WorkerPool::Shared().Workers() > 0 && size >= piecesFromBytes) {
    text.reset(new (std::nothrow) char[size]);
  }
}

bool ObjFileReader::Read(ObjMeshBuilder& builder, LogSink* log) {
  if (text) {
    // Pieces need the whole text at hand.
    CheckWhole(ReadWhole(log), log);
    if (whole) builder.ParseText(text.get(), size, path, piecesFromBytes);
    // Giving a large text back to the system takes a while: a worker does it beside the
    // meshes still being built.
    WorkerPool::Shared().Submit([done = text.release()] { delete[] done; });
  } else {
    const size_t read = ReadLines(builder, log);
    // A file that breaks off (a failing disk).
    if (std::ferror(file)) {
      log->Log("Error: can't read \"%s\"!", path);
    } else {
      CheckWhole(read, log);
    }
  }
  return whole;
}

void ObjFileReader::CheckWhole(size_t read, LogSink* log) {
  if (read != size || StampOf(file) != stamp) {
    log->Log("Error: \"%s\" changed while it was read!", path);
    whole = false;
  }
}

// The buffer holds twice the longest line; a line that does not fit is skipped.
size_t ObjFileReader::ReadLines(ObjMeshBuilder& builder, LogSink* log) {
  const size_t capacity = 2 * kMaxObjLineBytes;
  std::unique_ptr<char[]> buffer(new char[capacity]);
  size_t filled = 0;  // bytes in buffer
  size_t base = 0;    // file offset of buffer[0]
  size_t total = 0;   // bytes read
  size_t reads = 0;
  bool first = true;
  size_t start = 0;   // where the next piece begins in buffer: after a byte-order mark
  for (;;) {
    if (readHook) readHook(reads);
    ++reads;
    size_t got = std::fread(buffer.get() + filled, 1, capacity - filled, file);
    filled += got;
    total += got;
    bool atEnd = got == 0;
    if (first && (filled >= 3 || atEnd)) {
      first = false;
      if (IsUtf16(buffer.get(), filled)) {
        log->Log("Error: \"%s\" is UTF-16 text, save it as UTF-8", path);
        return total;
      }
      start = BomLength(buffer.get(), filled);
    } else if (first) {
      continue;
    }
    size_t cut = filled;
    if (!atEnd) {
      while (cut > start && !EndsLine(buffer.get(), cut, filled)) --cut;
      if (cut == start) {
        if (filled < capacity) continue;
        builder.LongLine();
        filled -= start;
        base += start;
        std::memmove(buffer.get(), buffer.get() + start, filled);
        start = 0;
        if (!SkipToLineEnd(file, buffer.get(), capacity, &filled, &base, &total)) return total;
        continue;
      }
    }
    builder.Parse(buffer.get() + start, cut - start, base + start);
    start = 0;
    std::memmove(buffer.get(), buffer.get() + cut, filled - cut);
    base += cut;
    filled -= cut;
    if (atEnd) return total;
  }
}

// One piece per worker (from the page cache the copy costs little beside the parse); fewer
// bytes come back when the file was shortened meanwhile or a read failed.
size_t ObjFileReader::ReadWhole(LogSink* log) {
  WorkerPool& pool = WorkerPool::Shared();
  const int fd = fileno(file);
  char* target = text.get();
  const size_t count = pool.Workers() > 0 ? pool.Workers() : 1;
  std::atomic<size_t> read{0};
  for (size_t i = 0; i < count; ++i) {
    pool.Submit([=, &read] {
      if (readHook) readHook(i);
      const size_t end = size / count * (i + 1) + (i + 1 == count ? size % count : 0);
      for (size_t at = size / count * i; at < end;) {
        const ssize_t got = pread(fd, target + at, end - at, static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        at += static_cast<size_t>(got);
        read.fetch_add(static_cast<size_t>(got));
      }
    });
  }
  pool.Wait([log] { log->SetPosition(0); });
  return read.load();
}
