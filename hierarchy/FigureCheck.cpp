// The figure file's elements against the ones the loader knows, and the loaded figure's parts
// against each other; the loading itself is XMLHierarchy's.
#include "hierarchy/FigureCheck.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "import/GltfFigure.h"
#include "mesh/DynamicMesh.h"
#include "model/FigureDescription.h"
#include "platform/FormattedText.h"
#include "platform/RegularFile.h"
#include "view/Box3.h"
#include "view/Matrix.h"

namespace {
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The heights, in metres, beyond which a figure's export is surely not a person's size.
constexpr double kTallestExport = 3.0;
constexpr double kShortestExport = 0.05;

// The elements the loader reads and the attributes it reads on each.
struct KnownElement {
  const char* name;
  std::vector<const char*> attributes;
};

const std::vector<KnownElement>& KnownElements() {
  static const std::vector<KnownElement> known = {
      {"root", {"source", "up", "front", "poses", "unit"}},
      {"model", {"collision", "name"}},
      {"group", {}},
      {"groupmember", {"name", "center", "collision"}},
      {"direction", {"x", "y", "z", "X", "Y", "Z"}},
      {"limits", {"x", "y", "z"}},
      {"keypoint", {"name", "x", "y", "z"}},
  };
  return known;
}

// Edits (insert, delete, change a letter, letter case aside) from a to b, up to 3.
int Distance(const char* a, const char* b) {
  const size_t n = std::strlen(a), m = std::strlen(b);
  // Each edit changes the length by at most one, so a gap above 3 already exceeds the cap and the
  // table can be skipped.
  if (n > m + 3 || m > n + 3) return 3;
  std::vector<int> row(m + 1), next(m + 1);
  for (size_t j = 0; j <= m; ++j) row[j] = static_cast<int>(j);
  // Two rows of the edit-distance table are enough: row[j] is the cost of turning the first i - 1
  // letters of a into the first j of b, and next[j] the same for i letters.
  for (size_t i = 1; i <= n; ++i) {
    next[0] = static_cast<int>(i);
    for (size_t j = 1; j <= m; ++j) {
      const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
      // The cheapest of deleting a's letter, inserting b's, or changing one into the other (free
      // when they match). Swapped letters cost two: "modle" is 2 away from "model".
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + (same ? 0 : 1)});
    }
    row.swap(next);
  }
  return std::min(row[m], 3);
}

// The known name that text is most likely a misspelling of, or null: the same letters in
// other case, or (for names of four letters and more) at most two edits away.
const char* CloseName(const char* text, const std::vector<const char*>& names) {
  const char* best = nullptr;
  int bestDistance = 3;
  for (const char* name : names) {
    const int d = Distance(text, name);
    // One-letter names such as x, y and z are all one edit apart, so short names need distance 0:
    // "X" on limits suggests "x", while "w" suggests nothing.
    const bool close = d == 0 || (d <= 2 && std::strlen(name) >= 4 && std::strlen(text) >= 3);
    // Strictly less, so the earlier of two equally near names wins.
    if (close && d < bestDistance) {
      best = name;
      bestDistance = d;
    }
  }
  return best;
}

// Streams the file through expat and judges each start tag by itself, apart from rootSeen, which
// lasts for the whole file. The parser exists only during Read, and Warn needs it for the line
// number, so warnings can only be raised from within the handlers. The warnings vector belongs to
// the caller and must outlive the checker.
class FileChecker {
 public:
  explicit FileChecker(std::vector<std::string>* warnings) : warnings(warnings) {}

