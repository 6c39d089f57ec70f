// The kinds of dropped files.
#include "app/DroppedFile.h"

#include "hierarchy/NodeNames.h"
#include "import/GltfFigure.h"

namespace {
bool EndsWith(const std::string& path, const char* ending) {
  const std::string end = ending;
  // The strict comparison keeps the start offset inside the path and above zero, so a bare ".png"
  // is no match; "a.png" is compared from index 1 on, its last four characters.
  return path.size() > end.size() &&
         EqualIgnoringAsciiCase(path.c_str() + path.size() - end.size(), ending);
}
}  // namespace

DroppedFile KindOfDroppedFile(const std::string& path) {
  if (EndsWith(path, ".xml") || IsGltfPath(path.c_str())) return DroppedFile::kFigure;
  if (EndsWith(path, ".pose")) return DroppedFile::kPose;
  if (EndsWith(path, ".png") || EndsWith(path, ".jpg") || EndsWith(path, ".jpeg")) {
    return DroppedFile::kImage;
  }
  return DroppedFile::kOther;
}
