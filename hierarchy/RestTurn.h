// A node's turn relative to its rest pose as three angles, for typing and dragging numbers:
// delta = R(local) R(rest)^-1 = Rz(z) Ry(y) Rx(x), degrees, about the fixed axes of the
// parent's frame (first x about X, then y about Y, then z about Z). Pure matrix work.
#pragma once

// The angles of local's turn from restLocal (column-major; rotation parts used): x and z in
// (-180, 180], y in [-90, 90]; at y = +-90 the turn about Z goes into x and z is 0.
void RestTurnOf(const float* local, const float* restLocal, float degrees[3]);
// The local matrix turned by degrees from restLocal, with the translation of keepTranslation
// (the node's present local, so that a root that was moved stays where it is).
void LocalWithRestTurn(const float* restLocal, const float degrees[3],
                       const float* keepTranslation, float* out);
