// Nodes by name: a node is named by its first part (a model's part, a group's centre member),
// names compare in any ASCII letter case, and left and right counterparts are found by the
// side words in their names.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

class Branch;

bool EqualIgnoringAsciiCase(const char* a, const char* b);
// Whether text ends with ending in any ASCII letter case (a file name's extension).
bool EndsWithIgnoringAsciiCase(const std::string& text, const char* ending);
// name with ASCII capitals made small: the key under which names are hashed.
std::string LowerAscii(const char* name);
// The name of the node's first part; null for a node without parts.
const char* NodeName(Branch* node);
// What the user sees of the node: a model's name; for a group the members after its centre
// (the joint ball), joined by "+" (only the colliding ones when any of them collides: the
// others are shapes set on the part), or the centre's name when it has no other. Empty for
// a node without parts.
std::string PartLabel(Branch* node);
// Every node of the tree under root in pre-order (a node, then its children in list order);
// nothing for a null root. The end marker is not a node of the tree.
void CollectNodes(Branch* root, std::vector<Branch*>* nodes);
// The first of nodes whose name equals name in any letter case, or null.
Branch* FindNodeByName(const std::vector<Branch*>& nodes, const char* name);

// The same lookup through a hash of the lower-case names, for figures of many nodes.
class NodeIndex {
 public:
  NodeIndex() = default;
  explicit NodeIndex(const std::vector<Branch*>& nodes);
  Branch* Find(const char* name) const;

 private:
  std::unordered_map<std::string, Branch*> byName;  // the first node of each name
};

// A side word in a name, in any letter case: "left" or "right" anywhere; "l" or "r" after
// "_", "." or "-" and not followed by a letter ("hand_l", "forearm.L", "leg-R"); or "l_" /
// "r_" at the start ("L_Hand"), as 3D suites name their bones.
struct SideWord {
  size_t at;
  size_t length;
  bool left;
};
// Every side word of name, from its start.
std::vector<SideWord> SideWords(const std::string& name);
// name with the side word swapped for the other side's, in the same letter case.
std::string SwapSide(const std::string& name, const SideWord& word);
// The node that is node's counterpart on the other side: the first side word of its name
// whose swapped name names another node of the index. Null when there is none.
Branch* FindCounterpart(const NodeIndex& nodes, Branch* node);
