// The program's rooms and the one direction their includes point: every .h and .cpp under a
// source folder includes project headers only from its own folder and the rooms its row allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {
struct Room {
  std::string name;
  // The rooms it may include from; "*" for every room.
  std::set<std::string> may;
  // Single headers of other rooms it may include, each a named exception.
  std::set<std::string> alsoHeaders;
};

// One row per source folder, the lower rooms last; a folder always includes its own.
const std::vector<Room>& Rooms() {
  static const std::vector<Room> rooms = {
      {"app", {"*"}, {}},
      {"ui",
       {"hierarchy", "posing", "posefile", "ik", "model", "import", "export", "figure", "mesh", "light",
        "view", "platform"},
       {}},
      {"export", {"hierarchy", "posing", "posefile", "ik", "model", "figure", "mesh", "view", "platform"}, {}},
      {"hierarchy", {"import", "model", "posing", "posefile", "ik", "figure", "mesh", "view", "platform"}, {}},
      {"import", {"model", "figure", "mesh", "view", "platform"}, {}},
      {"model", {"figure", "mesh", "view", "platform"}, {}},
      {"posing", {"posefile", "ik", "figure", "mesh", "view", "platform"}, {}},
      {"posefile", {"figure", "mesh", "view", "platform"}, {}},
      {"ik", {"figure", "view", "platform"}, {}},
      {"light", {"view", "platform"}, {}},
      {"figure", {"mesh", "view", "platform"}, {}},
      // The meshes are kept in the figure's own list type, a plain header of nothing else.
      {"mesh", {"view", "platform"}, {"figure/MyList.h"}},
      {"view", {"platform"}, {}},
      {"platform", {}, {}},
  };
  return rooms;
}

const Room* FindRoom(const std::string& name) {
  for (const Room& room : Rooms())
    if (room.name == name) return &room;
  return nullptr;
}

// The folder of a quoted include ("mesh/DynamicMesh.h" gives "mesh"), or empty for one
// without a folder or of no room (a library's header).
std::string IncludedRoom(const std::string& header) {
  const size_t slash = header.find('/');
  if (slash == std::string::npos) return "";
  const std::string folder = header.substr(0, slash);
  return FindRoom(folder) ? folder : "";
}

// The quoted header of an #include line, or empty.
std::string QuotedInclude(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  const size_t open = line.find('"', i + 7);
  if (open == std::string::npos) return "";
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return "";
  return line.substr(open + 1, close - open - 1);
}

// "path:line: includes "header": room may not include from folder", one per forbidden
// include of text, the file path (relative to the source folder) naming its room.
std::vector<std::string> ForbiddenIncludes(const std::string& path, const std::string& text) {
  std::vector<std::string> found;
  const std::string roomName = path.substr(0, path.find('/'));
  const Room* room = FindRoom(roomName);
  if (!room) return {path + ": is in no room"};
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    const std::string header = QuotedInclude(line);
    const std::string to = IncludedRoom(header);
    if (to.empty() || to == room->name || room->may.count("*") || room->may.count(to) ||
        room->alsoHeaders.count(header)) {
      continue;
    }
    found.push_back(path + ":" + std::to_string(number) + ": includes \"" + header + "\": " +
                    room->name + " may not include from " + to);
  }
  return found;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every .h and .cpp under the room's folder (subfolders too), relative to the source folder.
