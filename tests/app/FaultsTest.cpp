// Files and faults that must neither hang nor kill karvel, each run through the real binary
// (headless) under a time limit: FIFOs and devices in every place a file is named, a cut or
// oversized recording, writes beyond a file-size limit (`ulimit -f`: CTRL+S, F12, F11), --record naming one of
// the run's own inputs, a pose file whose products overflow, a figure name near the longest a
// file system takes. Each row gives the exit status and lines that must appear in the output.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/FigureFiles.h"
#include "support/PosingHelpers.h"
#include "support/RunCommand.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A replay of steps steps, the mouse moving in each, so that a recording of it grows by a
// line per step.
std::string MovingRecording(int steps) {
  std::string text = "karvel-input 2\n";
  for (int i = 1; i <= steps; ++i) text += std::to_string(i) + " x=" + std::to_string(i % 500) + "\n";
  return text + "end\n";
}

// CTRL+S in step 2, then two quiet steps.
const char kSave[] = "karvel-input 2\n1 ctrl=1\n2 key_s=1\n3 key_s=0 ctrl=0\n4\nend\n";
const char kQuiet[] = "karvel-input 2\n1\nend\n";
// F12 and F11 in step 1, then a quiet step.
const char kExports[] = "karvel-input 2\n1 f12=1 f11=1\n2 f12=0 f11=0\n3\nend\n";

struct Fault {
  const char* name;
  // Writes what the run needs into the folder; returns karvel's arguments (in the folder).
  std::function<std::string(TempFolder&)> prepare;
  int fileSizeBlocks;  // ulimit -f for the run (blocks of 512 bytes); 0 for none
  int status;
  std::vector<std::string> lines;  // "{dir}" is the folder; a '*' stands for any text
  // Checks of what the run left (may be empty).
  std::function<void(TempFolder&)> after = {};
};

std::string Fifo(TempFolder& folder, const std::string& name) {
  const std::string path = folder.Track(name);
  EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
  return path;
}

std::string ArmFigureWith(TempFolder& folder, const std::string& source) {
  WriteArmFigure(folder);
  return folder.Write("other.xml", "<root source=\"" + source + "\"><model name=\"body\"/></root>");
}

