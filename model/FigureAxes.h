// The figure file's up and front axes: which of the file's axes points up, which one faces the
// first view, and the turn that puts them there. Applying the turn is the loader's.
#pragma once

#include "view/V3D.h"

// The axis that text names ("x", "y", "z", "-x", "-y", "-z", letters in either case) as a
// vector in the file's frame; false for anything else.
bool ParseFileAxis(const char* text, V3D* axis);

// The name of a file axis, as ParseFileAxis reads it ("-y").
const char* FileAxisName(V3D axis);

// The front taken when the file names none: x, or z when up lies along x.
V3D DefaultFront(V3D up);

// The turn, in the figure's frame (Z up, the first view looking from +x), that takes the
// meshes as read (the OBJ turn already applied) so that the file's up points up and its front
// faces the first view. up and front are file axes at right angles; up y, front x give the
// identity, which is today's placement.
void FigureTurn(V3D up, V3D front, float turn[16]);
