// Lookups in the key bindings.
#include "platform/KeyBindings.h"

#include <algorithm>

const KeyBinding* FindKeyBinding(KeyCode key) {
  // Unused key slots hold kKeyNone, so without this check it would match the CTRL row.
  if (key == kKeyNone) return nullptr;
  for (const KeyBinding& binding : kKeyBindings) {
    for (KeyCode bound : binding.keys) {
      if (bound == key) return &binding;
    }
  }
  return nullptr;
}

std::vector<KeyHelpLine> KeyHelpLines(KeyHelpText text) {
  std::vector<KeyHelpLine> lines;
  for (const KeyBinding& binding : kKeyBindings) {
    for (const KeyHelpLine& line : text == KeyHelpText::kOverlay ? binding.overlay : binding.usage) {
      // Unfilled slots of the two-line arrays keep place -1.
      if (line.place >= 0) lines.push_back(line);
    }
  }
  // Rows follow the recordings' order, not the page's: Tab's overlay line has place 0 but a late
  // row.
  std::sort(lines.begin(), lines.end(),
            [](const KeyHelpLine& a, const KeyHelpLine& b) { return a.place < b.place; });
  return lines;
}
