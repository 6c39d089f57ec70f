// What a file dropped onto the window is, by its name's ending (any letter case).
#pragma once

#include <string>

enum class DroppedFile { kFigure, kPose, kImage, kOther };

// ".xml", ".glb" and ".gltf" a figure, ".pose" a pose, ".png", ".jpg" and ".jpeg" a reference image.
DroppedFile KindOfDroppedFile(const std::string& path);
