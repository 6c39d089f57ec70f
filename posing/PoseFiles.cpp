// Pose files on the posing tool: read, fitted to the figure, matched and applied as one step.
#include "posing/PoseFiles.h"

#include <algorithm>
#include <cstring>

#include "figure/Branch.h"
#include "posefile/PoseFit.h"
#include "posefile/PoseLibrary.h"
#include "posing/PoseTool.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorBox.h"
#include "platform/FileNameFit.h"
#include "platform/MakeFolders.h"
#include "platform/Notice.h"
#include "platform/UserDataFolder.h"
#include "view/Matrix.h"

PoseFiles::PoseFiles(PoseTool& tool, const std::string& figurePath)
    : tool(tool), figurePath(figurePath) {}

// Every read and check comes before step.Begin, so an unreadable or unmatched file returns false
// with no step begun. Unlike Load, success does not call MarkSaved: the result mixes the present
// pose with the file's.
bool PoseFiles::ApplyPartial(const std::string& path, bool collisions) {
  std::string text, error;
  std::vector<PoseEntry> entries;
  std::vector<PoseChange> changes;
  if (!ReadTextFile(path, &text, &error) || !ParsePose(text, &entries, &error) ||
      !MatchPose(entries, tool.Index(), &changes, &error) ||
      !CheckWorldMatrices(tool.Nodes(), changes, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  std::vector<Branch*> moves;
  for (PoseChange& change : changes) {
    moves.push_back(change.node);
    if (change.node == tool.Root()) continue;
    // Elements 12 to 14 are the translation. Each node but the root keeps its present offset from
    // its parent, so the file only turns it; the root takes the file's place as well.
    for (int i = 12; i < 15; ++i) change.after[i] = change.node->local[i];
  }
  PoseStep& step = tool.step;
  // Begin must run before a local is written: it keeps the locals that a refusal puts back and
  // that Record compares against.
  step.Begin(moves, collisions);
  for (const PoseChange& change : changes) {
    if (std::memcmp(change.after, change.node->local, sizeof change.after) == 0) continue;
    MatrixCopy(change.after, change.node->local);
    change.node->dirty = true;
  }
  // Null means that no pin follows a dragged part, so every pin is solved back to its place. When
  // the step is halved, a pose short of the file's, say a quarter of the way, also counts as
  // success.
  if (!step.SettleOrReport(nullptr, collisions)) return false;
  // Recorded after the settle, so that undo also takes back what the pins' solve turned.
  step.Record();
  PrintNotice("pose read from \"%s\"", path.c_str());
  return true;
}

std::string PoseFiles::Text() const {
  std::vector<std::pair<Branch*, const float*>> pinned;
  // Pins go out in the order they were made, which is also the order Solve takes them in.
  for (const Pin& pin : tool.pins.All()) pinned.push_back({pin.node, pin.world});
  return FormatPose(tool.Nodes(), pinned);
}

bool PoseFiles::Save(const std::string& path) {
  std::string error;
  // The user's own pose file of a bundled figure may be the first file of its folder.
  const std::string user = UserDataFolder();
  const size_t slash = path.rfind('/');
  // The added slash keeps out a sibling that merely starts alike: with user "/u/data",
  // "/u/data2/a.pose" does not match.
  const bool inUserFolder = !user.empty() && path.compare(0, user.size() + 1, user + "/") == 0;
  if ((inUserFolder && slash != std::string::npos && !MakeFolders(path.substr(0, slash), 0777, &error)) ||
      !WriteFileAtomically(path, Text(), &error)) {
    ReportError("pose file \"%s\" not written: %s", path.c_str(), error.c_str());
    return false;
  }
  MarkSaved();
  PrintNotice("pose written to \"%s\"", path.c_str());
  return true;
}

bool PoseFiles::Load(const std::string& path) {
  std::string text, error;
  if (!ReadTextFile(path, &text, &error) || !ApplyText(text, &error)) {
    ReportError("pose file \"%s\" not read: %s", path.c_str(), error.c_str());
    return false;
  }
  // Takes the text of the pose as applied, not the file's own text, which fitting may have
  // changed; otherwise a freshly loaded pose could count as unsaved.
  MarkSaved();
  PrintNotice("pose read from \"%s\"", path.c_str());
  return true;
}

// Nothing reaches the figure or its pins until tool.step.Apply at the end, so a false return
// leaves both, and the undo history, as they were.
bool PoseFiles::ApplyText(const std::string& text, std::string* error) {
  std::vector<PoseEntry> entries, pinEntries;
  std::vector<PoseChange> changes;
  std::vector<Branch*> pinned;
  if (!ParsePose(text, &entries, error, &pinEntries)) return false;
  const std::vector<Branch*>& nodes = tool.Nodes();
  // The chain the figure stands on: from the lowest pivot at rest up to the root.
  Branch* lowest = nullptr;
  for (Branch* node : nodes)
    if (!lowest || tool.RestPivot(node).z < tool.RestPivot(lowest).z) lowest = node;
  std::vector<Branch*> support;
  for (Branch* node = lowest; node; node = node->parent) support.push_back(node);
  // Fitting changes the entries in place and so must precede MatchPose. A name the figure lacks
  // gets a null rest and both flags false.
  FitPoseToFigure(&entries, &pinEntries, [&](const std::string& name) {
    PoseFitNode node;
    Branch* found = tool.Index().Find(name.c_str());
    node.rest = found ? tool.RestLocal(found) : nullptr;
    node.root = found && found == tool.Root();
    node.support = found && std::find(support.begin(), support.end(), found) != support.end();
    return node;
  });
  if (!MatchPose(entries, tool.Index(), &changes, error) ||
      !CheckWorldMatrices(nodes, changes, error) || !MatchPins(pinEntries, &pinned, error)) {
    return false;
  }
  // As stored: neither clamped nor solved; the file's pins replace the present ones in the
  // same undo step, so that undo takes them away with the pose.
  std::vector<Pin> filePins(pinned.size());
  for (size_t i = 0; i < pinned.size(); ++i) {
    filePins[i].node = pinned[i];
    // A pin entry's local field carries the world matrix to hold. Index i pairs the two lists
    // because MatchPins adds exactly one node per entry.
    MatrixCopy(pinEntries[i].local, filePins[i].world);
  }
  // The list is passed even when empty: a file without pins then clears the present ones, where
  // null would keep them.
  tool.step.Apply(changes, false, &filePins);
  return true;
}

bool PoseFiles::MatchPins(const std::vector<PoseEntry>& entries, std::vector<Branch*>* pinned,
                          std::string* error) const {
  // On failure the list holds just the nodes before the bad entry, so use it only after true.
  pinned->clear();
  for (const PoseEntry& entry : entries) {
    Branch* node = tool.Index().Find(entry.name.c_str());
    if (!node) {
      *error = "line " + std::to_string(entry.line) + ": the figure has no node \"" +
               entry.name + "\" to pin";
      return false;
    }
    pinned->push_back(node);
  }
  return true;
}

std::string PoseFiles::PosePath() const {
  // A figure name near the file system's limit leaves no room for ".pose": its stem is cut.
  const std::string pose = PosePathBeside(figurePath);
  const std::string beside = FitPath(pose.substr(0, pose.size() - std::strlen(".pose")), ".pose");
  if (!bundledFolder.empty() && IsBundledFigure(figurePath, bundledFolder)) {
    const std::string own = OwnPosesFolder(beside, bundledFolder, UserDataFolder());
    // With no own path the one beside the figure is returned.
    if (!own.empty()) return own;
  }
  return beside;
}

std::string PoseFiles::LibraryFolder(const std::string& libraryName) const {
  if (libraryName.empty()) return PoseLibraryFolderBeside(figurePath);
  const size_t slash = figurePath.rfind('/');
  // For figure "a/b/fig" and library "hands" this gives "a/b/hands"; a figure path without a slash
  // gives plain "hands".
  return slash == std::string::npos ? libraryName : figurePath.substr(0, slash + 1) + libraryName;
}

PoseLibrary PoseFiles::Library(const std::string& libraryName,
                               const std::string& bundledFolder) const {
  // bundledFolder is the argument here; it hides the member that SetBundledFolder sets.
  return LibraryOfFigure(figurePath, LibraryFolder(libraryName), bundledFolder, UserDataFolder());
}

PoseLibrary LibraryOfFigure(const std::string& figurePath, const std::string& libraryFolder,
                            const std::string& bundledFolder, const std::string& userFolder) {
  if (!IsBundledFigure(figurePath, bundledFolder)) return PoseLibrary(libraryFolder);
  // No user folder: the bundled poses still list, and saving says why it cannot.
  return PoseLibrary(OwnPosesFolder(libraryFolder, bundledFolder, userFolder), libraryFolder);
}
