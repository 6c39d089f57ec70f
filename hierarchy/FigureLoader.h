// Reads a figure file with Expat (or a glTF character through the importer) into a tree of
// parts and sets the tree up. Lives only while one figure is read; what it builds goes to
// the caller, who owns it from then on.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "figure/MyList.h"
#include "ik/JointLimits.h"
#include "hierarchy/Keypoint.h"
#include "hierarchy/MeshIndex.h"
#include "view/V3D.h"

class Branch;
class DynamicMesh;
class LogSink;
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

  // progress is the loading window (not owned); it must stay open while Load runs.
  explicit FigureLoader(LogSink* progress);
  ~FigureLoader();
  FigureLoader(const FigureLoader&) = delete;
  FigureLoader& operator=(const FigureLoader&) = delete;

  // Reads the figure file (or a .glb/.gltf character) at path, sets the tree up and waits for
  // OK in the loading window. Returns the root (the caller deletes it; null for an empty or
  // unreadable figure) and puts the meshes of the tree into meshes, whose parts own them. Problems are lines in
  // the log. Relative "source" paths are taken from path's folder.
  Branch* Load(const char* path, MyList<DynamicMesh*>* meshes);
  // The limits elements read, by node of the tree Load returned (dropped nodes take theirs
  // with them).
  const std::unordered_map<Branch*, JointLimits>& Limits() const { return limits; }
  // The keypoint elements read, in file order, each in its node's frame (points of dropped
  // nodes go with them).
  const std::vector<NodeKeypoint>& Keypoints() const { return keypoints; }
  // The OBJ files the figure file named, as they were opened.
  const std::vector<std::string>& Sources() const { return sources; }
  // The first root element's "poses": the folder of named poses beside the figure file that
  // the figure uses in place of its own "<figure name>.poses" (figures that share their nodes
  // share a library); empty when not given or not a plain folder name (logged).
  const std::string& PoseLibraryName() const { return poseLibrary; }

  // Expat's element handlers; loader is the FigureLoader reading.
  static void StartElement(void* loader, const char* name, const char** attributes);
  static void EndElement(void* loader, const char* name);

 private:
  bool Read(const char* path);
  void OnStart(const char* name, const char** attributes);
  void OnEnd(const char* name);
  void StartModel(const char** attributes);
  void StartGroupMember(const char** attributes);
  void StartDirection(const char** attributes);
  void StartLimits(const char** attributes);
  void StartKeypoint(const char** attributes);
  // Once the tree is set up at rest: the key points' world positions into their nodes' frames.
  void PlaceKeypoints();
  void EndNode(const char* name);
  // The up and front attributes of the first root element.
  void ReadAxes(const char** attributes);
  // Its poses attribute.
  void ReadPoseLibrary(const char** attributes);
  // Turns the tree's meshes and axes so that the file's up is up and its front faces the
  // first view.
  void TurnToAxes();
  int Line() const;
  std::string SourcePath(const char* source) const;
  // After a failed read: every node built so far and every mesh go.
  void DiscardAll();
  // After set-up: dropped subtrees and meshes that no part names go.
  void ReleaseUnused();

  LogSink* progress;      // not owned
  MyList<DynamicMesh*>* meshes = nullptr;  // the caller's; every mesh read, in reading order
  MeshIndex meshIndex;                     // of meshes, while the file is read
  Branch* root = nullptr;
  Branch* open = nullptr;  // the innermost open model or group element's node
  XML_ParserStruct* parser = nullptr;  // freed when reading ends
  std::vector<std::string> sources;
  std::string folder;  // of the figure file, with its trailing '/'; empty for the working one
  std::unordered_set<const DynamicMesh*> claimed;  // meshes a part owns
  std::unordered_map<Branch*, JointLimits> limits;
  // While reading and until set-up, `local` holds the point in the (turned) world frame.
  std::vector<NodeKeypoint> keypoints;
  std::vector<Branch*> discarded;  // dropped or replaced subtrees, freed after loading
  bool axesRead = false;
  std::string poseLibrary;
  V3D up = kAxisY;     // file axes
  V3D front = kAxisX;
  int depth = 0;       // open model and group elements
  int skipLevels = 0;  // open elements inside a refused one
  bool objChanged = false;  // an OBJ file changed while it was read
};
