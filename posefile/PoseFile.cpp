// Writing and reading pose files.
#include "posefile/PoseFile.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "figure/Branch.h"
#include "figure/NodeNames.h"
#include "platform/RegularFile.h"
#include "view/Matrix.h"

namespace {
// A figure of a hundred thousand nodes writes about 25 MB.
constexpr size_t kMaxPoseFileBytes = 256u * 1024 * 1024;
// How far a rotation's columns may stray from unit length and from each other. Loose enough
// for the rounding that thousands of drag steps pile up; a scale or a shear is far beyond it.
constexpr float kRotationTolerance = 0.01f;

bool IsSpace(char c) { return c == ' ' || c == '\t'; }

// The carriage return is dropped at the end only, which lets files with CRLF line ends parse like
// the others.
std::string Trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && IsSpace(text[begin])) ++begin;
  while (end > begin && (IsSpace(text[end - 1]) || text[end - 1] == '\r')) --end;
  return text.substr(begin, end - begin);
}

std::string LineError(int line, const std::string& reason) {
  return "line " + std::to_string(line) + ": " + reason;
}

// Reads one number at *at (after spaces); false when there is none. Beyond a float's range
// it reads as infinity (refused as not finite), below it as the nearest float.
bool ReadNumber(const std::string& text, size_t* at, float* value) {
  while (*at < text.size() && IsSpace(text[*at])) ++*at;
  const char* begin = text.data() + *at;
  const char* end = text.data() + text.size();
  auto result = std::from_chars(begin, end, *value);
  if (result.ec == std::errc::result_out_of_range) {
    // The range error does not say whether the number was too large or too small, so it is read
    // again as a double: "1e39" then exceeds the largest float and gives infinity, while "1e-50"
    // rounds to 0.
    double wide = 0.0;
    result = std::from_chars(begin, end, wide);
    // Past a double's range too, strtod still tells the two ends apart: "1e400" gives infinity,
    // "1e-400" gives 0.
    if (result.ec == std::errc::result_out_of_range) wide = std::strtod(begin, nullptr);
    *value = std::fabs(wide) > std::numeric_limits<float>::max()
                 ? std::numeric_limits<float>::infinity()
                 : static_cast<float>(wide);
  } else if (result.ec != std::errc() || result.ptr == begin) {
    return false;
  }
  // "1.5x" is not a number followed by a name.
  if (result.ptr != end && !IsSpace(*result.ptr)) return false;
  *at = static_cast<size_t>(result.ptr - text.data());
  // A pose written out has no "-0": one read is the same 0, so that it writes back unchanged.
  *value += 0.0f;
  return true;
}

// Matrices are stored column by column: elements 0 to 11 hold the three axes, each followed by a
// 0, and 12 to 14 the translation.
V3D Column(const float* m, int j) { return {m[4 * j], m[4 * j + 1], m[4 * j + 2]}; }

bool IsRigid(const float* m) {
  if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return false;
  const V3D x = Column(m, 0), y = Column(m, 1), z = Column(m, 2);
  for (V3D c : {x, y, z}) {
    if (std::fabs(Length(c) - 1.0f) > kRotationTolerance) return false;
  }
  if (std::fabs(Dot(x, y)) > kRotationTolerance || std::fabs(Dot(y, z)) > kRotationTolerance ||
      std::fabs(Dot(z, x)) > kRotationTolerance) {
    return false;
  }
  return Dot(Cross(x, y), z) > 0.0f;  // a mirror image is no pose
}

