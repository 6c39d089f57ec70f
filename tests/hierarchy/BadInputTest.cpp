// Bad figure and OBJ files, each loaded twice: by the loader directly and by `karvel --info`
// (KARVEL_BINARY). Every row names lines that must appear in the log (boxes as "ERROR: ..."),
// the exit status of --info and the first line of the tree; nothing may crash or hang.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hierarchy/FigureInfo.h"
#include "hierarchy/XMLHierarchy.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"

namespace {

// Boxes a and b, their pivots (1, 1, 1) and (5, 1, 1).
std::string PartsObj() {
  // The face lines in Rows() depend on what Box writes here: the two boxes take up vertices 1 to
  // 16 and normals 1 to 12, so a mesh appended after this text starts at vertex 17 and normal 13.
  ObjBuilder obj;
  obj.Box("a", {0, 0, 0}, {2, 2, 2});
  obj.Box("b", {4, 0, 0}, {6, 2, 2});
  return obj.text;
}

std::string Figure(const std::string& body, const std::string& source = "parts.obj") {
  return "<root source=\"" + source + "\">\n" + body + "</root>\n";
}

// Builds little-endian UTF-16 by putting a zero byte after each character, which is correct for
// ASCII input only.
std::string Utf16WithMark(const std::string& ascii) {
  std::string out = "\xFF\xFE";
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

// Three corners per triangle, 500,000 triangles in a strip: 2,000,000 lines after box a.
std::string TwoMillionLines() {
  std::string text = PartsObj() + "o big\n";
  // A group of four lines takes at most 53 bytes (three v lines of 14 and an f line of 11), so
  // 500,000 groups need about 26.5 MB and fit in the reserve without regrowth.
  text.reserve(text.size() + 40u * 1000 * 1000);
  char line[64];
  for (int k = 0; k < 500000; ++k) {
    // Negative indices count back from the latest vertex, so one fixed f line picks the three
    // corners just written. Neighbouring triangles repeat corners: the 1,500,000 v lines hold
    // 500,001 distinct points at y 0 and 500,000 at y 1, which gives the 1000001 vertices in the
    // expected tree.
    std::snprintf(line, sizeof line, "v %d 0 10\nv %d 0 10\nv %d 1 10\nf -3 -2 -1\n", k, k + 1, k);
    text += line;
  }
  return text;
}

// One row drives both tests, so its expectations must hold for the loader's log and for the
// printed output of --info alike.
struct BadInput {
  const char* name;
  std::function<void(TempFolder&)> write;  // writes figure.xml and what it names
  const char* figure;                      // the file loaded, in the folder
  // The loader test uses it too: nonzero means that at least one error must be logged or shown in
  // a box, zero that there is none.
  int status;                              // of --info
  // Whole lines ("{dir}" is the folder); a line ending in '*' need only begin so.
  std::vector<std::string> lines;
  // The loader test compares it with the start of the description, while the --info test looks for
  // it anywhere in the output, so later lines of the tree may be left out.
  std::string tree;  // the first lines of the tree
};

// The tree when a is the only model left. With no child to point away from, direction and length
// stay 0.
const std::string kA =
    "model a pivot 1 1 1 direction 0 0 0 length 0 vertices 24 triangles 12 collision yes\n";

std::vector<BadInput> Rows() {
  // Makes the writer for rows that differ only in the figure text. The text is captured by value
  // because the writer runs after Rows() has returned.
  auto figureOnly = [](std::string text) {
    return [text](TempFolder& folder) {
      folder.Write("parts.obj", PartsObj());
      folder.Write("figure.xml", text);
    };
  };
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<model name=\"p" + std::to_string(i) + "\">\n";
  for (int i = 0; i < 5000; ++i) deep += "</model>";
  deep += "\n";
  const std::string longName(10000, 'n');
  // Expected directions run from the child's pivot to the parent's, normalized, with length as the
  // distance. For a at (1, 1, 1) and b at (5, 1, 1) the difference is (-4, 0, 0), hence direction
  // -1 0 0 and length 4.
  return {
      {"missing figure file", [](TempFolder&) {}, "missing.xml", 1,
       {"Error: can't open \"{dir}/missing.xml\"!"}, "empty figure\n"},
      {"empty file", figureOnly(""), "figure.xml", 1, {"Error at line 1:no element found"},
       "empty figure\n"},
      {"binary garbage", figureOnly(std::string("\x00\x01\x02\xff\xfe\x80garbage\x00", 13)),
       "figure.xml", 1, {"Error at line 1:not well-formed (invalid token)"}, "empty figure\n"},
      {"UTF-16 with its mark is read", figureOnly(Utf16WithMark(Figure("<model name=\"a\"/>\n"))),
       "figure.xml", 0, {"Setup hierarchy..."}, kA},
      {"UTF-8 with a byte-order mark loads",
       figureOnly("\xEF\xBB\xBF" + Figure("<model name=\"a\"/>\n")), "figure.xml", 0,
       {"Setup hierarchy..."}, kA},
      {"malformed at the start", figureOnly("<<root source=\"parts.obj\"><model name=\"a\"/></root>"),
       "figure.xml", 1, {"Error at line 1:not well-formed (invalid token)"}, "empty figure\n"},
      {"malformed in the middle",
       figureOnly(Figure("<model name=\"a\">\n<model name=\"b\"/ \n</model>\n")), "figure.xml", 1,
       {"Error at line 3:not well-formed (invalid token)"}, "empty figure\n"},
      {"malformed at the end", figureOnly("<root source=\"parts.obj\">\n<model name=\"a\"/>\n</root"),
       "figure.xml", 1, {"Error at line 3:unclosed token"}, "empty figure\n"},
      {"unknown elements around valid ones",
       figureOnly(Figure("<wrapper>\n<model name=\"a\">\n<extra/>\n<model name=\"b\"/>\n</model>\n"
                         "</wrapper>\n<trailer/>\n")),
       "figure.xml", 1,
       {"Error at line 2: unknowd tag \"wrapper\"!", "Error at line 4: unknowd tag \"extra\"!",
        "Error at line 8: unknowd tag \"trailer\"!", "Setup hierarchy..."},
       "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"},
      {"5000 nested models",
       [deep](TempFolder& folder) {
         ObjBuilder obj;
         // Meshes are needed only for the 1000 levels that are kept, p0 to p999. Box i starts at z
         // = i and is 0.5 high, so neighbouring pivots lie exactly 1 apart.
         for (int i = 0; i < 1000; ++i) {
           obj.Box("p" + std::to_string(i), {0, 0, float(i)}, {1, 1, float(i) + 0.5f});
         }
         folder.Write("parts.obj", obj.text);
         folder.Write("figure.xml", Figure(deep));
       },
       "figure.xml", 1,
       {"Error at line 1002: model nested deeper than 1000 levels, skipped with its content!",
        "Setup hierarchy..."},
       "model p0 pivot 0.5 0.5 0.25 direction 0 0 -1 length 1 vertices 24 triangles 12 "
       "collision yes\n"},
      {"a 10,000-character name",
       figureOnly(Figure("<model name=\"a\">\n<model name=\"" + longName + "\"/>\n</model>\n")),
       "figure.xml", 1,
       {"ERROR: model \"nnnnnnnnnnnnnnnnnnnn*", "Error at line 3: model \"nnnnnnnnnnnnnnnnnnnn*",
        "Setup hierarchy..."},
       kA},
      {"1e40, -1e40, nan and inf in v and vn",
       [](TempFolder& folder) {
         // Four bad numbers in the v lines and three in the vn line make the 7 of the message.
         // Read as 0, they leave the corners (0, 0, 0), (0, 1, 2) and (0, 5, 0), centred on (0,
         // 2.5, 1). The loader turns file coordinates (x, y, z) into (x, -z, y), hence the pivot 0
         // -1 2.5.
         folder.Write("nums.obj", PartsObj() + "o z\nv 1e40 -1e40 nan\nv inf 1 2\nv 0 5 0\n"
                                                "vn nan inf -1e40\nf 17//13 18//13 19//13\n");
         folder.Write("figure.xml", Figure("<model name=\"a\"><model name=\"z\"/></model>\n",
                                           "nums.obj"));
       },
       "figure.xml", 1,
       {"Error: 7 numbers in \"{dir}/nums.obj\" are out of range or not finite, read as 0",
        "Setup hierarchy..."},
       "model a pivot 1 1 1 direction 0.371391 0.742781 -0.557086 length 2.69258 vertices 24 "
       "triangles 12 collision yes\n"
       "  model z pivot 0 -1 2.5 direction 0 0 0 length 0 vertices 3 triangles 1 collision yes\n"},
      {"1e40, -1e40, nan and inf in direction",
       figureOnly(Figure("<model name=\"a\"><direction x=\"1e40\"/>\n<model name=\"b\">"
                         "<direction y=\"-1e40\"/>\n<group><groupmember name=\"b\"/></group>\n"
                         "<direction z=\"nan\"/>\n<direction X=\"inf\"/>\n</model></model>\n")),
       "figure.xml", 1,
       {"Error at line 2: direction not finite, the axis stays undefined!",
        "Error at line 3: direction not finite, the axis stays undefined!",
        "Error at line 5: direction not finite, the axis stays undefined!",
        "Error at line 6: direction not finite, the axis stays undefined!", "Setup hierarchy..."},
       "model a pivot 1 1 1 direction -1 0 0 length 4 vertices 24 triangles 12 collision yes\n"},
      {"face indices 0, negative past the start and past the end",
       [](TempFolder& folder) {
         // Vertices 17 to 19 are the three written here, and each face has one index that matches
         // no vertex. The expected tree counts such a corner as a point at the origin: it is the
         // fourth vertex and stretches x to 0..10, which puts the pivot at 5 -1 1. No error is
         // expected for it.
         folder.Write("parts.obj", PartsObj() + "o z\nv 10 0 0\nv 10 2 0\nv 10 0 2\n"
                                                 "f 0 17 18\nf -99 18 19\nf 17 19 99\n");
         folder.Write("figure.xml", Figure("<model name=\"a\"><model name=\"z\"/></model>\n"));
       },
       "figure.xml", 0, {"Setup hierarchy..."},
       "model a pivot 1 1 1 direction -0.894427 0.447214 0 length 4.47214 vertices 24 "
       "triangles 12 collision yes\n"
       "  model z pivot 5 -1 1 direction 0 0 0 length 0 vertices 4 triangles 3 collision yes\n"},
      {"a 2-million-line OBJ file",
       [](TempFolder& folder) {
         folder.Write("parts.obj", TwoMillionLines());
         folder.Write("figure.xml", Figure("<model name=\"a\"><model name=\"big\"/></model>\n"));
       },
       "figure.xml", 0, {"Parsing obj: \"big\"...", "Setup hierarchy..."},
       "model a pivot 1 1 1 direction -1 4.40002e-05 2.00001e-06 length 249999 vertices 24 "
       "triangles 12 collision yes\n"
       "  model big pivot 250000 -10 0.5 direction 0 0 0 length 0 vertices 1000001 triangles "
       "500000 collision yes\n"},
      {"an OBJ path that is a folder", figureOnly(Figure("<model name=\"a\"/>\n", ".")),
       "figure.xml", 1,
       {"Error: \"{dir}/.\" is not a regular file!", "ERROR: model \"a\" not found!",
        "Error at line 2: model \"a\" has no mesh, dropped with its subtree!"},
       "empty figure\n"},
      {"a source that names the figure file itself",
       figureOnly(Figure("<model name=\"a\"/>\n", "figure.xml")), "figure.xml", 1,
       {"Parsing \"{dir}/figure.xml\"...", "ERROR: model \"a\" not found!"}, "empty figure\n"},
  };
}

// Replaces the first "{dir}" only, so an expected line may name the folder once. The 5 is the
// length of that placeholder.
std::string Expand(std::string line, const std::string& dir) {
  size_t at = line.find("{dir}");
  if (at != std::string::npos) line.replace(at, 5, dir);
  return line;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& wanted) {
  const bool prefix = !wanted.empty() && wanted.back() == '*';
  const std::string text = prefix ? wanted.substr(0, wanted.size() - 1) : wanted;
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test that doesn't scan the rest.
    if (prefix ? line.rfind(text, 0) == 0 : line == text) return true;
  }
  return false;
}

// A newline at the end of the text adds no empty last line, and a last line without a newline is
// still kept: "a\nb" and "a\nb\n" both give a and b.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Runs karvel --info on path; returns its exit status (-1 when it did not exit normally).
int RunInfo(const std::string& path, std::string* output) {
  // Error output is merged into standard output, so messages are found whichever stream they went
  // to. The quotes keep paths with spaces in one piece.
  std::string command = std::string("'") + KARVEL_BINARY + "' --info '" + path + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output->append(buffer, got);
  // Waits for the command to end, so it comes after the pipe has been read to its end; closing
  // earlier could cut off a process that is still writing.
  int status = pclose(pipe);
  // A crash can't pass for an expected result: the rows use 0 and 1, while death by a signal gives
  // -1 here, or a status above 128 when the shell reports it.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BadInput, LoaderLogsEachAndKeepsWhatIsValid) {
  for (const BadInput& row : Rows()) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    row.write(folder);
    const std::string path = folder.path + "/" + row.figure;
    // Must exist before the figure is constructed, because loading happens in that constructor and
    // its boxes are gathered here.
    ErrorBoxCapture boxes;
    LoggedFigure figure(path.c_str());
    std::vector<std::string> lines = figure.progress.Lines();
    // Boxes don't reach the progress log, so they are added in the form --info prints them, and
    // one list of expected lines serves both tests.
    for (const std::string& text : boxes.texts) lines.push_back("ERROR: " + text);
    for (const std::string& wanted : row.lines) {
      EXPECT_TRUE(HasLine(lines, Expand(wanted, folder.path))) << wanted;
    }
    // Log lines and boxes are formatted with a bound.
    for (const std::string& line : figure.progress.Lines()) EXPECT_LE(line.size(), 1024u);
    for (const std::string& text : boxes.texts) EXPECT_LE(text.size(), 1024u);
    EXPECT_EQ(DescribeFigure(figure.description).substr(0, row.tree.size()), row.tree);
    // Ties the two tests together: an error in the log or in a box must occur exactly in the rows
    // where --info is to exit with a nonzero status.
    EXPECT_EQ(figure.ErrorLogged() || !boxes.texts.empty(), row.status != 0);
  }
}

TEST(BadInput, InfoReportsEachWithItsStatus) {
  for (const BadInput& row : Rows()) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    row.write(folder);
    std::string output;
    // A wrong status doesn't end the row, so the output is still compared and a failure shows what
    // was printed.
    EXPECT_EQ(RunInfo(folder.path + "/" + row.figure, &output), row.status);
    std::vector<std::string> lines = SplitLines(output);
    for (const std::string& wanted : row.lines) {
      EXPECT_TRUE(HasLine(lines, Expand(wanted, folder.path))) << wanted;
    }
    EXPECT_NE(output.find(row.tree), std::string::npos) << output.substr(0, 2000);
    // Reports from sanitizer builds carry this word in the tool's name, such as AddressSanitizer,
    // so a memory error fails the row even if status and tree are as expected.
    EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output.substr(0, 4000);
  }
}

}  // namespace
