// Reads a figure file with Expat into a figure's description: nodes, parts, axes, limits and
// key points, with the OBJ files it names. Building the tree is FigureBuilder's; the reader
// lives only while one file is read.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "figure/MyList.h"
#include "hierarchy/MeshIndex.h"

class DynamicMesh;
class LogSink;
struct FigureDescription;
struct XML_ParserStruct;

// The first mesh of meshes whose name equals name in any ASCII letter case; otherwise shows
// "model "name" not found!" and returns null.
DynamicMesh* FindMesh(const MyList<DynamicMesh*>& meshes, const char* name);

class FigureLoader {
 public:
  // model/group elements nested deeper than this are refused (the tree recurses).
  static constexpr int kMaxDepth = 1000;
  // The file goes to Expat in blocks this large. Expat copies what it has not parsed yet into
  // a buffer of its own, so the size changes neither the tree nor the line numbers; 1 KiB
  // keeps the block on the stack while costing one call per thousand bytes.
  static constexpr int kBlockSize = 1024;

  // progress is the loading log (not owned); it must stay open while Read runs.
  explicit FigureLoader(LogSink* progress);
  ~FigureLoader();
  FigureLoader(const FigureLoader&) = delete;
  FigureLoader& operator=(const FigureLoader&) = delete;

  // Reads the figure file at path into description, which starts empty: every OBJ file it
  // names, then the parts that use their meshes. Nodes that end up without parts are left out
  // with their subtrees, each with its line in the log; the description's meshes are still
  // all those read. Relative "source" paths are taken from path's folder. False when the file
  // cannot be read or is not well formed (logged): the description then holds no tree.
  bool Read(const char* path, FigureDescription* description);

  // Expat's element handlers; loader is the FigureLoader reading.
  static void StartElement(void* loader, const char* name, const char** attributes);
  static void EndElement(void* loader, const char* name);

 private:
  bool Parse(const char* path);
  void OnStart(const char* name, const char** attributes);
  void OnEnd(const char* name);
  void StartSource(const char** attributes);
  void StartNode(const char* name, const char** attributes);
  void StartModel(const char** attributes);
  void StartGroupMember(const char** attributes);
  void StartDirection(const char** attributes);
  void StartLimits(const char** attributes);
  void StartKeypoint(const char** attributes);
  void EndNode(const char* name);
  // The up and front attributes of the first root element.
  void ReadAxes(const char** attributes);
  // Its poses attribute.
  void ReadPoseLibrary(const char** attributes);
  // The first root's "unit": metres per unit of the file, a positive finite number.
  void ReadUnit(const char** attributes);
  int Line() const;
  std::string SourcePath(const char* source) const;

  LogSink* progress;                        // not owned
  FigureDescription* description = nullptr;  // the caller's, while Read runs
  MeshIndex meshIndex;                      // of the description's meshes
  int open = -1;  // the innermost open model or group element's node
  int root = -1;  // the top-level node that is the root so far
  std::vector<bool> kept;  // by node: it has parts and is not replaced as the root
  XML_ParserStruct* parser = nullptr;  // freed when reading ends
  std::string folder;  // of the figure file, with its trailing '/'; empty for the working one
  std::unordered_set<const DynamicMesh*> claimed;  // meshes a part has taken
  bool axesRead = false;
  int depth = 0;       // open model and group elements
  int skipLevels = 0;  // open elements inside a refused one
  bool objChanged = false;  // an OBJ file changed while it was read
};
