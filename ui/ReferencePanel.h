// The tool panel's "Reference image" section: the path to load, and the loaded picture's
// opacity, place, fit and use in exports.
#pragma once

#include <functional>
#include <string>

class ReferenceImage;

class ReferencePanel {
 public:
  // The section, its header included; nothing without a reference. load opens the picture at
  // a path; choose (may be empty) opens a file chooser for one. True when the user changed
  // something.
  bool Draw(ReferenceImage* reference, const std::function<void(const std::string& path)>& load,
            const std::function<void()>& choose = nullptr);

 private:
  char referencePath[1024] = "";
  bool changed = false;
};
