// Reading the figure file: the element handlers fill the description as the elements come;
// nodes without parts are dropped with their subtrees once the file has been read.
#include "hierarchy/FigureLoader.h"

#include <expat.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hierarchy/Keypoint.h"
#include "ik/JointLimits.h"
#include "mesh/ObjReader.h"
#include "model/FigureAxes.h"
#include "model/FigureDescription.h"
#include "platform/ErrorBox.h"
#include "platform/LogSink.h"
#include "platform/RegularFile.h"

namespace {
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The comparison is exact: "TRUE" or "yes" counts as false, and nothing is logged about it.
bool IsTrue(const char* value) { return Is(value, "true") || Is(value, "1"); }

bool IsModelOrGroup(const char* name) { return Is(name, "model") || Is(name, "group"); }

// Hands the mesh through unchanged, null included, so a lookup can be wrapped in it; the caller
// still has to deal with the null.
DynamicMesh* FoundOrReported(DynamicMesh* mesh, const char* name) {
  if (!mesh) ErrorBox("ERROR", "model \"%s\" not found!", name);
  return mesh;
}
}  // namespace

// Builds an index for this single lookup. The loader's own handlers use meshIndex instead, which
// lives as long as the reading does.
DynamicMesh* FindMesh(const MyList<DynamicMesh*>& meshes, const char* name) {
  return FoundOrReported(MeshIndex(&meshes).Find(name), name);
}

FigureLoader::FigureLoader(LogSink* progress) : progress(progress) {}

// Parse frees the parser itself and clears the pointer. One is left for here when Parse returns
// early because the file could not be opened.
FigureLoader::~FigureLoader() {
  if (parser) XML_ParserFree(parser);
}

bool FigureLoader::Read(const char* path, FigureDescription* figure) {
  description = figure;
  // Bound to the mesh list before parsing starts, because the element handlers look names up in it
  // while the file is still being read.
  meshIndex = MeshIndex(&description->meshes);
  progress->Log("Open file %s", path);
  if (!Parse(path)) {
    // A file read only in part gives no tree that could be posed: the figure is empty instead.
    description->ClearTree();
    return false;
  }
  // kept holds one flag per node, in node order. It is applied only now because an element's fate
  // is settled at its end tag, and handlers use node indices until then.
  description->KeepNodes(kept);
  return true;
}

bool FigureLoader::Parse(const char* path) {
  // The folder keeps its slash, so "figures/man.xml" gives "figures/" and SourcePath can simply
  // prepend it. A path without a slash leaves it empty.
  const char* slash = std::strrchr(path, '/');
  if (slash) folder.assign(path, slash + 1);

  parser = XML_ParserCreate(nullptr);
  // The handlers are static functions; this pointer is how they get back to the loader.
  XML_SetUserData(parser, this);
  FILE* file = nullptr;
  size_t size = 0;
  const OpenResult opened = OpenRegularFile(path, &file, &size);
  if (opened != OpenResult::kOpened) {
    progress->Log(opened == OpenResult::kNotRegular ? "Error: \"%s\" is not a regular file!"
                                                    : "Error: can't open \"%s\"!", path);
    return false;
  }
  XML_SetElementHandler(parser, StartElement, EndElement);

  bool read = true;
  char buffer[kBlockSize];
  for (;;) {
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    if (std::ferror(file)) {
      // A file that breaks off (a failing disk).
      progress->Log("Error: can't read \"%s\"!", path);
      read = false;
      break;
    }
    // The last block must be passed with final set, even when it is empty: a file of exactly two
    // blocks ends with a third read of 0 bytes. Without that call expat would not report elements
    // left open at the end of the file.
    const bool final = std::feof(file) != 0;
    // A stop asked for by StartSource also arrives here, as a parse error, so the same branch ends
    // the loop and makes Read clear the tree.
    if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) {
      // An OBJ file that changed while it was read has said why itself.
      if (!objChanged) progress->Log("Error at line %i:%s", Line(), XML_ErrorString(XML_GetErrorCode(parser)));
      read = false;
      break;
    }
    if (final) break;
  }
  std::fclose(file);
  XML_ParserFree(parser);
  // Cleared so that the destructor does not free it again; Line() returns 0 from here on.
  parser = nullptr;
  return read;
}

void FigureLoader::ReadPoseLibrary(const char** attributes) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (!Is(a[0], "poses")) continue;
    // A name, not a path: a figure file from elsewhere must not send saved poses elsewhere.
    const std::string name = a[1];
    // Both kinds of slash are refused, so "../poses" fails as well as "..". A refused name leaves
    // poseLibrary as it was.
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos) {
      progress->Log("Error at line %i: poses \"%s\" is not the name of a folder beside the figure, the figure's own library is used!",
                    Line(), a[1]);
    } else {
      description->poseLibrary = name;
    }
  }
}

