// Node names, lookup by name, and left/right counterparts.
#include "figure/NodeNames.h"

#include <cstring>

#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/Model.h"

namespace {
// Finds nodes by name, either by walking a list or through a hash; both fold only ASCII capitals,
// so they agree on what matches. CollectNodes gives a pre-order list that an index can be built
// from, and the order of that list decides which node a repeated name means. For a counterpart,
// SideWords locates the side words, SwapSide rewrites one of them and FindCounterpart asks the
// index for the result. The index holds lower-case copies of the names and plain node pointers, so
// it has to be rebuilt when nodes or names change.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool MatchesAt(const std::string& name, size_t at, const char* lowerWord) {
  for (size_t i = 0; lowerWord[i]; ++i) {
    // Running off the end of name is a mismatch, so "lef" does not match "left". Only name is
    // folded, hence lowerWord must be lower case already.
    if (at + i >= name.size() || AsciiLower(name[at + i]) != lowerWord[i]) return false;
  }
  return true;
}

// word (lower case) in the letter case of original: all capitals ("LEFT", "_L"), a capital
// first ("Left"), or lower case otherwise.
std::string InCaseOf(const std::string& original, const char* word) {
  // Holds until a small letter turns up. "LEFT" keeps it and gives "RIGHT"; "Left" loses it at the
  // e but has firstCapital, giving "Right"; "lEFT" has neither and gives "right".
  bool allCapitals = true;
  bool firstCapital = false;
  bool first = true;
  for (char c : original) {
    if (!IsAsciiLetter(c)) continue;
    if (first) firstCapital = IsAsciiUpper(c);
    if (!IsAsciiUpper(c)) allCapitals = false;
    first = false;
  }
  std::string result = word;
  first = true;
  for (char& c : result) {
    if (!IsAsciiLetter(c)) continue;
    if (allCapitals || (first && firstCapital)) c = static_cast<char>(c - 'a' + 'A');
    first = false;
  }
  return result;
}

// A parent is pushed before its children, the order JointNeighbours::Build relies on to give each
// part its deepest node.
void Collect(Branch* node, std::vector<Branch*>* nodes) {
  nodes->push_back(node);
  for (auto* child = node->Children().first; child; child = child->next) {
    if (child->value) Collect(child->value, nodes);
  }
}
}  // namespace

bool EqualIgnoringAsciiCase(const char* a, const char* b) {
  for (; *a && *b; ++a, ++b) {
    if (AsciiLower(*a) != AsciiLower(*b)) return false;
  }
  // At least one string has ended here; they are equal only if both have. "arm" against "arms"
  // compares the terminator with s and fails.
  return *a == *b;
}

bool EndsWithIgnoringAsciiCase(const std::string& text, const char* ending) {
  const size_t length = std::strlen(ending);
  // The length test must come first, because the unsigned subtraction below would wrap for a short
  // text. For "Body.OBJ" and ".obj" the comparison starts at 8 - 4 = 4.
  return text.size() >= length &&
         EqualIgnoringAsciiCase(text.c_str() + text.size() - length, ending);
}

const char* NodeName(Branch* node) {
  if (!node) return nullptr;
  // The constructors set kind, and this test is what makes the downcast valid.
  if (node->kind == Branch::kModel) return static_cast<Model*>(node)->name;
  if (node->kind == Branch::kGroup) {
    Leaf* first = static_cast<Group*>(node)->FirstMember();
    return first ? first->name : nullptr;
  }
  return nullptr;
}

std::string PartLabel(Branch* node) {
  if (node && node->kind == Branch::kGroup) {
    // The members past the centre; of those, the colliding ones when there are any (the
    // others are joint balls or shapes set on the part, such as a nose on a head).
    const MyList<Leaf>& members = static_cast<Group*>(node)->Members();
    bool anyColliding = false;
    for (auto* member = members.first; member; member = member->next)
      anyColliding |= member != members.first && member->value.name && member->value.collision;
    std::string label;
    for (auto* member = members.first; member; member = member->next) {
      if (member == members.first || !member->value.name) continue;
      // With a colliding "arm" and a non-colliding "nose" after the centre the label is "arm"; if
      // neither collides it is "arm+nose".
      if (anyColliding && !member->value.collision) continue;
      if (!label.empty()) label += '+';
      label += member->value.name;
    }
    if (!label.empty()) return label;
  }
  const char* name = NodeName(node);
  return name ? name : "";
}

