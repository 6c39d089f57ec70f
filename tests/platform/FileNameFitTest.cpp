// The name-fitting rule: stems cut by whole UTF-8 characters so that a name with its ending
// fits a limit, and the limit a folder has.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "platform/FileNameFit.h"
#include "support/FigureFiles.h"

namespace {
// "é" is two bytes.
const std::string kTwoBytes = "\xC3\xA9";
}  // namespace

TEST(FileNameFit, CutsTheStemByWholeCharacters) {
  struct Row {
    const char* name;
    std::string stem;
    std::string ending;
    size_t longest;
    std::string fitted;
  };
  const Row rows[] = {
      {"fits as it is", "Karvel", ".pose", 255, "Karvel.pose"},
      {"exactly the limit", std::string(250, 'k'), ".pose", 255, std::string(250, 'k') + ".pose"},
      {"one byte over", std::string(251, 'k'), ".pose", 255, std::string(250, 'k') + ".pose"},
      {"a cut inside a character", "ab" + kTwoBytes + "cd", ".x", 5, "ab.x"},
      {"a cut after a character", "ab" + kTwoBytes + "cd", ".x", 6, "ab" + kTwoBytes + ".x"},
      {"a three-byte character", "a\xE2\x82\xAC", "-1", 4, "a-1"},
      {"no room for a stem", "stem", "-20261222-142501", 10, "-20261222-142501"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(FitFileName(row.stem, row.ending, row.longest), row.fitted);
  }
}

TEST(FileNameFit, TheLimitOfAFolder) {
  TempFolder folder;
  const size_t longest = LongestFileName(folder.path);
  EXPECT_GE(longest, 14u);  // the least POSIX allows
  // A folder that is not there yet says nothing: the usual limit stands in.
  EXPECT_EQ(LongestFileName(folder.path + "/missing"), static_cast<size_t>(NAME_MAX));
  // A path's last name is fitted to the folder it lies in.
  const std::string fitted = FitPath(folder.path + "/" + std::string(longest, 'n'), ".pose");
  EXPECT_EQ(fitted, folder.path + "/" + std::string(longest - 5, 'n') + ".pose");
}