// A "node" or "pin" line: the keyword, 16 numbers, a name.
bool ParseMatrixLine(const std::string& text, const std::string& keyword, int line,
                     PoseEntry* entry, std::string* error) {
  // StartsWithWord has made sure that a space follows the keyword, so reading begins at that
  // space.
  size_t at = keyword.size();
  for (int i = 0; i < 16; ++i) {
    // On failure i equals the count of numbers already read, which is what the message reports.
    if (!ReadNumber(text, &at, &entry->local[i])) {
      *error = LineError(line, "16 numbers expected after \"" + keyword + "\", found " +
                                   std::to_string(i));
      return false;
    }
    if (!std::isfinite(entry->local[i])) {
      *error = LineError(line, "number " + std::to_string(i + 1) + " is not finite");
      return false;
    }
  }
  // Everything after the sixteenth number is the name, so spaces inside a name survive; only those
  // around it are lost.
  entry->name = Trimmed(text.substr(at));
  entry->line = line;
  if (entry->name.empty()) {
    *error = LineError(line, "the node's name is missing after its 16 numbers");
    return false;
  }
  if (!IsRigid(entry->local)) {
    *error = LineError(line, "the matrix of \"" + entry->name +
                                 "\" is not a rotation with a translation");
    return false;
  }
  return true;
}

void AppendNumber(std::string* out, float value) {
  char buffer[32];
  // The shortest form of a finite float takes about 15 characters at most, as in "-1.1754944e-38",
  // so the buffer cannot run out and the result's error code needs no check.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0f);  // no "-0"
  out->append(buffer, result.ptr);
}

void AppendMatrixLine(std::string* out, const char* keyword, const float* m, const char* name) {
  *out += keyword;
  for (int i = 0; i < 16; ++i) {
    *out += ' ';
    AppendNumber(out, m[i]);
  }
  *out += ' ';
  *out += name;
  *out += '\n';
}

// The space is required, so "nodes" does not pass for "node". A bare "node" fails too, as its line
// was trimmed, and ends up as an unexpected line.
bool StartsWithWord(const std::string& content, const std::string& word) {
  return content.compare(0, word.size(), word) == 0 && content.size() > word.size() &&
         IsSpace(content[word.size()]);
}
}  // namespace

std::string FormatPose(const std::vector<Branch*>& nodes,
                       const std::vector<std::pair<Branch*, const float*>>& pins) {
  std::string out = std::string(pins.empty() ? kPoseHeader : kPoseHeaderWithPins) + "\n";
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    if (name) AppendMatrixLine(&out, "node", node->local, name);
  }
  for (const auto& pin : pins) {
    const char* name = NodeName(pin.first);
    if (name) AppendMatrixLine(&out, "pin", pin.second, name);
  }
  out += "end\n";
  return out;
}

// Goes through the text once, line by line: the header first, then node and pin lines in any
// order, then "end". After a failure entries and pins may hold the lines read so far, so callers
// must go by the return value. Pin lines are checked even when pins is null, and then dropped.
bool ParsePose(const std::string& text, std::vector<PoseEntry>* entries, std::string* error,
               std::vector<PoseEntry>* pins) {
  entries->clear();
  if (pins) pins->clear();
  size_t start = 0;
  int line = 0;
  bool headerSeen = false;
  bool ended = false;
  while (start < text.size()) {
    size_t stop = text.find('\n', start);
    // A last line without a newline is still read; start then lands beyond the text and ends the
    // loop.
    if (stop == std::string::npos) stop = text.size();
    const std::string raw = text.substr(start, stop - start);
    start = stop + 1;
    ++line;
    const std::string content = Trimmed(raw);
    if (!headerSeen) {
      int version = 0;
      if (content == kPoseHeader || content == kPoseHeaderWithPins) {
        headerSeen = true;
        continue;
      }
      // Only a higher number gets the message about a newer program: "karvel-pose 3" does, while
      // "karvel-pose 1x" scans as 1 and is called no pose file.
      if (std::sscanf(content.c_str(), "karvel-pose %d", &version) == 1 && version > kPoseVersion) {
        *error = "pose file version " + std::to_string(version) + " is newer than this program (" +
                 std::to_string(kPoseVersion) + ")";
      } else {
        *error = std::string("not a pose file: the first line is not \"") + kPoseHeader + "\"";
      }
      return false;
    }
    // Blank lines and comments are allowed after the header, even behind "end", but not before it.
    if (content.empty() || content[0] == '#') continue;
    if (ended) {
      *error = LineError(line, "text after the \"end\" line");
      return false;
    }
    if (content == "end") {
      ended = true;
    } else if (StartsWithWord(content, "node")) {
      PoseEntry entry;
      if (!ParseMatrixLine(content, "node", line, &entry, error)) return false;
      entries->push_back(entry);
    } else if (StartsWithWord(content, "pin")) {
      // Pins came with version 2, but a version-1 file that has pin lines is read the same
      // way, its pins kept: nothing in it is ambiguous, and refusing it would lose a pose.
      PoseEntry entry;
      if (!ParseMatrixLine(content, "pin", line, &entry, error)) return false;
      if (pins) pins->push_back(entry);
    } else {
      *error = LineError(line, "a \"node\", \"pin\" or \"end\" line expected");
      return false;
    }
  }
  if (!headerSeen) {
    *error = "the file is empty";
    return false;
  }
  if (!ended) {
    *error = "the file ends before its \"end\" line: it is cut off";
    return false;
  }
  return true;
}