void CollectNodes(Branch* root, std::vector<Branch*>* nodes) {
  if (root) Collect(root, nodes);
}

Branch* FindNodeByName(const std::vector<Branch*>& nodes, const char* name) {
  if (!name) return nullptr;
  for (Branch* node : nodes) {
    const char* own = NodeName(node);
    if (own && EqualIgnoringAsciiCase(own, name)) return node;
  }
  return nullptr;
}

std::string LowerAscii(const char* name) {
  std::string lower = name;
  for (char& c : lower) c = AsciiLower(c);
  return lower;
}

NodeIndex::NodeIndex(const std::vector<Branch*>& nodes) {
  for (Branch* node : nodes) {
    const char* name = NodeName(node);
    // emplace leaves an existing key alone, so of "Arm" and "arm" the earlier node stays, as in
    // FindNodeByName.
    if (name) byName.emplace(LowerAscii(name), node);
  }
}

Branch* NodeIndex::Find(const char* name) const {
  if (!name) return nullptr;
  auto found = byName.find(LowerAscii(name));
  return found == byName.end() ? nullptr : found->second;
}

namespace {
bool IsSideLetter(char c) { return AsciiLower(c) == 'l' || AsciiLower(c) == 'r'; }
bool IsSideSeparator(char c) { return c == '_' || c == '.' || c == '-'; }
}  // namespace

std::vector<SideWord> SideWords(const std::string& name) {
  std::vector<SideWord> words;
  // A prefix: "L_Arm", "r_leg".
  if (name.size() > 2 && IsSideLetter(name[0]) && name[1] == '_') {
    words.push_back({0, 2, AsciiLower(name[0]) == 'l'});
  }
  // The scan starts behind a prefix, or the underscore in "L_R" would be taken a second time, as
  // the start of a suffix.
  for (size_t at = words.empty() ? 0 : 2; at < name.size();) {
    // No word boundary is asked for: "Cleft" yields a side word at 1. FindCounterpart drops such a
    // match unless the swapped name exists.
    if (MatchesAt(name, at, "left")) {
      words.push_back({at, 4, true});
      at += 4;
    } else if (MatchesAt(name, at, "right")) {
      words.push_back({at, 5, false});
      at += 5;
    } else if (IsSideSeparator(name[at]) && at + 1 < name.size() && IsSideLetter(name[at + 1]) &&
               (at + 2 == name.size() || !IsAsciiLetter(name[at + 2]))) {
      // A suffix: "_l", ".R", "-L", not followed by a letter.
      words.push_back({at, 2, AsciiLower(name[at + 1]) == 'l'});
      at += 2;
    } else {
      ++at;
    }
  }
  return words;
}

std::string SwapSide(const std::string& name, const SideWord& word) {
  std::string original = name.substr(word.at, word.length);
  std::string swapped;
  // Only the one-letter forms have length 2; "left" has 4 and "right" 5. In "hand_L" the word "_L"
  // becomes "_R".
  if (word.length == 2) {
    // The side letter swapped in its own case, the separator kept.
    swapped = original;
    for (char& c : swapped) {
      if (!IsSideLetter(c)) continue;
      const char other = word.left ? 'r' : 'l';
      c = IsAsciiUpper(c) ? static_cast<char>(other - 'a' + 'A') : other;
    }
  } else {
    swapped = InCaseOf(original, word.left ? "right" : "left");
  }
  return name.substr(0, word.at) + swapped + name.substr(word.at + word.length);
}

Branch* FindCounterpart(const NodeIndex& nodes, Branch* node) {
  const char* name = NodeName(node);
  if (!name) return nullptr;
  // One word is swapped at a time, from the start of the name: "UpLeft_L" tries "UpRight_L", then
  // "UpLeft_R", never both swaps together.
  for (const SideWord& word : SideWords(name)) {
    Branch* other = nodes.Find(SwapSide(name, word).c_str());
    if (other && other != node) return other;
  }
  return nullptr;
}
