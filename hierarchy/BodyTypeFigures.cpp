/*
 * Recognises the body type in a figure file's name and finds the sibling files in the same folder.
 * SplitFigurePath cuts a path into folder, stem and type; BodyTypeFiguresBeside rebuilds a name
 * from these for each known type through BodyTypeFileName and keeps those that exist as regular
 * files. BodyTypeOf gives a type only when that search found something. The first entry of
 * BodyTypeNames is the type whose files carry no suffix, so its place matters.
 */
#include "hierarchy/BodyTypeFigures.h"

#include "platform/RegularFile.h"

namespace {

const char kFigureEnding[] = ".xml";

// The folder (with its '/'), the adult's stem and the type of a figure file's name; false
// when the name is no body type's.
bool SplitFigurePath(const std::string& path, std::string* folder, std::string* stem, std::string* type) {
  const size_t slash = path.rfind('/');
  *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Less one for the terminating zero that sizeof counts: 4 for ".xml".
  const size_t ending = sizeof kFigureEnding - 1;
  if (name.size() <= ending || name.compare(name.size() - ending, ending, kFigureEnding) != 0) return false;
  name.resize(name.size() - ending);
  for (const std::string& candidate : BodyTypeNames()) {
    const std::string suffix = "-" + candidate;
    // The hyphen keeps "Karvel-female" from matching "male", and the strict length test leaves a
    // file named just "-female.xml" as a stem of its own.
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
      *stem = name.substr(0, name.size() - suffix.size());
      *type = candidate;
      return true;
    }
  }
  *stem = name;
  *type = BodyTypeNames().front();
  return true;
}

}  // namespace

const std::vector<std::string>& BodyTypeNames() {
  static const std::vector<std::string> names = {"adult", "female", "male", "child", "heroic"};
  return names;
}

std::string BodyTypeFileName(const std::string& stem, const std::string& type, const std::string& ending) {
  return type == BodyTypeNames().front() ? stem + ending : stem + "-" + type + ending;
}

std::vector<BodyTypeFigure> BodyTypeFiguresBeside(const std::string& figurePath) {
  std::string folder, stem, type;
  if (!SplitFigurePath(figurePath, &folder, &stem, &type)) return {};
  std::vector<BodyTypeFigure> figures;
  for (const std::string& candidate : BodyTypeNames()) {
    const std::string path = folder + BodyTypeFileName(stem, candidate, kFigureEnding);
    if (IsRegularFile(path)) figures.push_back({candidate, path});
  }
  // A lone figure (or one whose own file is gone) has no types to switch between.
  bool present = false;
  for (const BodyTypeFigure& figure : figures) present |= figure.type == type;
  if (!present || figures.size() < 2) return {};
  return figures;
}

std::string BodyTypeOf(const std::string& figurePath) {
  std::string folder, stem, type;
  if (BodyTypeFiguresBeside(figurePath).empty() || !SplitFigurePath(figurePath, &folder, &stem, &type)) return {};
  return type;
}