void FigureLoader::ReadUnit(const char** attributes) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (!Is(a[0], "unit")) continue;
    char* end = nullptr;
    const float metres = std::strtof(a[1], &end);
    // The whole text must be a number: "0.01" passes, "0.01m" fails on the leftover m, and an
    // empty text fails because strtof consumed nothing. "1e50" overflows to infinity and fails
    // too. metresPerUnit is then left unchanged.
    if (end == a[1] || *end != '\0' || !std::isfinite(metres) || !(metres > 0.0f)) {
      progress->Log("Error at line %i: unit \"%s\" is not a positive number of metres, taken as %g!",
                    Line(), a[1], static_cast<double>(description->metresPerUnit));
    } else {
      description->metresPerUnit = metres;
    }
  }
}

void FigureLoader::ReadAxes(const char** attributes) {
  axesRead = true;
  const char* upText = nullptr;
  const char* frontText = nullptr;
  // Both texts are collected before either is used, since front is checked against up and the
  // attributes may stand in any order.
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "up")) upText = a[1];
    if (Is(a[0], "front")) frontText = a[1];
  }
  V3D& up = description->up;
  V3D& front = description->front;
  if (upText && !ParseFileAxis(upText, &up)) {
    progress->Log("Error at line %i: up \"%s\" is none of x, y, z, -x, -y, -z, taken as y!",
                  Line(), upText);
    up = kAxisY;
  }
  // Set from the final up before front is looked at, so each early exit and each error below
  // leaves a front that goes with up.
  front = DefaultFront(up);
  if (!frontText) return;
  V3D given;
  if (!ParseFileAxis(frontText, &given)) {
    progress->Log("Error at line %i: front \"%s\" is none of x, y, z, -x, -y, -z, taken as %s!",
                  Line(), frontText, FileAxisName(front));
  } else if (Dot(given, up) != 0.0f) {
    progress->Log("Error at line %i: front \"%s\" lies along up, taken as %s!", Line(),
                  frontText, FileAxisName(front));
  } else {
    front = given;
  }
}

// Log formats the line with %i, so expat's wider count is capped at INT_MAX rather than narrowed.
// Without a parser the answer is 0.
int FigureLoader::Line() const {
  if (!parser) return 0;
  XML_Size line = XML_GetCurrentLineNumber(parser);
  return line > static_cast<XML_Size>(INT_MAX) ? INT_MAX : static_cast<int>(line);
}

// Relative sources are taken from the figure file's folder, not the working directory: "man.obj"
// in "figures/man.xml" becomes "figures/man.obj". Absolute paths stay as they are.
std::string FigureLoader::SourcePath(const char* source) const {
  if (source[0] == '/' || folder.empty()) return source;
  return folder + source;
}

void FigureLoader::StartElement(void* loader, const char* name, const char** attributes) {
  static_cast<FigureLoader*>(loader)->OnStart(name, attributes);
}

void FigureLoader::EndElement(void* loader, const char* name) {
  static_cast<FigureLoader*>(loader)->OnEnd(name);
}

void FigureLoader::OnStart(const char* name, const char** attributes) {
  // Within a skipped node each start tag adds a level and OnEnd takes one off. A skipped node with
  // one child goes 1, 2, 1, 0, and normal reading resumes after the node's own end tag.
  if (skipLevels > 0) {
    ++skipLevels;
    return;
  }
  if (Is(name, "root")) {
    // The first root element alone sets axes, pose library and unit. Further ones, nested inside
    // it, can still bring in a source.
    if (!axesRead) {
      ReadAxes(attributes);
      ReadPoseLibrary(attributes);
      ReadUnit(attributes);
    }
    StartSource(attributes);
  } else if (IsModelOrGroup(name)) {
    StartNode(name, attributes);
  } else if (Is(name, "groupmember")) {
    StartGroupMember(attributes);
  } else if (Is(name, "direction")) {
    StartDirection(attributes);
  } else if (Is(name, "limits")) {
    StartLimits(attributes);
  } else if (Is(name, "keypoint")) {
    StartKeypoint(attributes);
  } else {
    progress->Log("Error at line %i: unknowd tag \"%s\"!", Line(), name);
  }
}

void FigureLoader::StartSource(const char** attributes) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "source")) {
      description->sources.push_back(SourcePath(a[1]));
      // Loaded on the spot, because the models and group members that follow look up their meshes
      // by name: a source has to come before the parts that use it.
      if (!LoadObj(description->sources.back().c_str(), nullptr, &description->meshes, progress)) {
        // Its meshes are no figure: reading ends, and the figure is empty.
        objChanged = true;
        XML_StopParser(parser, XML_FALSE);
      }
      break;
    }
  }
}