std::vector<Fault> Rows() {
  return {
      {"the figure file is a FIFO",
       [](TempFolder& folder) { return "--info " + Fifo(folder, "fifo.xml"); }, 0, 1,
       {"Error: \"{dir}/fifo.xml\" is not a regular file!", "empty figure"}},
      {"the figure names /dev/zero as its OBJ file",
       [](TempFolder& folder) { return "--info " + ArmFigureWith(folder, "/dev/zero"); }, 0, 1,
       {"Error: \"/dev/zero\" is not a regular file!", "ERROR: model \"body\" not found!"}},
      {"the figure names /dev/urandom as its OBJ file",
       [](TempFolder& folder) { return "--info " + ArmFigureWith(folder, "/dev/urandom"); }, 0, 1,
       {"Error: \"/dev/urandom\" is not a regular file!"}},
      {"the figure's OBJ file is random bytes without a line end",
       [](TempFolder& folder) {
         std::mt19937 random(17);
         std::string bytes(4 << 20, ' ');
         for (char& c : bytes) {
           do c = static_cast<char>(random()); while (c == '\n' || c == '\r');
         }
         folder.Write("random.obj", bytes);
         return "--info " + ArmFigureWith(folder, "random.obj");
       },
       0, 1,
       {"Error at line 1 of \"{dir}/random.obj\": longer than 1048576 bytes, skipped",
        "ERROR: model \"body\" not found!"}},
      {"the figure names a FIFO as its OBJ file",
       [](TempFolder& folder) {
         Fifo(folder, "parts.fifo");
         return "--info " + ArmFigureWith(folder, "parts.fifo");
       },
       0, 1, {"Error: \"{dir}/parts.fifo\" is not a regular file!"}},
      {"--pose names a FIFO",
       [](TempFolder& folder) {
         return "--yes --play " + folder.Write("quiet.rec", kQuiet) + " --pose " +
                Fifo(folder, "fifo.pose") + " " + WriteArmFigure(folder);
       },
       0, 1, {"Karvel: pose file \"{dir}/fifo.pose\" not read: not a regular file"}},
      {"--play /dev/zero",
       [](TempFolder& folder) { return "--yes --play /dev/zero " + WriteArmFigure(folder); }, 0,
       2, {"karvel: /dev/zero: cannot read the recording: not a regular file"}},
      {"--play names a FIFO",
       [](TempFolder& folder) {
         return "--yes --play " + Fifo(folder, "fifo.rec") + " " + WriteArmFigure(folder);
       },
       0, 2, {"karvel: {dir}/fifo.rec: cannot read the recording: not a regular file"}},
      {"--play a recording larger than 64 MiB",
       [](TempFolder& folder) {
         const std::string path = folder.Write("huge.rec", "karvel-input 2\n");
         EXPECT_EQ(truncate(path.c_str(), 65 << 20), 0);  // sparse: quick to make
         return "--yes --play " + path + " " + WriteArmFigure(folder);
       },
       0, 2, {"karvel: {dir}/huge.rec: cannot read the recording: larger than 67108864 bytes"}},
      {"--play a recording cut off by a full disk",
       [](TempFolder& folder) {
         return "--yes --play " + folder.Write("cut.rec", "karvel-input 2\n3 x=1\n5 y=31") +
                " " + WriteArmFigure(folder);
       },
       0, 2, {"karvel: {dir}/cut.rec:3: recording ends without its end line"}},
      {"--record beyond a file-size limit",
       [](TempFolder& folder) {
         folder.Track("out.rec");
         return "--yes --play " + folder.Write("moving.rec", MovingRecording(300)) +
                " --record out.rec " + WriteArmFigure(folder);
       },
       2, 1, {"Karvel: the recording \"out.rec\" stopped at step *: File too large"},
       [](TempFolder& folder) {
         const std::string text = ReadFile(folder.path + "/out.rec");
         EXPECT_LE(text.size(), 1024u);
         EXPECT_EQ(text.find("\nend\n"), std::string::npos) << "a cut recording names its end";
       }},
      {"--record names the figure file",
       [](TempFolder& folder) { return "--yes --record figure.xml " + WriteArmFigure(folder); },
       0, 2, {"karvel: --record \"figure.xml\" is the figure file: refused"},
       [](TempFolder& folder) {
         EXPECT_EQ(ReadFile(folder.path + "/figure.xml").rfind("<root source=", 0), 0u);
       }},
      {"--record names the figure's OBJ file through another name",
       [](TempFolder& folder) {
         const std::string figure = WriteArmFigure(folder);
         EXPECT_EQ(link((folder.path + "/parts.obj").c_str(), folder.Track("alias.obj").c_str()), 0);
         return "--yes --record alias.obj " + figure;
       },
       0, 2, {"karvel: --record \"alias.obj\" is the figure's OBJ file: refused"},
       [](TempFolder& folder) {
         EXPECT_EQ(ReadFile(folder.path + "/parts.obj").rfind("o body\n", 0), 0u);
       }},
      {"--record names the --play file",
       [](TempFolder& folder) {
         return "--yes --play " + folder.Write("quiet.rec", kQuiet) + " --record quiet.rec " +
                WriteArmFigure(folder);
       },
       0, 2, {"karvel: --record \"quiet.rec\" is the --play file: refused"},
       [](TempFolder& folder) { EXPECT_EQ(ReadFile(folder.path + "/quiet.rec"), kQuiet); }},
      {"CTRL+S beyond a file-size limit",
       [](TempFolder& folder) {
         folder.Write("figure.pose", "old\n");
         // Thirty parts: some 2 KB of pose, beyond the limit of 1 KB.
         std::string body;
         ObjBuilder obj;
         for (int i = 0; i < 30; ++i) {
           const std::string name = "part_with_a_long_name_" + std::to_string(i);
           obj.Box(name, {float(i), 0, 0}, {float(i) + 0.5f, 1, 1});
           body += "<model name=\"" + name + "\">";
         }
         for (int i = 0; i < 30; ++i) body += "</model>";
         folder.Write("parts.obj", obj.text);
         const std::string figure = folder.Write("figure.xml", "<root source=\"parts.obj\">" + body + "</root>");
         return "--yes --play " + folder.Write("save.rec", kSave) + " " + figure;
       },
       2, 0, {"Karvel: pose file \"{dir}/figure.pose\" not written: can't write: File too large"},
       [](TempFolder& folder) {
         EXPECT_EQ(ReadFile(folder.path + "/figure.pose"), "old\n");
         for (const std::string& name : folder.Names()) {
           EXPECT_EQ(name.rfind("figure.pose.", 0), std::string::npos) << "left behind: " << name;
         }
       }},
      {"F12 and F11 beyond a file-size limit",
       [](TempFolder& folder) {
         return "--yes --play " + folder.Write("keys.rec", kExports) + " " + WriteArmFigure(folder);
       },
       2, 0,
       {"Karvel: the image \"karvel-*.png\" was not written: can't write: File too large",
        "Karvel: the pose export was not written: \"view.png\": can't write: File too large; "
        "nothing of it was left in \".\""},
       [](TempFolder& folder) {
         std::vector<std::string> names = folder.Names();
         std::sort(names.begin(), names.end());
         EXPECT_EQ(names, (std::vector<std::string>{"figure.xml", "keys.rec", "parts.obj"}))
             << "a cut picture or export was left";
       }},
      {"--pose whose products overflow",
       [](TempFolder& folder) {
         const std::string pose = folder.Write(
             "over.pose", "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 3e38 0 0 1 body\n"
                          "node 1 0 0 0 0 1 0 0 0 0 1 0 3e38 0 0 1 ball\nend\n");
         return "--yes --print-pose --play " + folder.Write("quiet.rec", kQuiet) + " --pose " +
                pose + " " + WriteArmFigure(folder);
       },
       0, 1,
       {"Karvel: pose file \"{dir}/over.pose\" not read: the pose puts \"ball\" out of range: "
        "its world matrix would not be finite",
        "pose body 1 0 0 0 0 1 0 0 0 0 1 0 0 0 -3 1"}},
      {"CTRL+S with a 250-character figure name",
       [](TempFolder& folder) {
         WriteArmFigure(folder);
         const std::string name = std::string(246, 'f') + ".xml";
         folder.Track(std::string(246, 'f') + ".pose");
         const std::string figure = folder.Write(name, ReadFile(folder.path + "/figure.xml"));
         return "--yes --play " + folder.Write("save.rec", kSave) + " " + figure;
       },
       0, 0, {"pose written to \"{dir}/" + std::string(246, 'f') + ".pose\""},
       [](TempFolder& folder) {
         EXPECT_EQ(ReadFile(folder.path + "/" + std::string(246, 'f') + ".pose").rfind("karvel-pose 1\n", 0), 0u);
       }},
  };
}

