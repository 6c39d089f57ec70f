// What the selected part's X, Y and Z fields show: the angles the user entered, as long as
// the part's turn is still the one they gave, else the turn's own reading. Near Y = +-90
// many triples give one turn, and reading the matrix back would replace what was typed.
// Pure; the panel draws the fields.
#pragma once

class TurnFields {
 public:
  // The angles to show for node's turn local (from restLocal), column-major matrices.
  void Show(const void* node, const float* local, const float* restLocal, float degrees[3]) const;
  // The user entered degrees for node, whose turn is now local (clamped by the joint limits
  // when they are on): kept while local is what degrees give.
  void Entered(const void* node, const float degrees[3], const float* local,
               const float* restLocal);
  // The turn's own reading when the fields show another triple for the same turn; false
  // when they show that reading.
  bool OtherReading(const void* node, const float* local, const float* restLocal,
                    float reading[3]) const;
  // The kept angles no longer hold (another figure).
  void Forget() { kept = nullptr; }

 private:
  bool Holds(const void* node, const float* local) const;
  const void* kept = nullptr;  // the node of the entered angles; not owned
  float angles[3] = {0, 0, 0};
  float keptLocal[16] = {};
};
