// libFuzzer target: bytes as the file names of a pose library's folder, split at NUL and
// newline. The listing's names are allowed pose names (no path separator among them), each
// from a "<name>.pose" of the folder, every such file listed once, in the panel's order. The
// names that a folder can hold are then made as empty files in one, and the library lists
// that folder as the pure listing does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "figure/NodeNames.h"
#include "posefile/PoseLibrary.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
constexpr size_t kMaxFilesMade = 16;  // per input: enough to mix hidden, odd and good names

std::string& LibraryFolder() {
  static std::string folder;
  return folder;
}

void RemoveLibraryFolder() { rmdir(LibraryFolder().c_str()); }

std::vector<std::string> SplitNames(const uint8_t* data, size_t size) {
  std::vector<std::string> names(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\0' || data[i] == '\n') {
      names.emplace_back();
    } else {
      names.back() += static_cast<char>(data[i]);
    }
  }
  return names;
}

bool EndsWithPose(const std::string& file) {
  return file.size() >= 5 && file.compare(file.size() - 5, 5, ".pose") == 0;
}

// Whether a folder can hold a file of this name: one path element of a usual length.
bool FolderCanHold(const std::string& file) {
  return !file.empty() && file.size() <= 255 && file != "." && file != ".." &&
         file.find('/') == std::string::npos;
}

// The panel's order: by name in any letter case, then by bytes, each name once.
bool ComesBefore(const std::string& a, const std::string& b) {
  const std::string la = LowerAscii(a.c_str()), lb = LowerAscii(b.c_str());
  return la != lb ? la < lb : a < b;
}

void CheckListing(const std::vector<std::string>& files, const std::vector<std::string>& names) {
  const std::set<std::string> given(files.begin(), files.end());
  for (size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    fuzz::Require(PoseNameProblem(name).empty(), "a listed name is an allowed pose name");
    fuzz::Require(name.find('/') == std::string::npos && name.find('\\') == std::string::npos,
                  "a listed name holds no path separator");
    fuzz::Require(given.count(name + ".pose") == 1, "a listed pose has its .pose file");
    if (i > 0) fuzz::Require(ComesBefore(names[i - 1], name), "names are listed once, in order");
  }
  const std::set<std::string> listed(names.begin(), names.end());
  for (const std::string& file : files) {
    if (!EndsWithPose(file)) continue;
    const std::string name = file.substr(0, file.size() - 5);
    if (PoseNameProblem(name).empty()) {
      fuzz::Require(listed.count(name) == 1, "every allowed .pose file is listed");
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (!fuzz::MakeFolder()) return 1;
  LibraryFolder() = fuzz::Folder() + "/library.poses";
  if (mkdir(LibraryFolder().c_str(), 0700) != 0) return 1;
  // Registered after the fuzz folder's removal, so it runs first.
  std::atexit(RemoveLibraryFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> files = SplitNames(data, size);
  const std::vector<std::string> names = PoseNamesAmong(files);
  CheckListing(files, names);

  std::vector<std::string> made;
  for (const std::string& file : files) {
    if (made.size() == kMaxFilesMade || !FolderCanHold(file)) continue;
    const std::string path = LibraryFolder() + "/" + file;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd < 0) continue;
    close(fd);
    made.push_back(file);
  }
  PoseLibrary library(LibraryFolder());
  library.Refresh();
  const std::vector<std::string> expected = PoseNamesAmong(made);
  fuzz::Require(library.Entries().size() == expected.size(), "the folder lists as its names do");
  for (size_t i = 0; i < expected.size(); ++i) {
    const PoseLibraryEntry& entry = library.Entries()[i];
    fuzz::Require(entry.name == expected[i], "the folder lists as its names do");
    fuzz::Require(entry.path == library.PosePath(entry.name), "an entry's path is its .pose file");
    fuzz::Require(entry.broken, "an empty pose file is listed as broken");
  }
  for (const std::string& file : made) std::remove((LibraryFolder() + "/" + file).c_str());
  return 0;
}