std::string Expand(std::string line, const std::string& dir) {
  for (size_t at; (at = line.find("{dir}")) != std::string::npos;) line.replace(at, 5, dir);
  return line;
}

// Whether some line of output is wanted; a '*' in wanted stands for any text.
bool HasLine(const std::string& output, const std::string& wanted) {
  const size_t star = wanted.find('*');
  const std::string head = wanted.substr(0, star);
  const std::string tail = star == std::string::npos ? "" : wanted.substr(star + 1);
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (star == std::string::npos ? line == wanted
                                  : line.size() >= head.size() + tail.size() &&
                                        line.rfind(head, 0) == 0 &&
                                        line.compare(line.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
  }
  return false;
}

TEST(Faults, EachEndsWithItsStatusAndMessage) {
  for (const Fault& row : Rows()) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    const std::string arguments = row.prepare(folder);
    // Output goes through a pipe, which no file-size limit reaches; 60 s is far beyond any
    // row's run, so a row that takes it has hung.
    std::string limit = row.fileSizeBlocks > 0 ? "ulimit -f " + std::to_string(row.fileSizeBlocks) + "; " : "";
    // In the sanitizer build the rows check statuses and messages, not leaks (the unit tests
    // do): LeakSanitizer's exit check of a windowed run crashed in its own tracer thread here
    // when the CPU affinity was narrowed (taskset).
    const std::string command = "cd '" + folder.path + "' && ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" " +
                                "timeout -k 5 60 sh -c '" + limit +
                                "exec \"$0\" \"$@\"' '" + KARVEL_BINARY + "' " + arguments + " 2>&1";
    std::string output;
    const int status = RunCommand(command, &output);
    EXPECT_NE(status, 124) << "karvel did not end within 60 s";
    EXPECT_EQ(status, row.status) << output.substr(0, 3000);
    for (const std::string& wanted : row.lines) {
      EXPECT_TRUE(HasLine(output, Expand(wanted, folder.path))) << wanted << "\n" << output.substr(0, 3000);
    }
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output.substr(0, 3000);
    if (row.after) row.after(folder);
  }
}

}  // namespace