void FigureLoader::StartNode(const char* name, const char** attributes) {
  // depth counts open models and groups, not other elements. A refused node leaves depth and open
  // untouched, and its end tag is swallowed by skipLevels, so EndNode never sees it.
  if (depth >= kMaxDepth) {
    progress->Log("Error at line %i: %s nested deeper than %i levels, skipped with its content!",
                  Line(), name, kMaxDepth);
    skipLevels = 1;
    return;
  }
  ++depth;
  // Whether the node stays is known when its element ends, once it is known to have parts.
  NodeDescription node;
  node.kind = Is(name, "model") ? NodeDescription::kModel : NodeDescription::kGroup;
  node.parent = open;
  // The index the new node is about to get. nodes and kept grow together, one entry each, so that
  // an index is valid in both.
  open = static_cast<int>(description->nodes.size());
  description->nodes.push_back(node);
  kept.push_back(false);
  if (node.kind == NodeDescription::kModel) StartModel(attributes);
}

void FigureLoader::StartModel(const char** attributes) {
  PartDescription part;
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "collision")) {
      part.collision = IsTrue(a[1]);
    } else if (Is(a[0], "name")) {
      DynamicMesh* mesh = FoundOrReported(meshIndex.Find(a[1]), a[1]);
      if (mesh && claimed.count(mesh)) {
        // Two owners would free the mesh twice.
        progress->Log("Error at line %i: mesh \"%s\" belongs to another part, model dropped "
                      "with its subtree!", Line(), a[1]);
        mesh = nullptr;
      } else if (!mesh) {
        progress->Log("Error at line %i: model \"%s\" has no mesh, dropped with its subtree!",
                      Line(), a[1]);
      }
      part.name = a[1];
      part.mesh = mesh;
      // The part is stored even when its mesh is null. EndNode recognises the node to drop by that
      // null; a model without a name is recognised by having no part at all.
      description->nodes[static_cast<size_t>(open)].parts.push_back(part);
      if (mesh) claimed.insert(mesh);
      return;  // attributes after "name" are not read
    }
  }
  progress->Log("Error at line %i: Model defined without name!", Line());
  progress->Log("Error at line %i: model without name has no mesh, dropped with its subtree!",
                Line());
}

// open is the innermost open node, so a groupmember inside a model is refused even when that model
// itself lies in a group. All attributes are read before anything is decided, which makes their
// order irrelevant.
void FigureLoader::StartGroupMember(const char** attributes) {
  if (open < 0 || description->nodes[static_cast<size_t>(open)].kind != NodeDescription::kGroup) {
    progress->Log("Error at line %i: groupmember defined outside group!", Line());
    return;
  }
  PartDescription member;
  bool centre = false;
  const char* name = nullptr;
  bool taken = false;
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "name")) {
      name = a[1];
      DynamicMesh* mesh = FoundOrReported(meshIndex.Find(a[1]), a[1]);
      taken = mesh && claimed.count(mesh);
      member.name = a[1];
      member.mesh = taken ? nullptr : mesh;
    } else if (Is(a[0], "center")) {
      centre = IsTrue(a[1]);
    } else if (Is(a[0], "collision")) {
      member.collision = IsTrue(a[1]);
    }
  }
  if (!name) {
    progress->Log("Error at line %i: groupmember defined without name!", Line());
    progress->Log("Error at line %i: groupmember without name has no mesh, dropped!", Line());
  } else if (taken) {
    progress->Log("Error at line %i: mesh \"%s\" belongs to another part, groupmember dropped!",
                  Line(), name);
  } else if (!member.mesh) {
    progress->Log("Error at line %i: groupmember \"%s\" has no mesh, dropped!", Line(), name);
  }
  // A dropped member leaves the group itself alone. Only a group that ends up with no members is
  // dropped, by EndNode.
  if (!member.mesh) return;
  claimed.insert(member.mesh);
  std::vector<PartDescription>& members = description->nodes[static_cast<size_t>(open)].parts;
  // A centre member goes to the front, the others to the back: A, B, then C as centre give C, A,
  // B. With two centres the later one comes first.
  members.insert(centre ? members.begin() : members.end(), member);
}