std::vector<std::string> SourcesOf(const std::string& room) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  const fs::path top = fs::path(KARVEL_SOURCE_DIR) / room;
  std::error_code error;
  for (fs::recursive_directory_iterator it(top, error), end; !error && it != end; it.increment(error)) {
    const std::string extension = it->path().extension().string();
    if (it->is_regular_file() && (extension == ".h" || extension == ".cpp"))
      files.push_back(fs::relative(it->path(), KARVEL_SOURCE_DIR).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The folders of the program's library, as the build lists them.
std::vector<std::string> BuildFolders() {
  const std::string cmake = ReadAll(std::string(KARVEL_SOURCE_DIR) + "/CMakeLists.txt");
  const std::string key = "set(KARVEL_FOLDERS ";
  const size_t start = cmake.find(key);
  if (start == std::string::npos) return {};
  std::istringstream names(cmake.substr(start + key.size(), cmake.find(')', start) - start - key.size()));
  std::vector<std::string> folders;
  for (std::string name; names >> name;) folders.push_back(name);
  return folders;
}
}  // namespace

// The checker itself, on a few lines: what it must flag and what it must let through.
TEST(SourceLayout, FlagsIncludesAgainstTheDirection) {
  struct Case {
    const char* name;
    const char* path;
    const char* text;
    std::vector<std::string> found;
  };
  const Case cases[] = {
      {"a lower room", "mesh/A.cpp", "#include \"view/V3D.h\"\n", {}},
      {"its own room", "mesh/A.cpp", "#include \"mesh/B.h\"\n", {}},
      {"a library header", "mesh/A.cpp", "#include <vector>\n#include \"stb_image.h\"\n", {}},
      {"a commented-out include", "mesh/A.cpp", "// #include \"ui/X.h\"\n", {}},
      {"the named exception", "mesh/A.h", "#include \"figure/MyList.h\"\n", {}},
      {"the exception is one header", "mesh/A.h", "#include \"figure/Branch.h\"\n",
       {"mesh/A.h:1: includes \"figure/Branch.h\": mesh may not include from figure"}},
      {"a higher room, on its line", "mesh/ObjReader.cpp",
       "// reads OBJ\n#include \"view/V3D.h\"\n  #  include \"ui/ProgressLogDialog.h\"\n",
       {"mesh/ObjReader.cpp:3: includes \"ui/ProgressLogDialog.h\": mesh may not include from ui"}},
      {"every one of them", "platform/sanitizer/A.cpp", "#include \"app/X.h\"\n#include \"view/Y.h\"\n",
       {"platform/sanitizer/A.cpp:1: includes \"app/X.h\": platform may not include from app",
        "platform/sanitizer/A.cpp:2: includes \"view/Y.h\": platform may not include from view"}},
      {"app includes anything", "app/A.cpp", "#include \"ui/X.h\"\n#include \"platform/Y.h\"\n", {}},
      {"sideways is forbidden too", "light/A.cpp", "#include \"mesh/X.h\"\n",
       {"light/A.cpp:1: includes \"mesh/X.h\": light may not include from mesh"}},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(ForbiddenIncludes(row.path, row.text), row.found);
  }
}

// A new source folder needs its row: otherwise its includes would go unchecked.
TEST(SourceLayout, EveryBuildFolderIsARoom) {
  const std::vector<std::string> folders = BuildFolders();
  ASSERT_FALSE(folders.empty()) << "no KARVEL_FOLDERS in CMakeLists.txt";
  for (const std::string& folder : folders) EXPECT_NE(FindRoom(folder), nullptr) << folder;
  for (const Room& room : Rooms()) {
    EXPECT_NE(std::find(folders.begin(), folders.end(), room.name), folders.end()) << room.name;
    for (const std::string& to : room.may) EXPECT_TRUE(to == "*" || FindRoom(to)) << room.name << " -> " << to;
  }
}

TEST(SourceLayout, IncludesPointOneWay) {
  std::vector<std::string> forbidden;
  for (const Room& room : Rooms()) {
    const std::vector<std::string> files = SourcesOf(room.name);
    EXPECT_FALSE(files.empty()) << "no sources found in " << room.name;
    for (const std::string& file : files) {
      const std::vector<std::string> found =
          ForbiddenIncludes(file, ReadAll(std::string(KARVEL_SOURCE_DIR) + "/" + file));
      forbidden.insert(forbidden.end(), found.begin(), found.end());
    }
  }
  std::string list;
  for (const std::string& line : forbidden) list += line + "\n";
  EXPECT_TRUE(forbidden.empty()) << forbidden.size() << " includes against the direction:\n" << list;
}