  void Read(const char* path) {
    // Only a regular file: a FIFO named as the figure would never end.
    std::FILE* file = nullptr;
    size_t size = 0;
    if (OpenRegularFile(path, &file, &size) != OpenResult::kOpened) return;
    parser = XML_ParserCreate(nullptr);
    // Expat hands this pointer back as the first argument of Start, which turns it into the object
    // again.
    XML_SetUserData(parser, this);
    XML_SetElementHandler(parser, Start, nullptr);
    char buffer[1024];
    for (;;) {
      const size_t count = std::fread(buffer, 1, sizeof buffer, file);
      // Expat must be told which chunk is the last. A read error counts as the end too; otherwise
      // the loop would go on without getting any further.
      const bool final = std::ferror(file) || std::feof(file);
      // Malformed XML ends the check quietly, keeping the warnings gathered so far.
      if (XML_Parse(parser, buffer, static_cast<int>(count), final) == XML_STATUS_ERROR) break;
      if (final) break;
    }
    std::fclose(file);
    XML_ParserFree(parser);
  }

 private:
  static void Start(void* self, const char* name, const char** attributes) {
    static_cast<FileChecker*>(self)->OnStart(name, attributes);
  }

  void Warn(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string text = FormatArguments(format, arguments);
    va_end(arguments);
    // Inside a handler this is the line where the current tag begins, so an attribute further down
    // in a multi-line tag is reported at the tag's first line.
    const XML_Size line = XML_GetCurrentLineNumber(parser);
    warnings->push_back("Warning at line " + std::to_string(line) + ": " + text);
  }

  void OnStart(const char* name, const char** attributes) {
    const KnownElement* element = nullptr;
    for (const KnownElement& known : KnownElements()) {
      if (Is(known.name, name)) element = &known;
    }
    if (!element) {
      std::vector<const char*> names;
      for (const KnownElement& known : KnownElements()) names.push_back(known.name);
      const char* close = CloseName(name, names);
      // An unknown element that resembles no known name passes without a warning, so only probable
      // misspellings are reported.
      if (close) {
        Warn("element \"%s\" is not known and is skipped; the known spelling is \"%s\"", name,
             close);
      }
      return;
    }
    // Tested before rootSeen is set below, so the first root does not warn about itself.
    if (Is(name, "root") && rootSeen) {
      for (const char** a = attributes; a[0]; a += 2) {
        if (Is(a[0], "up") || Is(a[0], "front") || Is(a[0], "poses") || Is(a[0], "unit")) {
          Warn("%s of a root element other than the first is not read", a[0]);
        }
      }
    }
    if (Is(name, "root")) rootSeen = true;
    bool afterName = false;
    // Expat passes names and values alternately in document order, ended by a null, hence the step
    // of two.
    for (const char** a = attributes; a[0]; a += 2) {
      CheckAttribute(*element, a[0], a[1], afterName);
      // Set only after name itself was checked, so that just the attributes behind it are
      // reported: in name="a" collision="1" the collision draws the warning.
      if (Is(name, "model") && Is(a[0], "name")) afterName = true;
    }
  }

