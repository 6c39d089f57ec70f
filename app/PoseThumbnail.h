// The small picture saved with a named pose: what the view shows besides its background (the
// figure and its shadow), framed with a margin at the thumbnail's shape, each thumbnail pixel
// nearer the darkest of the view's pixels it covers than their average, so that thin outlines
// stay dark.
#pragma once

#include "posefile/PoseLibrary.h"

constexpr int kThumbnailWidth = 128;
constexpr int kThumbnailHeight = 96;

// rgb: width x height RGB pixels, the bottom row first (as GL reads them). The background is
// the colour of the top left pixel; a view of nothing else is taken whole. Beyond the view's
// edges the frame is filled with the background. The thumbnail is top row first; empty when
// the view has no pixels.
Thumbnail ThumbnailOfView(const unsigned char* rgb, int width, int height);
