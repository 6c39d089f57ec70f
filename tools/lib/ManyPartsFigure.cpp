// Parts stand on a square grid one unit apart, so that none overlaps another.
#include "tools/lib/ManyPartsFigure.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/lib/BenchFigure.h"

namespace {
// The tree's fan-out: part p has children 8p + 1 to 8p + 8, so part 1 has 9 to 16.
constexpr int kChildren = 8;
}  // namespace

std::string ManyPartsObj(int parts) {
  std::string text;
  // Rounded up so that the square holds every part: 10 parts give side 4. With no parts side is 0,
  // but the loop that divides by it never runs.
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(parts))));
  char line[256];
  for (int i = 0; i < parts; ++i) {
    const double x = i % side, z = i / side;
    std::snprintf(line, sizeof line,
                  "o part_%d\nv %g 0 %g\nv %g 0 %g\nv %g 0 %g\nv %g 0.5 %g\n", i, x, z, x + 0.5,
                  z, x, z + 0.5, x + 0.1, z + 0.1);
    text += line;
    // Negative indices count back from the newest vertex, so the same text fits each part as long
    // as it directly follows that part's four vertices.
    text += "f -4 -2 -3\nf -4 -3 -1\nf -3 -2 -1\nf -2 -4 -1\n";
  }
  return text;
}

std::string ManyPartsXml(const std::string& objSource, int parts) {
  std::string xml = "<root source=\"" + objSource + "\">\n";
  // Depth first without recursion: a stack of (part, children written so far).
  std::vector<std::pair<int, int>> open;
  if (parts > 0) {
    xml += "<model name=\"part_0\">\n";
    open.push_back({0, 0});
  }
  while (!open.empty()) {
    auto& [part, written] = open.back();
    const int child = part * kChildren + 1 + written;
    if (written < kChildren && child < parts) {
      // Counted before the push, which may reallocate the stack and leave the references `part`
      // and `written` dangling.
      ++written;
      xml += "<model name=\"part_" + std::to_string(child) + "\">\n";
      open.push_back({child, 0});
    } else {
      xml += "</model>\n";
      open.pop_back();
    }
  }
  return xml + "</root>\n";
}

std::string EnsureManyPartsFigure(const std::string& folder, int parts) {
  const std::string base = "many_" + std::to_string(parts);
  const std::string objPath = folder + "/" + base + ".obj";
  const std::string xmlPath = folder + "/" + base + ".xml";
  // Existing files are reused unread, so output from a changed generator appears only after they
  // are deleted.
  if (FileExists(objPath) && FileExists(xmlPath)) return xmlPath;
  mkdir(folder.c_str(), 0755);
  if (!WriteBenchFile(objPath, ManyPartsObj(parts))) return "";
  return WriteBenchFile(xmlPath, ManyPartsXml(base + ".obj", parts)) ? xmlPath : "";
}