// Only describes the changes; the nodes themselves are left as they are. Each change carries both
// matrices, so it can be applied or taken back without the entries.
bool MatchPose(const std::vector<PoseEntry>& entries, const NodeIndex& nodes,
               std::vector<PoseChange>* changes, std::string* error) {
  changes->clear();
  std::unordered_set<Branch*> named;
  for (const PoseEntry& entry : entries) {
    Branch* node = nodes.Find(entry.name.c_str());
    if (!node) {
      *error = LineError(entry.line, "the figure has no node \"" + entry.name + "\"");
      return false;
    }
    // The set holds nodes rather than names, so two names that lead to the same node are refused
    // as well.
    if (!named.insert(node).second) {
      *error = LineError(entry.line, "node \"" + entry.name + "\" is named twice");
      return false;
    }
    PoseChange change;
    change.node = node;
    MatrixCopy(node->local, change.before);
    MatrixCopy(entry.local, change.after);
    changes->push_back(change);
  }
  return true;
}

// Works out the world matrices the pose would give without touching the figure: changed nodes use
// their new local, the others their present one. A parent must come before its children in nodes,
// since its world matrix is taken from the map.
bool CheckWorldMatrices(const std::vector<Branch*>& nodes,
                        const std::vector<PoseChange>& changes, std::string* error) {
  std::unordered_map<const Branch*, const float*> locals;
  for (const PoseChange& change : changes) locals[change.node] = change.after;
  std::unordered_map<const Branch*, std::array<float, 16>> worlds;
  for (Branch* node : nodes) {
    auto changed = locals.find(node);
    const float* local = changed == locals.end() ? node->local : changed->second;
    // Inserted before the parent is looked up, because an insertion may rehash the map and
    // invalidate iterators. References to its elements stay valid.
    std::array<float, 16>& world = worlds[node];
    auto parent = worlds.find(node->parent);
    if (parent == worlds.end()) {
      // A node without a parent, or whose parent is not in nodes, has its local matrix as its
      // world matrix.
      MatrixCopy(local, world.data());
    } else {
      MatrixMultiply(parent->second.data(), local, world.data());
    }
    // Two nested offsets of 3e38 along the same axis are each finite, but their sum passes a
    // float's limit of about 3.4e38.
    for (float value : world) {
      if (std::isfinite(value)) continue;
      const char* name = NodeName(node);
      *error = std::string("the pose puts \"") + (name ? name : "") +
               "\" out of range: its world matrix would not be finite";
      return false;
    }
  }
  return true;
}

bool ReadTextFile(const std::string& path, std::string* text, std::string* error) {
  return ReadRegularFile(path.c_str(), kMaxPoseFileBytes, text, error);
}

// "a.b/karvel.figure" gives "a.b/karvel.pose". For "a.b/karvel" the last dot lies before the name,
// so the ending is simply appended: "a.b/karvel.pose".
std::string PosePathBeside(const std::string& figurePath) {
  const size_t slash = figurePath.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = figurePath.rfind('.');
  // A dot that starts the name (".figure") or lies in a folder name is no extension.
  if (dot == std::string::npos || dot <= nameStart) dot = figurePath.size();
  return figurePath.substr(0, dot) + ".pose";
}