void FigureLoader::StartDirection(const char** attributes) {
  if (open < 0) {
    progress->Log("Error at line %i: direction defined outside a model or a group!", Line());
    return;
  }
  NodeDescription& node = description->nodes[static_cast<size_t>(open)];
  V3D v = kZero;
  for (const char** a = attributes; a[0]; a += 2) {
    // Only attributes with a one-letter name are considered. An axis that is not given stays 0,
    // and so does one whose text atof cannot read.
    if (a[0][0] == '\0' || a[0][1] != '\0') continue;
    const float value = static_cast<float>(std::atof(a[1]));
    switch (a[0][0]) {
      case 'x': case 'X': v.x = value; break;
      // The file's y goes to negated z and its z to y. A file direction of y = 2 alone becomes (0,
      // 0, -2), stored below as direction (0, 0, -1) with length 2.
      case 'y': case 'Y': v.z = -value; break;
      case 'z': case 'Z': v.y = value; break;
      default: break;
    }
  }
  const float length = Length(v);
  // Written as a negated comparison so that a NaN length is caught too; isfinite adds the infinite
  // ones. The reset also discards an earlier direction of the same node.
  if (!(length > 0.0f) || !std::isfinite(length)) {
    // Dividing by it would give the node an axis that is not a number.
    progress->Log("Error at line %i: direction %s, the axis stays undefined!", Line(),
                  length == 0.0f ? "of zero length" : "not finite");
    node.direction = kZero;
    node.length = 0.0f;
    return;
  }
  node.direction = v / length;
  node.length = length;
}

void FigureLoader::StartLimits(const char** attributes) {
  if (open < 0) {
    progress->Log("Error at line %i: limits defined outside a model or a group!", Line());
    return;
  }
  NodeDescription& node = description->nodes[static_cast<size_t>(open)];
  JointLimits parsed;
  std::string error;
  // Parsed into a local first, so the node never holds half-read limits. On an error, limits from
  // an earlier element of the same node are removed as well.
  if (!ParseLimits(attributes, &parsed, &error)) {
    progress->Log("Error at line %i: %s, the node has no limits!", Line(), error.c_str());
    node.hasLimits = false;
    node.limits = JointLimits();
    return;
  }
  node.hasLimits = true;
  node.limits = parsed;
}

void FigureLoader::StartKeypoint(const char** attributes) {
  if (open < 0) {
    progress->Log("Error at line %i: keypoint defined outside a model or a group, dropped!",
                  Line());
    return;
  }
  KeypointDescription point;
  V3D file;
  std::string error;
  if (!ParseKeypoint(attributes, &point.name, &file, &error)) {
    progress->Log("Error at line %i: %s, dropped!", Line(), error.c_str());
    return;
  }
  // Names are unique over the whole figure, not per node; the first keypoint with a name stays.
  for (const KeypointDescription& earlier : description->keypoints) {
    if (earlier.name == point.name) {
      progress->Log("Error at line %i: keypoint \"%s\" named twice, the second dropped!", Line(),
                    point.name.c_str());
      return;
    }
  }
  // An index into the nodes as read so far. Whether this node will be kept is not yet known here.
  point.node = open;
  // For example, (1, 2, 3) in the file becomes (1, -3, 2).
  point.position = {file.x, -file.z, file.y};  // the OBJ reader's frame change
  description->keypoints.push_back(point);
}

void FigureLoader::OnEnd(const char* name) {
  if (skipLevels > 0) {
    --skipLevels;
    return;
  }
  // The other elements open no node, so their end tags need no work.
  if (IsModelOrGroup(name)) EndNode(name);
}

void FigureLoader::EndNode(const char* name) {
  if (open < 0) return;
  --depth;
  const int index = open;
  const NodeDescription& node = description->nodes[static_cast<size_t>(index)];
  // The parent is reopened before the node is judged, so that a dropped node still leaves open and
  // depth right for its siblings.
  open = node.parent;
  bool hasParts;
  if (node.kind == NodeDescription::kModel) {
    // Its drop line came at the start.
    hasParts = !node.parts.empty() && node.parts.front().mesh != nullptr;
  } else {
    hasParts = !node.parts.empty();
    if (!hasParts) {
      progress->Log("Error at line %i: group without members, dropped with its subtree!", Line());
    }
  }
  if (!hasParts) return;
  // Only the node's own flag is set. Children have closed earlier and may be flagged although this
  // node is dropped; they go with it when KeepNodes runs.
  kept[static_cast<size_t>(index)] = true;
  // Only a top-level node with parts gets past here, so one that is dropped cannot displace a root
  // found earlier.
  if (node.parent >= 0) return;
  if (root >= 0) {
    progress->Log("Error at line %i: a second top-level %s replaces the earlier root!", Line(),
                  name);
    // Clearing the earlier root's flag is enough to drop its tree: of two valid top-level nodes,
    // the last one in the file is the figure.
    kept[static_cast<size_t>(root)] = false;
  }
  root = index;
}
