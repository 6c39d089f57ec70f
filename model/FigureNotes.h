// The names of the figure's own notes in a glTF file Karvel writes (each node's "extras"), so
// that reopening the file gives the same figure; the writer is export/GlbFigureNotes, the
// reader import/GltfFigureNotes.
#pragma once

namespace figure_notes {
constexpr const char* kKey = "karvel";     // the object in a node's or the scene's extras
constexpr int kVersion = 1;  // the scene's notes: {"karvel": {"version": 1, "unit": metres}}
constexpr const char* kVersionKey = "version";
constexpr const char* kUnit = "unit";      // the figure's own unit in metres
constexpr const char* kKind = "kind";      // "model" or "group"
constexpr const char* kRest = "rest";      // the rest local matrix, 16 numbers, column-major
constexpr const char* kParts = "parts";    // [{"name", "collision", "primitive"}], centre first
constexpr const char* kName = "name";
constexpr const char* kCollision = "collision";
constexpr const char* kPrimitive = "primitive";  // the part's primitive in the node's mesh, -1 none
constexpr const char* kDirection = "direction";  // an end axis given, [x, y, z] from end to pivot
constexpr const char* kLength = "length";
constexpr const char* kLimits = "limits";        // {"x": [min, max], ...} in degrees
constexpr const char* kKeypoints = "keypoints";  // [{"name", "position": [x, y, z]}], node frame
constexpr const char* kPosition = "position";
}  // namespace figure_notes
