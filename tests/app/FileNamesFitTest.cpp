// Every file and folder made from a figure's name fits the file system's name limit, for
// figure file names of every length the file system takes: CTRL+S's pose file, the pose
// library with a named pose and its thumbnail, F11's export folder and --every-pose's; F12's
// fixed name is only checked. Cuts keep whole UTF-8 characters and the ending.
#include <gtest/gtest.h>
#include <ftw.h>
#include <sys/stat.h>

#include <cctype>
#include <ctime>
#include <string>

#include "app/ImageExport.h"
#include "export/ExportFolder.h"
#include "platform/FileNameFit.h"
#include "platform/RegularFile.h"
#include "posefile/PoseLibrary.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"

namespace {
// "é" is two bytes: names of both parities put some cuts inside a character.
const std::string kTwoBytes = "\xC3\xA9";

// A figure file name of exactly length bytes: "a" when the length is odd, then "é"s, then
// ".xml" when there is room for a stem.
std::string FigureName(size_t length) {
  const size_t stem = length > 4 ? length - 4 : length;
  std::string name(stem % 2, 'a');
  while (name.size() < stem) name += kTwoBytes;
  return length > 4 ? name + ".xml" : name;
}

bool IsWholeUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// Removes what a row made below folder, all but the parts file the figures share (the
// TempFolder removes only its own files).
void RemoveBelow(const std::string& folder) {
  nftw(
      folder.c_str(),
      [](const char* path, const struct stat*, int, FTW* at) {
        if (at->level > 0 && std::string(path + at->base) != "parts.obj") std::remove(path);
        return 0;
      },
      16, FTW_DEPTH | FTW_PHYS);
}

// Whether name ends in "-YYYYMMDD-HHMMSS".
bool EndsWithStamp(const std::string& name) {
  if (name.size() < 16) return false;
  const std::string stamp = name.substr(name.size() - 16);
  for (size_t i = 0; i < stamp.size(); ++i) {
    const bool dash = i == 0 || i == 9;
    if (dash ? stamp[i] != '-' : !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
  }
  return true;
}

// What a name made from stem with ending must look like: whole characters, within the limit,
// the ending kept, and the stem cut only when the whole would not fit.
void ExpectFitted(const std::string& name, const std::string& stem, const std::string& ending,
                  size_t longest) {
  EXPECT_LE(name.size(), longest) << name;
  EXPECT_TRUE(IsWholeUtf8(name)) << name;
  ASSERT_GE(name.size(), ending.size()) << name;
  EXPECT_EQ(name.substr(name.size() - ending.size()), ending) << name;
  const std::string kept = name.substr(0, name.size() - ending.size());
  EXPECT_EQ(stem.compare(0, kept.size(), kept), 0) << name;
  if (stem.size() + ending.size() <= longest) {
    EXPECT_EQ(kept, stem) << name;
  }
}
}  // namespace

TEST(FileNamesFit, EveryFigureNameLengthGivesFilesThatFit) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("body", {-1, -1, 0}, {1, 1, 2});
  folder.Write("parts.obj", obj.text);
  const size_t longest = LongestFileName(folder.path);
  ASSERT_GE(longest, 20u);
  const std::string figureText = "<root source=\"parts.obj\"><model name=\"body\"/></root>\n";
  Thumbnail thumbnail;
  thumbnail.width = 4;
  thumbnail.height = 3;
  thumbnail.rgb.assign(4 * 3 * 3, 200);
  for (size_t length = 1; length <= longest; ++length) {
    SCOPED_TRACE("figure name of " + std::to_string(length) + " bytes");
    const std::string name = FigureName(length);
    ASSERT_EQ(name.size(), length);
    const std::string stem = length > 4 ? name.substr(0, length - 4) : name;
    const std::string figurePath = folder.Write(name, figureText);
    LoggedFigure figure(figurePath.c_str());
    ASSERT_NE(figure.root, nullptr);

    // CTRL+S: "<figure name>.pose" beside the figure file.
    const std::string pose = figure.PosePath();
    ExpectFitted(LastName(pose), stem, ".pose", longest);
    {
      ErrorBoxCapture boxes;
      testing::internal::CaptureStdout();
      EXPECT_TRUE(figure.SavePose(pose));
      testing::internal::GetCapturedStdout();
    }
    EXPECT_TRUE(IsRegularFile(pose)) << pose;

    // The pose library "<figure name>.poses" with a named pose and its thumbnail.
    PoseLibrary library(figure.tool.LibraryFolder());
    ExpectFitted(LastName(library.Folder()), stem, ".poses", longest);
    std::string error;
    EXPECT_TRUE(library.Save("standing", figure.tool.PoseText(), &thumbnail, &error)) << error;
    EXPECT_TRUE(IsRegularFile(library.PosePath("standing")));
    EXPECT_TRUE(IsRegularFile(library.ThumbnailPath("standing")));

    // F11's folder and --every-pose's, "-YYYYMMDD-HHMMSS" kept whole; their temporary names
    // (9 bytes longer) must fit too.
    const std::string base = ExportBaseName(figurePath);
    for (const std::string& exportBase : {base, base + "-poses"}) {
      ExportFolder exportFolder;
      ASSERT_TRUE(exportFolder.Begin(folder.path, exportBase, &error)) << error;
      EXPECT_LE(LastName(exportFolder.Partial()).size(), longest);
      std::string made;
      ASSERT_TRUE(exportFolder.Commit(&made, &error)) << error;
      EXPECT_TRUE(Exists(made)) << made;
      const std::string madeName = LastName(made);
      // The stem as far as it fits, then the whole time stamp.
      ASSERT_TRUE(EndsWithStamp(madeName)) << madeName;
      ExpectFitted(madeName, exportBase, madeName.substr(madeName.size() - 16),
                   longest - kPartialNameBytes);
      // Long bases of both cut to one name: the next would be "-2" within the same second.
      rmdir(made.c_str());
    }
    RemoveBelow(folder.path);
  }
  // F12's images have a fixed name: only checked.
  std::tm local{};
  local.tm_year = 126;
  EXPECT_LE(ImageFileName(local, 999999).size(), longest);
}
