// A node's turn relative to its rest pose as the joint limits' three angles, for typing and
// dragging numbers:
// delta = R(local) R(rest)^-1 = Rz(z) Ry(y) Rx(x), degrees, about the fixed axes of the
// parent's frame (first x about X, then y about Y, then z about Z). Pure matrix work.
#pragma once

// The angles of local's turn from restLocal (column-major; rotation parts used), in
// (-180, 180]: of the two triples of a turn the one with the smaller sum of magnitudes (a hinge
// bent by 150 degrees reads 0 -150 0, not 180 -30 180); at y = +-90 z is 0.
void RestTurnOf(const float* local, const float* restLocal, float degrees[3]);
// The local matrix turned by degrees from restLocal, with the translation of keepTranslation
// (the node's present local, so that a root that was moved stays where it is).
void LocalWithRestTurn(const float* restLocal, const float degrees[3],
                       const float* keepTranslation, float* out);
