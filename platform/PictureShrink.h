// Shrinking a picture to fit a largest side (the GL's largest texture) by averaging the block of
// pixels under each new pixel: a box filter, enough for a picture drawn at screen size.
#pragma once

#include "platform/ImageFile.h"

// The size of a width x height picture scaled to at most maxSide on either side, its shape
// kept as nearly as whole pixels allow (each side at least 1); the size itself when it fits.
void ShrunkSize(int width, int height, int maxSide, int* shrunkWidth, int* shrunkHeight);
// The picture scaled to ShrunkSize; a copy when it already fits. maxSide at least 1.
Picture ShrinkPicture(const Picture& picture, int maxSide);
