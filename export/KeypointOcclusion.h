// Which parts of the posed figure hide a key point from the eye, judged as an annotator would:
// by the parts' own triangles along the line of sight, not by a depth picture.
#pragma once

#include <vector>

#include "hierarchy/Keypoint.h"
#include "view/Box3.h"
#include "view/V3D.h"

class Branch;
class DynamicMesh;

class KeypointOcclusion {
 public:
  // Takes the parts of the tree under root where they stand now (world matrices current).
  explicit KeypointOcclusion(Branch* root);

  // Whether something lies between eye and the point: a part of another node than those that
  // meet at it (its host node, the host's parent and the host's children), or one of the
  // host's own parts when the line of sight crosses it and the point lies on the host's far
  // side from the eye, more than a quarter of the host's depth beyond its centre, and away
  // from its pivot: a face seen from behind lies beyond the back of the head, while the neck
  // in the middle of the chest and an elbow at the pivot of a forearm pointing at the eye are
  // not hidden by their hosts.
  bool Hidden(const FigureKeypoint& point, V3D eye) const;

 private:
  struct Part {
    const Branch* node;
    const DynamicMesh* mesh;
    Box3 box;  // in the mesh's stored frame
  };
  void Collect(Branch* node);
  void Add(const Branch* node, const DynamicMesh* mesh);
  // Whether the line from eye to point crosses part before the point (short of the point's
  // own surface).
  static bool CrossedBefore(const Part& part, V3D eye, V3D point);
  bool HiddenByHost(const Branch* host, V3D eye, V3D point) const;

  std::vector<Part> parts;
};
