// The kinds of dropped files.
#include "app/DroppedFile.h"

#include "figure/NodeNames.h"
#include "import/GltfFigure.h"

DroppedFile KindOfDroppedFile(const std::string& path) {
  // Only the name counts, not the content: "walk.POSE" is a pose even if the file is damaged, and
  // a name without an ending is kOther.
  const auto is = [&path](const char* ending) { return EndsWithIgnoringAsciiCase(path, ending); };
  if (is(".xml") || IsGltfPath(path.c_str())) return DroppedFile::kFigure;
  if (is(".pose")) return DroppedFile::kPose;
  if (is(".png") || is(".jpg") || is(".jpeg")) return DroppedFile::kImage;
  return DroppedFile::kOther;
}
