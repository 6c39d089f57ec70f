// The hand presets that a figure may ship beside its file: pose files in its "hands" folder,
// NAME_l.pose and NAME_r.pose, each naming one hand's finger nodes only.
#pragma once

#include <string>
#include <vector>

struct HandPreset {
  const char* name;   // the file's stem without its side: "open_flat"
  const char* label;  // what the panel's button says: "Open flat"
};

// relaxed, open flat, fist, point, grip (a cylinder), pinch, spread, in the panel's order.
const std::vector<HandPreset>& HandPresets();

// "<figure's folder>/hands/NAME_l.pose" (right: "_r").
std::string HandPresetPath(const std::string& figurePath, const char* name, bool right);
// Whether the figure's folder holds the presets: every one for both hands.
bool HasHandPresets(const std::string& figurePath);
