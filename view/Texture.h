// A 2D texture of 8-bit pixels, filtered linearly and clamped at its edges: the pictures the
// window draws (the reference image, the pose thumbnails). Needs the GL context current.
#pragma once

// pixels: height rows of width RGB (alpha false) or RGBA pixels, tightly packed. Returns the
// texture's name; the caller deletes it.
unsigned int MakePictureTexture(int width, int height, bool alpha, const unsigned char* pixels);
