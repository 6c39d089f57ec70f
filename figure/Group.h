// A figure node whose several parts (the members, its second base, held by value) move as one
// rigid body; the first member is the centre member that gives the pivot and world matrix.
#pragma once

#include "figure/Branch.h"
#include "figure/Leaf.h"

class Group : public Branch, public MyList<Leaf> {
 public:
  Group();
  // Releases every member in list order, frees the member list, then the children go as in
  // Branch.
  ~Group() override;

  // Both bases are lists: these name the member list without qualification.
  MyList<Leaf>& Members() { return *this; }
  const MyList<Leaf>& Members() const { return *this; }
  // The centre member, or null for a group without members.
  Leaf* FirstMember();

  void ForEachLeaf(LeafFunc& func) override;
  // Pivot = centre of the first member's box; every member is prepared about it.
  void Setup(LogSink* dialog, PrepareBatch* batch = nullptr) override;
  void Pick(const V3D& origin, const V3D& direction, MyList<Branch*>& hits) override;
  bool NearestRayHit(const V3D& origin, const V3D& direction, float* t) override;
  void Select(bool on) override;
  // Only the first member.
  void Highlight(bool on) override;
  const float* GetMatrix() override;
  const float* GetInverseMatrix() override;
  // Every member.
  void SetMatrix(const float* m) override;
};