  void CheckAttribute(const KnownElement& element, const char* name, const char* value,
                      bool afterName) {
    // Exact match, letter case included; direction lists both "x" and "X" because either is
    // accepted there.
    const bool known = std::find_if(element.attributes.begin(), element.attributes.end(),
                                    [name](const char* a) { return Is(a, name); }) !=
                       element.attributes.end();
    if (!known) {
      const char* close = CloseName(name, element.attributes);
      if (Is(element.name, "group")) {
        Warn("a group takes no attributes: \"%s\" is not read", name);
      } else if (close) {
        Warn("attribute \"%s\" of %s is not known and is not read; the known spelling is \"%s\"",
             name, element.name, close);
      } else {
        Warn("attribute \"%s\" of %s is not known and is not read", name, element.name);
      }
      return;
    }
    // Comes before the value checks, since the value of an attribute that is not read does not
    // matter.
    if (afterName) {
      Warn("\"%s\" after \"name\" in a model is not read: write it before \"name\"", name);
      return;
    }
    if (Is(name, "collision") || Is(name, "center")) {
      // "false" and "0" are accepted silently; other spellings such as "True" or "yes" draw the
      // warning because they also count as false.
      if (!Is(value, "true") && !Is(value, "1") && !Is(value, "false") && !Is(value, "0")) {
        Warn("%s \"%s\" counts as false: only \"true\" and \"1\" are true", name, value);
      }
    } else if (Is(element.name, "direction")) {
      char* end = nullptr;
      // strtod leaves end at the first character it could not use. For "12cm" that is the "c", so
      // the warning says it is read as 12; blanks after a number are allowed.
      std::strtod(value, &end);
      while (end && (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')) ++end;
      if (end == value || (end && *end != '\0')) {
        Warn("direction %s \"%s\" is not a plain number; it is read as %g", name, value,
             std::atof(value));
      }
    }
  }

  std::vector<std::string>* warnings;
  XML_Parser parser = nullptr;
  bool rootSeen = false;
};

bool Overlaps(const Box3& a, const Box3& b) {
  // Two ranges meet when each begins no later than the other ends, and this must hold on all three
  // axes. Boxes that merely touch count as well; this is only the cheap filter before
  // CornerInside.
  return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
         a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// Whether a corner of a lies strictly inside b, by the collision test's own rule but with a
// margin, so that parts that only touch (a shared face, a ball in its socket) do not count.
bool CornerInside(const PartDescription& a, const PartDescription& b) {
  const DynamicMesh* mesh = b.mesh;
  const float kMargin = 1e-4f;
  for (uint32_t i = 0; i < a.mesh->vertexCount; ++i) {
    const V3D world = TransformPoint(a.mesh->matrix, a.mesh->vertices[i].position);
    // Through a's matrix into the common space, then back through b's inverse, so that b's
    // triangles can be used untransformed. Both matrices must therefore be up to date, and the
    // margin is measured in b's own coordinates.
    const V3D p = TransformPoint(mesh->inverseMatrix, world);
    // A mesh without triangles encloses nothing; starting from true would report each corner as
    // inside.
    bool inside = mesh->triangleCount > 0;
    for (uint32_t t = 0; inside && t < mesh->triangleCount; ++t) {
      const uint32_t* corner = mesh->indices + 3 * static_cast<size_t>(t);
      const V3D p0 = mesh->vertices[corner[0]].position;
      V3D n = Cross(mesh->vertices[corner[1]].position - p0, mesh->vertices[corner[2]].position - p0);
      const float length = Length(n);
      // A triangle without area has no normal; skipping it avoids a division by zero.
      if (!(length > 0.0f)) continue;
      // With a unit normal the dot product is the signed distance from the face's plane, negative
      // behind it. A corner on a shared face gives 0, which is above -0.0001, so it is outside;
      // one 0.01 behind gives -0.01 and goes on to the next triangle.
      if (Dot(p - p0, n / length) > -kMargin) inside = false;
    }
    if (inside) return true;
  }
  return false;
}

// hint ends each warning: what the user can do about it.
void CollectEnds(const FigureDescription& figure, const char* hint,
                 std::vector<std::string>* warnings) {
  for (size_t i = 0; i < figure.nodes.size(); ++i) {
    const NodeDescription& node = figure.nodes[i];
    // Only nodes at the end of a chain matter, and a positive rest length already gives them an
    // end to drag.
    if (figure.HasChildren(i) || node.restLength > 0.0f) continue;
    const char* name = node.parts.empty() ? "-" : node.parts.front().name.c_str();
    warnings->push_back(std::string("Warning: part \"") + name +
                        "\" has no children and no direction: its end cannot be dragged" + hint);
  }
}
// The exports are in metres: a figure whose unit is not what the file meant arrives in other
// tools as a giant or a speck.
void CheckHeight(const FigureDescription& figure, const std::vector<Box3>& boxes,
                 bool fromFigureFile, std::vector<std::string>* warnings) {
  // The range below starts from the first box, so there must be one.
  if (boxes.empty()) return;
  float low = boxes[0].min.z, high = boxes[0].max.z;
  for (const Box3& box : boxes) {
    low = std::min(low, box.min.z);
    high = std::max(high, box.max.z);
  }
  // Height is the extent along z over all boxes together. A range of 180 units at 0.01 m per unit
  // is 1.8 m and passes; at 1 m per unit it is 180 m and is reported.
  const double metres = static_cast<double>(high - low) * figure.metresPerUnit;
  const char* bound = nullptr;
  if (metres > kTallestExport) bound = "taller than 3 m";
  if (metres < kShortestExport) bound = "shorter than 5 cm";
  if (!bound) return;
  char line[320];
  if (fromFigureFile) {
    std::snprintf(line, sizeof line,
                  "Warning: the figure would export %g m tall, %s: one of its units is %g m "
                  "(give the root element a unit attribute, metres per unit)",
                  metres, bound, static_cast<double>(figure.metresPerUnit));
  } else {
    std::snprintf(line, sizeof line,
                  "Warning: the figure would export %g m tall, %s: a glTF file is read in metres",
                  metres, bound);
  }
  warnings->push_back(line);
}
}  // namespace

std::vector<std::string> CheckFigureFile(const char* path) {
  std::vector<std::string> warnings;
  // glTF files have none of the XML elements checked here, so they give an empty list, as a null
  // path does.
  if (!path || IsGltfPath(path)) return warnings;
  FileChecker checker(&warnings);
  checker.Read(path);
  return warnings;
}

std::vector<std::string> CheckFigureTree(const FigureDescription& figure, bool fromFigureFile) {
  std::vector<std::string> warnings;
  // Every part with a mesh that has corners, in the tree's order.
  std::vector<const PartDescription*> parts;
  for (const NodeDescription& node : figure.nodes) {
    for (const PartDescription& part : node.parts) {
      // The later steps use the mesh pointer without testing it, and a mesh without corners has no
      // extent to measure.
      if (part.mesh && part.mesh->vertexCount > 0) parts.push_back(&part);
    }
  }
  // boxes[i] belongs to parts[i]; the two must keep the same order and length.
  std::vector<Box3> boxes(parts.size());
  for (size_t i = 0; i < parts.size(); ++i) parts[i]->mesh->CalcBox(boxes[i], false);
  for (size_t i = 0; i < parts.size(); ++i) {
    const PartDescription& a = *parts[i];
    // Parts with collision off are left out of the pair test, but their boxes stay in the list and
    // count towards the height.
    if (!a.collision) continue;
    // Starting behind i visits each pair once and never compares a part with itself.
    for (size_t j = i + 1; j < parts.size(); ++j) {
      const PartDescription& b = *parts[j];
      if (!b.collision || !Overlaps(boxes[i], boxes[j])) continue;
      // Asked both ways because only the first part's corners are tested: when a small part sits
      // wholly inside a large one, no corner of the large one is inside the small.
      if (CornerInside(a, b) || CornerInside(b, a)) {
        warnings.push_back(std::string("Warning: parts \"") + a.name + "\" and \"" + b.name +
                           "\" overlap at rest: with collisions on (F2), once moved apart they "
                           "cannot come back to the rest pose (set collision=\"false\" on one "
                           "of them)");
      }
    }
  }
  CollectEnds(figure, fromFigureFile ? " (give it a direction element)" : "", &warnings);
  CheckHeight(figure, boxes, fromFigureFile, &warnings);
  return warnings;
}

int RunFigureCheck(const char* path, LogSink& log) {
  // The callback works on the loaded figure, while CheckFigureFile reads the file again by itself
  // for the spelling checks. File warnings are printed before those about the tree, and the result
  // is true when there was at least one.
  return RunWithoutWindow(path, log, [path](XMLHierarchy& figure) {
    std::vector<std::string> warnings = CheckFigureFile(path);
    const std::vector<std::string> tree = CheckFigureTree(figure.description, !IsGltfPath(path));
    warnings.insert(warnings.end(), tree.begin(), tree.end());
    for (const std::string& line : warnings) std::printf("%s\n", line.c_str());
    std::printf("%zu warning%s\n", warnings.size(), warnings.size() == 1 ? "" : "s");
    return !warnings.empty();
  });
}
