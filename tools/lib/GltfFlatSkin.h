// A skinned figure with many joints side by side: a root joint with `joints` children, each
// holding one small box of the one skinned mesh. Tests and memory measurements of the
// importer's split use it; its size grows with the joints alone.
#pragma once

#include "tools/lib/GltfBuilder.h"

// Boxes are this far apart along the file's X axis, each half as wide.
constexpr float kFlatSkinSpacing = 0.1f;

GltfBuilder BuildGltfFlatSkin(int joints);
