// Command-line parsing.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"

namespace {
// The command line "karvel ARGS...".
CommandLineAction Parse(const std::vector<const char*>& args, Options* options,
                        std::string* error) {
  // ParseCommandLine is given the program name first, as main gets it. No null pointer follows the
  // last argument here, so the count is the only end of the array.
  std::vector<const char*> argv{"karvel"};
  argv.insert(argv.end(), args.begin(), args.end());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error);
}

// One command line and its outcome. The expected options are compared only when the action is not
// kError.
struct ParseCase {
  const char* name;
  std::vector<const char*> args;
  CommandLineAction action;
  Options expected;
};

// Sets the five fields that the table test compares; the others keep the defaults of Options.
Options With(const char* figure, bool yes, int frames, const char* screenshot, bool info) {
  Options options;
  options.figurePath = figure;
  options.yes = yes;
  options.frames = frames;
  options.screenshot = screenshot;
  options.info = info;
  return options;
}
}  // namespace

TEST(Options, ParsesTheCommandLine) {
  using A = CommandLineAction;
  // A fresh Options is the expected result where the arguments set nothing, so those rows follow
  // the defaults wherever Options changes them.
  const Options defaults;
  // The full row puts the figure between options, so its position must not matter. In the help row
  // the --yes read before --help stays set. A number must take up its whole argument, so both "x3"
  // and "3x" fail, and the twenty-digit one is beyond even 64 bits.
  const ParseCase cases[] = {
      {"nothing: the default figure", {}, A::kRun, defaults},
      {"a figure and every option",
       {"--yes", "--frames", "3", "--screenshot", "out.png", "fig.xml", "--info"},
       A::kRun,
       With("fig.xml", true, 3, "out.png", true)},
      {"help wins", {"--yes", "--help"}, A::kHelp, With("Karvel.xml", true, 0, "", false)},
      {"version", {"--version"}, A::kVersion, defaults},
      {"unknown option", {"--fast"}, A::kError, defaults},
      {"frames without a number", {"--frames"}, A::kError, defaults},
      {"frames not a number", {"--frames", "x3"}, A::kError, defaults},
      {"frames with trailing text", {"--frames", "3x"}, A::kError, defaults},
      {"zero frames", {"--frames", "0"}, A::kError, defaults},
      {"negative frames", {"--frames", "-2"}, A::kError, defaults},
      {"frames out of range", {"--frames", "99999999999999999999"}, A::kError, defaults},
      {"screenshot without a file", {"--screenshot"}, A::kError, defaults},
      {"two figures", {"a.xml", "b.xml"}, A::kError, With("a.xml", false, 0, "", false)},
      {"record without a file", {"--record"}, A::kError, defaults},
      {"play without a file", {"--play"}, A::kError, defaults},
      {"pose without a file", {"--pose"}, A::kError, defaults},
      {"pose with an empty file name", {"--pose", ""}, A::kError, defaults},
      {"a lone dash is a file name", {"-"}, A::kRun, With("-", false, 0, "", false)},
  };
  for (const ParseCase& row : cases) {
    SCOPED_TRACE(row.name);
    // New for each row, so that no value or error text carries over from the row before.
    Options options;
    std::string error;
    EXPECT_EQ(Parse(row.args, &options, &error), row.action);
    // Holds both ways: a refused line must give a text, and run, help and version must leave it
    // empty.
    EXPECT_EQ(error.empty(), row.action != A::kError);
    // What a refused line leaves in options is not part of the contract tested here.
    if (row.action == A::kError) continue;
    EXPECT_EQ(options.figurePath, row.expected.figurePath);
    EXPECT_EQ(options.yes, row.expected.yes);
    EXPECT_EQ(options.frames, row.expected.frames);
    EXPECT_EQ(options.screenshot, row.expected.screenshot);
    EXPECT_EQ(options.info, row.expected.info);
  }
}

// Playing and recording may be asked for in one run, and the figure may come after all the
// options.
TEST(Options, ParsesRecordPlayAndPrintPose) {
  const char* argv[] = {"karvel",  "--play", "in.rec", "--print-pose",
                        "--record", "out.rec", "fig.xml"};
  Options options;
  std::string error;
  // The count includes the program name. An ASSERT ends the test here, since the fields below mean
  // nothing after a failed parse.
  ASSERT_EQ(ParseCommandLine(7, argv, &options, &error), CommandLineAction::kRun) << error;
  EXPECT_EQ(options.play, "in.rec");
  EXPECT_EQ(options.record, "out.rec");
  EXPECT_TRUE(options.printPose);
  EXPECT_EQ(options.figurePath, "fig.xml");
  Options none;
  EXPECT_TRUE(none.play.empty() && none.record.empty() && !none.printPose);
}

