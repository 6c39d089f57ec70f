// Every note is checked before it is used: the file may come from anywhere, so a note that is
// missing or out of range makes the whole set unread, and the file is read as any other.
#include "import/GltfFigureNotes.h"

#include <tiny_gltf.h>

#include <cmath>
#include <unordered_set>
#include <vector>

#include "import/GltfAccessor.h"
#include "import/GltfMatrix.h"
#include "mesh/DynamicMesh.h"
#include "mesh/Vertex.h"
#include "model/FigureDescription.h"
#include "model/FigureNotes.h"

namespace {
using tinygltf::Value;
namespace notes = figure_notes;

// Returns the notes object stored under the key in a scene's or node's extras. When there is none
// it refers to one static null value, which outlives the call, so callers can keep the reference
// and test it with IsObject.
const Value& Notes(const Value& extras) {
  static const Value kNone;
  if (!extras.IsObject() || !extras.Has(notes::kKey)) return kNone;
  return extras.Get(notes::kKey);
}

// Takes the file's default scene when that index is in range, else the first scene, and gives -1
// when there are none. HasFigureNotes and Read both choose through here, so the scene that was
// tested is the one that is read.
int SceneIndex(const tinygltf::Model& model) {
  const int scene = model.defaultScene;
  if (scene >= 0 && static_cast<size_t>(scene) < model.scenes.size()) return scene;
  return model.scenes.empty() ? -1 : 0;
}

// Succeeds only for an array of exactly count finite numbers. On failure out may already hold the
// leading ones, so it must not be used then.
bool Numbers(const Value& value, size_t count, double* out) {
  if (!value.IsArray() || value.ArrayLen() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    const Value& v = value.Get(static_cast<int>(i));
    if (!v.IsNumber() || !std::isfinite(v.GetNumberAsDouble())) return false;
    out[i] = v.GetNumberAsDouble();
  }
  return true;
}

V3D Apply(const Matrix4& m, const double p[3]) {
  const float f[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
  return TransformPoint(m, f);
}

// Builds the description in one walk over the scene: Read takes nodes off a stack, ReadNode
// appends each one with its parts, pose and key points, and the world matrix it returns goes down
// to the children. The name sets and the unit last as long as the reader, so one reader serves one
// figure.
class NotesReader {
 public:
  NotesReader(const tinygltf::Model& model, FigureDescription* description)
      : model(model), description(*description) {}

  bool Read(std::string* error) {
    const int scene = SceneIndex(model);
    if (scene < 0 || model.scenes[static_cast<size_t>(scene)].nodes.size() != 1) {
      return Fail("the scene has not one root node", error);
    }
    // Pre-order with a stack of our own: children go in file order, as the figure's did.
    struct Pending {
      int node;
      int parent;
      Matrix4 parentWorld;
    };
    const Value& unit = Notes(model.scenes[static_cast<size_t>(scene)].extras).Get(notes::kUnit);
    // The reciprocal is tested too because it becomes the scale below: a unit of 1e-310 is
    // positive, yet 1 / 1e-310 overflows to infinity.
    if (!unit.IsNumber() || !std::isfinite(unit.GetNumberAsDouble()) ||
        !(unit.GetNumberAsDouble() > 0.0) || !std::isfinite(1.0 / unit.GetNumberAsDouble())) {
      return Fail("the figure's unit is not a positive number", error);
    }
    metresPerUnit = unit.GetNumberAsDouble();
    // The file is in metres; the figure comes back in its own units, as it was made.
    Matrix4 toUnits = Identity();
    // This scale is the root's parent matrix, so every world matrix below inherits it. With a unit
    // of 0.01 metres the factor is 100, and a point 1.8 m up comes back at 180 units.
    toUnits[0] = toUnits[5] = toUnits[10] = 1.0 / metresPerUnit;
    std::vector<Pending> pending = {{model.scenes[static_cast<size_t>(scene)].nodes[0], -1, toUnits}};
    std::vector<bool> seen(model.nodes.size(), false);
    while (!pending.empty()) {
      const Pending next = pending.back();
      pending.pop_back();
      // Refusing a node met before rejects both a child shared by two parents and a cycle, which
      // would otherwise keep the loop running for ever.
      if (next.node < 0 || static_cast<size_t>(next.node) >= model.nodes.size() ||
          seen[static_cast<size_t>(next.node)]) {
        return Fail("node " + std::to_string(next.node) + " is not a node of its own", error);
      }
      seen[static_cast<size_t>(next.node)] = true;
      Matrix4 world;
      if (!ReadNode(next.node, next.parent, next.parentWorld, &world, error)) return false;
      // ReadNode has just appended this node, so it is the last one. Its children are pushed with
      // this index, which means a parent always stands before its children in description.nodes.
      const int index = static_cast<int>(description.nodes.size()) - 1;
      const std::vector<int>& children = model.nodes[static_cast<size_t>(next.node)].children;
      // Pushed backwards because the stack hands out the last one first: for children 4 and 7, 7
      // goes in before 4, so 4 and its whole subtree are read before 7.
      for (auto child = children.rbegin(); child != children.rend(); ++child) {
        pending.push_back({*child, index, world});
      }
    }
    description.metresPerUnit = static_cast<float>(metresPerUnit);
    return true;
  }

 private:
  // Drops whatever was collected so far and always returns false, so a caller can return its
  // result directly.
  bool Fail(const std::string& why, std::string* error) {
    *error = why;
    description.ClearTree();
    return false;
  }

  // Places the node by the rest matrix in its notes, not by the transform glTF gives it; that one
  // is only kept, through SavePose. The node is appended only once its parts, end axis and limits
  // have been read.
  bool ReadNode(int index, int parent, const Matrix4& parentWorld, Matrix4* world,
                std::string* error) {
    const tinygltf::Node& node = model.nodes[static_cast<size_t>(index)];
    const std::string where = "node \"" + node.name + "\"";
    const Value& note = Notes(node.extras);
    if (!note.IsObject()) return Fail(where + " has no notes", error);
    Matrix4 rest;
    // The 16 numbers go straight into the matrix, so they are column-major, with the translation
    // in elements 12 to 14.
    if (!note.Has(notes::kRest) || !Numbers(note.Get(notes::kRest), 16, rest.data())) {
      return Fail(where + " has no rest matrix of 16 numbers", error);
    }
    *world = Multiply(parentWorld, rest);
    NodeDescription described;
    described.parent = parent;
    const Value& kind = note.Get(notes::kKind);
    if (!kind.IsString() || (kind.Get<std::string>() != "model" && kind.Get<std::string>() != "group")) {
      return Fail(where + " is neither a model nor a group", error);
    }
    described.kind = kind.Get<std::string>() == "group" ? NodeDescription::kGroup : NodeDescription::kModel;
    described.pivotGiven = true;
    // The pivot is the node's origin at rest. With a unit of 0.01, a rest translation of (0, 0.9,
    // 0.1) metres under the root scale is (0, 90, 10), which ToFigure turns into (10, 0, 90).
    described.pivot = ToFigure((*world)[12], (*world)[13], (*world)[14]);
    if (!ReadParts(node, note.Get(notes::kParts), *world, &described)) {
      return Fail(where + " has parts that cannot be read", error);
    }
    // ReadParts has already refused an empty list, so a group has one part or more and a model
    // exactly one.
    if (described.kind == NodeDescription::kModel && described.parts.size() != 1) {
      return Fail(where + " is a model of other than one part", error);
    }
    // Either note calls for both: the missing one reads as a null value and fails the checks
    // below.
    if (note.Has(notes::kDirection) || note.Has(notes::kLength)) {
      double direction[3], length = 0.0;
      const Value& lengthValue = note.Get(notes::kLength);
      if (!Numbers(note.Get(notes::kDirection), 3, direction) || !lengthValue.IsNumber() ||
          !(lengthValue.GetNumberAsDouble() >= 0.0) || !std::isfinite(lengthValue.GetNumberAsDouble())) {
        return Fail(where + " has an end axis that cannot be read", error);
      }
      length = lengthValue.GetNumberAsDouble();
      // The direction is only turned into the figure's axes; the node's world matrix is not
      // applied to it. It need not be of unit length, as it is divided by its size below.
      const V3D axis = ToFigure(direction[0], direction[1], direction[2]);
      const float size = Length(axis);
      if (!(size > 0.0f)) return Fail(where + " has an end axis of no length", error);
      described.direction = axis / size;
      // Divided by hand because the length does not pass through the scaled world matrix: 0.25 m
      // at a unit of 0.01 gives 25.
      described.length = static_cast<float>(length / metresPerUnit);
    }
    if (note.Has(notes::kLimits) && !ReadLimits(note.Get(notes::kLimits), &described)) {
      return Fail(where + " has limits that cannot be read", error);
    }
    // This must come before ReadKeypoints, which takes the last node as the owner of its points.
    // SavePose adds 16 floats for each node in the same order, so the pose of node i starts at
    // savedPose[16 * i].
    description.nodes.push_back(std::move(described));
    SavePose(NodeMatrix(node));
    if (note.Has(notes::kKeypoints) && !ReadKeypoints(note.Get(notes::kKeypoints), *world)) {
      return Fail(where + " has key points that cannot be read", error);
    }
    return true;
  }

  // The node's matrix as the file shows it (the pose it was saved in), turned back into the
  // figure's frame and units: M^-1 local M, M the turn to the file's axes and the scale.
  void SavePose(const Matrix4& local) {
    float out[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    // Column j is the figure axis j carried through the file's matrix: the figure's x, y and z
    // are the file's z, x and y, and the column comes back through ToFigure.
    for (int j = 0; j < 3; ++j) {
      // For a quarter turn about the file's Y, j = 0 takes file column 2, which is (1, 0, 0), and
      // ToFigure makes it (0, 1, 0): the figure's x goes to y, a quarter turn about its Z.
      const int file = (j + 2) % 3;
      const V3D column = ToFigure(local[4 * file], local[4 * file + 1], local[4 * file + 2]);
      out[4 * j] = column.x;
      out[4 * j + 1] = column.y;
      out[4 * j + 2] = column.z;
    }
    // Only the translation is divided by the unit; in the other columns the uniform scale and its
    // inverse cancel out.
    const V3D t = ToFigure(local[12] / metresPerUnit, local[13] / metresPerUnit, local[14] / metresPerUnit);
    out[12] = t.x;
    out[13] = t.y;
    out[14] = t.z;
    description.savedPose.insert(description.savedPose.end(), out, out + 16);
  }

  bool ReadParts(const tinygltf::Node& node, const Value& parts, const Matrix4& world,
                 NodeDescription* described) {
    if (!parts.IsArray() || parts.ArrayLen() == 0) return false;
    const tinygltf::Mesh* mesh = node.mesh >= 0 && static_cast<size_t>(node.mesh) < model.meshes.size()
                                     ? &model.meshes[static_cast<size_t>(node.mesh)]
                                     : nullptr;
    for (size_t i = 0; i < parts.ArrayLen(); ++i) {
      const Value& part = parts.Get(static_cast<int>(i));
      if (!part.IsObject()) return false;
      const Value& name = part.Get(notes::kName);
      const Value& collision = part.Get(notes::kCollision);
      const Value& primitive = part.Get(notes::kPrimitive);
      if (!name.IsString() || name.Get<std::string>().empty() || !collision.IsBool() ||
          !primitive.IsInt()) {
        return false;
      }
      const int p = primitive.Get<int>();
      // -1 stands for a part without triangles. Other values must index a primitive of this node's
      // own mesh, so a node without a mesh can only have parts of -1.
      if (p < -1 || (p >= 0 && (!mesh || static_cast<size_t>(p) >= mesh->primitives.size()))) return false;
      // Part names must differ over the whole figure, not just within a node: "Arm" on one node
      // and "arm" on another make the notes unreadable.
      if (!usedNames.insert(Lower(name.Get<std::string>())).second) return false;
      DynamicMesh* built = new DynamicMesh();
      // Handed to the description before it is built, so that the mesh has an owner when BuildMesh
      // fails and the function returns early.
      description.meshes.Add(built);
      if (!BuildMesh(p < 0 ? nullptr : &mesh->primitives[static_cast<size_t>(p)], world, built)) return false;
      built->SetName(name.Get<std::string>().c_str());
      PartDescription described_part;
      described_part.name = name.Get<std::string>();
      described_part.mesh = built;
      described_part.collision = collision.Get<bool>();
      described->parts.push_back(described_part);
    }
    return true;
  }

  // The primitive's triangles where the rest pose puts them (none for no primitive).
  bool BuildMesh(const tinygltf::Primitive* primitive, const Matrix4& world, DynamicMesh* mesh) {
    std::vector<Vertex> corners;
    if (primitive) {
      // A negative mode is tinygltf's value for one not set, and glTF's default is triangles.
      if (primitive->mode != TINYGLTF_MODE_TRIANGLES && primitive->mode >= 0) return false;
      auto position = primitive->attributes.find("POSITION");
      auto normal = primitive->attributes.find("NORMAL");
      if (position == primitive->attributes.end() || normal == primitive->attributes.end()) return false;
      std::vector<float> positions, normals;
      std::vector<uint32_t> indices;
      std::string unused;
      if (!ReadFloatAccessor(model, position->second, 3, &positions, &unused) ||
          !ReadFloatAccessor(model, normal->second, 3, &normals, &unused) ||
          normals.size() != positions.size() ||
          !ReadIndexAccessor(model, primitive->indices, 1, &indices, &unused) || indices.size() % 3 != 0) {
        return false;
      }
      const size_t count = positions.size() / 3;
      for (uint32_t i : indices) {
        // The index comes from the file, so it is compared with the vertex count before it
        // addresses the two arrays, which hold three floats a vertex and are equally long.
        if (i >= count) return false;
        corners.emplace_back(TransformPoint(world, &positions[3 * i]),
                             TransformNormal(world, &normals[3 * i], 1.0));
      }
    }
    // Also run with no corners, so a part without triangles still gets a mesh that was begun and
    // ended.
    mesh->BeginCreate();
    for (size_t i = 0; i + 2 < corners.size(); i += 3) mesh->AddTriangle(corners[i], corners[i + 1], corners[i + 2]);
    mesh->EndCreate();
    return true;
  }

  // Limits are in degrees, by axis name. An axis that is not named stays unlimited, while one that
  // is named but malformed fails the whole set.
  bool ReadLimits(const Value& limits, NodeDescription* described) {
    if (!limits.IsObject()) return false;
    static const char* const kAxes[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
      if (!limits.Has(kAxes[k])) continue;
      double range[2];
      if (!Numbers(limits.Get(kAxes[k]), 2, range)) return false;
      // The rest pose lies in every range, and a range is a turn either way at most.
      if (range[0] > 0.0 || range[1] < 0.0 || range[0] < -180.0 || range[1] > 180.0) return false;
      described->limits.limited[k] = true;
      described->limits.min[k] = static_cast<float>(range[0]);
      described->limits.max[k] = static_cast<float>(range[1]);
    }
    described->hasLimits = described->limits.Any();
    return true;
  }

  // Positions are noted in the node's own frame and carried by its rest world matrix into figure
  // coordinates. An empty list is accepted.
  bool ReadKeypoints(const Value& points, const Matrix4& world) {
    if (!points.IsArray()) return false;
    for (size_t i = 0; i < points.ArrayLen(); ++i) {
      const Value& point = points.Get(static_cast<int>(i));
      double position[3];
      if (!point.IsObject() || !point.Get(notes::kName).IsString() ||
          point.Get(notes::kName).Get<std::string>().empty() ||
          !Numbers(point.Get(notes::kPosition), 3, position)) {
        return false;
      }
      const std::string& name = point.Get(notes::kName).Get<std::string>();
      // Unique over the whole figure like part names, but compared exactly, so "Tip" and "tip" may
      // both exist.
      if (!keypointNames.insert(name).second) return false;
      KeypointDescription described;
      described.name = name;
      described.node = static_cast<int>(description.nodes.size()) - 1;
      described.position = Apply(world, position);
      description.keypoints.push_back(described);
    }
    return true;
  }

  // Folds only the letters A to Z and leaves other bytes alone, so the result does not depend on
  // the locale.
  static std::string Lower(std::string text) {
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  }

  const tinygltf::Model& model;
  FigureDescription& description;
  // Read sets this from the scene's notes before the first node is read, since ReadNode and
  // SavePose divide by it.
  double metresPerUnit = 1.0;
  std::unordered_set<std::string> usedNames;      // in any letter case, as pose files compare
  std::unordered_set<std::string> keypointNames;
};
}  // namespace

// The version must match exactly: notes of another version count as none.
bool HasFigureNotes(const tinygltf::Model& model) {
  const int scene = SceneIndex(model);
  if (scene < 0) return false;
  const Value& note = Notes(model.scenes[static_cast<size_t>(scene)].extras);
  return note.IsObject() && note.Get(notes::kVersionKey).IsInt() &&
         note.Get(notes::kVersionKey).Get<int>() == notes::kVersion;
}

bool ReadNotedFigure(const tinygltf::Model& model, FigureDescription* description,
                     std::string* error) {
  NotesReader reader(model, description);
  return reader.Read(error);
}
