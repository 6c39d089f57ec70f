// A benchmark figure of many small parts: a tetrahedron per part, each a model of its own in
// a tree eight wide, so that loading costs are per part rather than per triangle.
#pragma once

#include <string>

// The OBJ text of parts tetrahedra named part_0, part_1, ... (Y up).
std::string ManyPartsObj(int parts);
// The figure file naming objSource: part_0 the root, part_i a child of part_((i - 1) / 8).
std::string ManyPartsXml(const std::string& objSource, int parts);
// Writes many_<parts>.obj and many_<parts>.xml into folder (made when missing) unless they
// exist already; returns the figure file's path, empty on failure.
std::string EnsureManyPartsFigure(const std::string& folder, int parts);