// The argument after --pose is taken as its value. Were it not, "figure.pose" and "fig.xml" would
// count as two figures and the line would be refused.
TEST(Options, ParsesPose) {
  const char* argv[] = {"karvel", "--pose", "figure.pose", "fig.xml"};
  Options options;
  std::string error;
  ASSERT_EQ(ParseCommandLine(4, argv, &options, &error), CommandLineAction::kRun) << error;
  EXPECT_EQ(options.posePath, "figure.pose");
  EXPECT_EQ(options.figurePath, "fig.xml");
  EXPECT_TRUE(Options().posePath.empty());
}

TEST(Options, ParsesReference) {
  const char* argv[] = {"karvel", "--reference", "photo.jpg", "fig.xml"};
  Options options;
  std::string error;
  ASSERT_EQ(ParseCommandLine(4, argv, &options, &error), CommandLineAction::kRun) << error;
  EXPECT_EQ(options.referencePath, "photo.jpg");
  EXPECT_EQ(options.figurePath, "fig.xml");
  // The option is the last argument, so the parser must check the count before it reads a value.
  const char* bare[] = {"karvel", "--reference"};
  EXPECT_EQ(ParseCommandLine(2, bare, &options, &error), CommandLineAction::kError);
  EXPECT_EQ(error, "--reference needs a file name");
}

TEST(Options, HelpListsThePosingKeys) {
  std::string usage = UsageText();
  // The blanks around M and 5 are part of the search: without them the letter or digit would also
  // be found inside other words and numbers of the text.
  for (const char* key : {"CTRL+Z", "CTRL+Y", "CTRL+SHIFT+Z", "CTRL+S", "CTRL+L", "SHIFT+R",
                          "  M ", "1, 3, 7", "  5 ", "F11", "F12", "--pose FILE", "Tab", "--reference FILE"}) {
    EXPECT_NE(usage.find(key), std::string::npos) << key;
  }
}

