// Builds the notes as tinygltf values; the writer serialises them with the rest of the file.
#include "export/GlbFigureNotes.h"

#include <tiny_gltf.h>

#include "model/FigureDescription.h"
#include "model/FigureNotes.h"
#include "view/Matrix.h"

namespace {
using tinygltf::Value;

// Turns what is known of a joint at rest into the extras of its glTF node, and the format version
// and unit into those of the scene. GlbNodeNotes fills one object key by key, with Vector and
// Limits shaping the nested values, and both public functions wrap their object under the same
// kKey. Positions, directions and lengths go through ExportAxes on the way, while joint limits are
// written as they are.
Value Vector(V3D v) { return Value(Value::Array{Value(double{v.x}), Value(double{v.y}), Value(double{v.z})}); }

Value Limits(const JointLimits& limits) {
  static const char* const kAxes[3] = {"x", "y", "z"};
  Value::Object axes;
  for (int k = 0; k < 3; ++k) {
    // A free axis is left out: with only y limited to -10..45 the result is {"y": [-10, 45]}.
    if (!limits.limited[k]) continue;
    axes[kAxes[k]] = Value(Value::Array{Value(double{limits.min[k]}), Value(double{limits.max[k]})});
  }
  return Value(std::move(axes));
}
}  // namespace

Value GlbNodeNotes(const SkeletonJoint& joint, const SkeletonJoint* parent,
                   const NodeDescription& node, bool hasChildren,
                   const std::vector<const KeypointDescription*>& points,
                   const std::vector<int>& primitives, const ExportAxes& axes) {
  using namespace figure_notes;
  Value::Object notes;
  notes[kKind] = Value(std::string(node.kind == NodeDescription::kGroup ? "group" : "model"));
  float local[16], parentInverse[16], rest[16];
  // The rest matrix is stored relative to the parent, like the node's own matrix. A root, or a
  // joint whose parent matrix has no inverse, keeps its world matrix instead.
  if (parent && MatrixAffineInverse(parent->rest, parentInverse)) {
    MatrixMultiply(parentInverse, joint.rest, local);
  } else {
    MatrixCopy(joint.rest, local);
  }
  axes.Matrix(local, rest);
  Value::Array restValues;
  for (float v : rest) restValues.push_back(Value(double{v}));
  notes[kRest] = Value(std::move(restValues));
  Value::Array parts;
  for (size_t i = 0; i < node.parts.size(); ++i) {
    Value::Object part;
    part[kName] = Value(node.parts[i].name);
    part[kCollision] = Value(node.parts[i].collision);
    // The list keeps one entry per part, so a part without a primitive still holds its place with
    // -1.
    part[kPrimitive] = Value(i < primitives.size() ? primitives[i] : -1);
    parts.push_back(Value(std::move(part)));
  }
  notes[kParts] = Value(std::move(parts));
  // A node with children points at its first child; only an end of a chain keeps its own axis.
  if (!hasChildren && node.restLength > 0.0f) {
    notes[kDirection] = Vector(axes.Direction(node.restDirection));
    notes[kLength] = Value(double{axes.Length(node.restLength)});
  }
  if (node.hasLimits) notes[kLimits] = Limits(node.limits);
  if (!points.empty()) {
    float restInverse[16];
    // Key points come in world coordinates of the rest pose and are stored in the node's frame.
    // For an unturned node resting at (0, 0, 100), a point at (0, 5, 100) becomes (0, 5, 0), and
    // at 0.01 metres per unit it is written as (0.05, 0, 0).
    if (!MatrixAffineInverse(joint.rest, restInverse)) MatrixIdentity(restInverse);
    Value::Array list;
    for (const KeypointDescription* point : points) {
      Value::Object entry;
      entry[kName] = Value(point->name);
      entry[kPosition] = Vector(axes.Point(TransformPoint(restInverse, point->position)));
      list.push_back(Value(std::move(entry)));
    }
    notes[kKeypoints] = Value(std::move(list));
  }
  Value::Object extras;
  extras[kKey] = Value(std::move(notes));
  return Value(std::move(extras));
}

Value GlbSceneNotes(const ExportAxes& axes) {
  Value::Object notes;
  notes[figure_notes::kVersionKey] = Value(figure_notes::kVersion);
  notes[figure_notes::kUnit] = Value(double{axes.metresPerUnit});
  Value::Object extras;
  extras[figure_notes::kKey] = Value(std::move(notes));
  return Value(std::move(extras));
}
