// The OBJ reader: "v", "vn", "f" and "o" lines (and "g" in files without "o") into one
// DynamicMesh per object, turned from Y up to Z up, with progress reported to a log.
#pragma once

#include <cstddef>
#include <functional>

#include "figure/MyList.h"

class DynamicMesh;
class LogSink;

// Reads the OBJ file at path. mesh receives the first object (null: the reader makes one);
// with meshes every object becomes its own mesh, appended in file order (the list does not
// own them), without it all objects go into the one mesh. A mesh the reader made and could
// hand to no list is deleted again. With log null the reader asks MakeLogWindow
// (platform/LogWindowMaker.h) for a sink of its own, opens it as "Loading Obj...", waits on
// it at the end and deletes it: in the program that is the loading window, waiting for OK;
// where no maker is registered (unit tests, tools) the load reports nowhere. A file that
// cannot be opened returns at once, silently; one that is not a regular file (a FIFO, a
// device, a folder) is logged as such and not read. Lines longer than 1 MiB are skipped, each
// named in the log. Returns false when the file changed while it was read (logged): the
// meshes then hold no consistent figure, for the caller to drop.
bool LoadObj(const char* path, DynamicMesh* mesh, MyList<DynamicMesh*>* meshes,
             LogSink* log);

// The same for OBJ text already in memory; name stands in for the path in the log. A null
// log is treated as by LoadObj.
void LoadObjText(const char* text, size_t size, const char* name, DynamicMesh* mesh,
                 MyList<DynamicMesh*>* meshes, LogSink* log);

// Texts of at least this many bytes (1 MiB unless set) are parsed in pieces on the worker
// pool when it has workers; the result is the same as one pass. For tests and benchmarks.
void SetObjParallelParseBytes(size_t bytes);
size_t ObjParallelParseBytes();
// Called before each piece of an OBJ file is read, with the piece's number, on the thread that
// reads it; empty for none. For tests that change the file while it is read.
void SetObjReadHook(std::function<void(size_t piece)> hook);