TEST(Options, HelpListsOnlyWorkingOptions) {
  std::string usage = UsageText();
  // Options that take a value are searched for together with its placeholder, so the help must
  // show both side by side.
  for (const char* option :
       {"--yes", "--frames N", "--screenshot FILE", "--info", "--record FILE", "--play FILE",
        "--print-pose", "--samples N", "--fixed-pipeline", "--export DIR", "--size WxH", "--help",
        "--version"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(Options, ParsesSamplesAndFixedPipeline) {
  struct Row {
    const char* name;
    std::vector<const char*> args;
    CommandLineAction action;
    // -1 means that no limit was given, which differs from 0, the request for no multisampling.
    int samples;
    bool fixed;
  };
  using A = CommandLineAction;
  // Accepted counts are 0, 2, 4, 8 and 16. The default -1 can't be asked for on the command line,
  // and 1 is refused although it is a power of two.
  const Row rows[] = {
      {"defaults: the tries, shaders where offered", {}, A::kRun, -1, false},
      {"no multisampling", {"--samples", "0"}, A::kRun, 0, false},
      {"at most four", {"--samples", "4", "--fixed-pipeline"}, A::kRun, 4, true},
      {"sixteen", {"--samples", "16"}, A::kRun, 16, false},
      {"one sample is not a count to ask for", {"--samples", "1"}, A::kError, -1, false},
      {"not a power of two", {"--samples", "3"}, A::kError, -1, false},
      {"too many", {"--samples", "32"}, A::kError, -1, false},
      {"trailing text", {"--samples", "4x"}, A::kError, -1, false},
      {"negative", {"--samples", "-1"}, A::kError, -1, false},
      {"missing number", {"--samples"}, A::kError, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Options options;
    std::string error;
    EXPECT_EQ(Parse(row.args, &options, &error), row.action);
    if (row.action == A::kError) {
      // Only the option's name is looked for here; the full wording is compared in
      // ErrorTextsNameTheOptionAndWhatItNeeds.
      EXPECT_NE(error.find("--samples"), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(options.samples, row.samples);
    EXPECT_EQ(options.fixedPipeline, row.fixed);
  }
}

TEST(Options, ParsesExportAndSize) {
  struct Row {
    const char* name;
    std::vector<const char*> args;
    CommandLineAction action;
    const char* exportDir;
    int width, height;
    const char* errorNames;  // the option the error names
  };
  using A = CommandLineAction;
  // Each side runs from 1 to 8192, so 8192X1 passes and 8193x100 fails. Signs and blanks are
  // refused too, which a plain strtol would let through. A width and height of 0 mean that no size
  // was given. With --every-pose ahead of --export the line is accepted, so whether an export was
  // asked for can be judged only once all arguments are read.
  const Row rows[] = {
      {"export into a folder", {"--export", "out"}, A::kRun, "out", 0, 0, ""},
      {"with a size", {"--size", "640x480", "--export", "a/b"}, A::kRun, "a/b", 640, 480, ""},
      {"capital X, the largest side", {"--size", "8192X1"}, A::kRun, "", 8192, 1, ""},
      {"no folder", {"--export"}, A::kError, "", 0, 0, "--export"},
      {"empty folder", {"--export", ""}, A::kError, "", 0, 0, "--export"},
      {"no size", {"--size"}, A::kError, "", 0, 0, "--size"},
      {"one side", {"--size", "640"}, A::kError, "", 0, 0, "--size"},
      {"zero", {"--size", "0x480"}, A::kError, "", 0, 0, "--size"},
      {"too large", {"--size", "8193x100"}, A::kError, "", 0, 0, "--size"},
      {"huge", {"--size", "99999999999x1"}, A::kError, "", 0, 0, "--size"},
      {"signs and spaces", {"--size", "+640x 480"}, A::kError, "", 0, 0, "--size"},
      {"trailing text", {"--size", "640x480px"}, A::kError, "", 0, 0, "--size"},
      {"every pose", {"--every-pose", "--export", "out"}, A::kRun, "out", 0, 0, ""},
      {"every pose needs an export", {"--every-pose"}, A::kError, "", 0, 0, "--export"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Options options;
    std::string error;
    EXPECT_EQ(Parse(row.args, &options, &error), row.action);
    if (row.action == A::kError) {
      EXPECT_NE(error.find(row.errorNames), std::string::npos) << error;
      continue;
    }
    EXPECT_EQ(options.exportDir, row.exportDir);
    EXPECT_EQ(options.exportWidth, row.width);
    EXPECT_EQ(options.exportHeight, row.height);
    // An export shows no boxes: it answers for the user.
    EXPECT_EQ(options.yes, !options.exportDir.empty());
  }
}

// Compares whole messages, so a change of wording in the parser needs the same change here.
TEST(Options, ErrorTextsNameTheOptionAndWhatItNeeds) {
  struct Row {
    std::vector<const char*> args;
    const char* error;
  };
  // A missing number and a bad one have different texts, and the bad one is quoted as typed, even
  // when empty. For file names, missing and empty share one text. "--yes=1" is quoted whole,
  // because a value joined with = is not split off. In the last row "p" belongs to --pose, so only
  // a.xml and b.glb count as figures, named in the order given.
  const Row rows[] = {
      {{"--frames"}, "--frames needs a number"},
      {{"--frames", "0"}, "--frames needs a whole number of at least 1, not \"0\""},
      {{"--frames", ""}, "--frames needs a whole number of at least 1, not \"\""},
      {{"--screenshot"}, "--screenshot needs a file name"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--play"}, "--play needs a file name"},
      {{"--pose"}, "--pose needs a file name"},
      {{"--reference", ""}, "--reference needs a file name"},
      {{"--export"}, "--export needs a folder name"},
      {{"--samples"}, "--samples needs a number"},
      {{"--samples", "3"}, "--samples needs 0, 2, 4, 8 or 16, not \"3\""},
      {{"--size"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "9x0"}, "--size needs WIDTHxHEIGHT, each 1 to 8192, not \"9x0\""},
      {{"--every-pose"}, "--every-pose needs --export DIR"},
      {{"-x"}, "unknown option \"-x\""},
      {{"--yes=1"}, "unknown option \"--yes=1\""},
      {{"a.xml", "--pose", "p", "b.glb"}, "more than one figure file: \"a.xml\" and \"b.glb\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.error);
    Options options;
    std::string error;
    EXPECT_EQ(Parse(row.args, &options, &error), CommandLineAction::kError);
    EXPECT_EQ(error, row.error);
  }
}

// The whole --help text, as the fixture holds it byte for byte.
TEST(Options, HelpTextIsTheFixture) {
  const std::string path = std::string(KARVEL_SOURCE_DIR) + "/tests/app/fixtures/help.txt";
  // Binary mode keeps the C library from translating line ends, which would hide a difference in
  // bytes.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr) << path;
  std::string expected;
  char buffer[4096];
  // The buffer has no terminating NUL, so each block is appended with the count that was read. A
  // count of 0 ends the loop; a text longer than 4096 bytes takes several rounds.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) expected.append(buffer, n);
  std::fclose(file);
  EXPECT_EQ(UsageText(), expected);
}
