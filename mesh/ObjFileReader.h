// Reading an OBJ file into the mesh builder: nothing but a regular file is read, either in
// pieces of whole lines or, when it is large and there are workers, whole and side by side;
// a file that changed while it was read is reported. Parsing is the builder's.
#pragma once

#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>

#include "platform/RegularFile.h"

class LogSink;
class ObjMeshBuilder;

class ObjFileReader {
 public:
  // readHook (may be empty) is called before each piece of the file is read, with the piece's
  // number, on the thread that reads it; it must outlive the reader.
  explicit ObjFileReader(const std::function<void(size_t piece)>& readHook);
  // Closes the file.
  ~ObjFileReader();
  ObjFileReader(const ObjFileReader&) = delete;
  ObjFileReader& operator=(const ObjFileReader&) = delete;

  // Opens path, which must outlive the reader (binary: the parser handles line ends of every
  // kind); anything but kOpened leaves nothing to read.
  OpenResult Open(const char* path);
  // The file's size when it was opened.
  size_t Size() const { return size; }
  // A file of at least piecesFromBytes bytes is read whole, side by side on the shared pool's
  // workers (when there are any and the memory is there), and parsed in pieces; any other in
  // pieces of whole lines on this thread, the piece being parsed staying in the cache.
  void ChooseWay(size_t piecesFromBytes);
  // Reads the opened file into builder, reporting to log. False when the file changed while
  // it was read (logged): the meshes then hold no consistent figure.
  bool Read(ObjMeshBuilder& builder, LogSink* log);

 private:
  // Reads the file in pieces of whole lines into builder; returns the bytes read.
  size_t ReadLines(ObjMeshBuilder& builder, LogSink* log);
  // Reads Size() bytes into text side by side on the workers; returns the bytes read.
  size_t ReadWhole(LogSink* log);
  // Logs and remembers a file whose size or stamp changed since it was opened.
  void CheckWhole(size_t read, LogSink* log);

  const std::function<void(size_t)>& readHook;
  const char* path = nullptr;
  std::FILE* file = nullptr;  // owned; null until opened
  size_t size = 0;
  FileStamp stamp;
  size_t piecesFromBytes = 0;
  std::unique_ptr<char[]> text;  // the whole file, when it is read at once
  bool whole = true;
};
