// The three lists of keys agree, all made from the one key table: every row that has help
// lines has them on F1's keys page and in --help, and the README's controls table names each
// of its keys.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/Options.h"
#include "platform/KeyBindings.h"

namespace {
// "CTRL + Y, CTRL + SHIFT + Z" -> {"CTRL+Y", "CTRL+SHIFT+Z"}: upper case, no spaces, one
// entry per key a comma or a slash separates; a note in parentheses is left out.
std::set<std::string> Keys(const std::string& text) {
  std::set<std::string> keys;
  std::string key;
  int depth = 0;
  for (char c : text + ",") {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (depth > 0 || c == ')' || c == ' ') continue;
    if (c == ',' || c == '/') {
      if (!key.empty()) keys.insert(key);
      key.clear();
      continue;
    }
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return keys;
}

// The first column of each row of the README's "Controls" table, as keys.
std::set<std::string> ReadmeControlKeys() {
  std::ifstream readme(std::string(KARVEL_SOURCE_DIR) + "/README.md");
  std::set<std::string> keys;
  std::string line;
  bool inSection = false;
  while (std::getline(readme, line)) {
    if (line.rfind("## ", 0) == 0) inSection = line == "## Controls";
    if (!inSection || line.rfind("| ", 0) != 0) continue;
    const size_t end = line.find(" |", 2);
    if (end == std::string::npos) continue;
    for (const std::string& key : Keys(line.substr(2, end - 2))) keys.insert(key);
  }
  return keys;
}
}  // namespace

TEST(KeyHelpAgreement, EveryKeyOfTheTableIsOnTheHelpPageInHelpAndInTheReadme) {
  const std::set<std::string> readme = ReadmeControlKeys();
  ASSERT_GT(readme.size(), 20u) << "the README's controls table was not found";
  const std::string usage = UsageText();
  for (const KeyBinding& binding : kKeyBindings) {
    SCOPED_TRACE(binding.recordingName);
    bool onPage = false, inUsage = false;
    for (const KeyHelpLine& line : binding.overlay) onPage |= line.place >= 0;
    for (const KeyHelpLine& line : binding.usage) {
      if (line.place < 0) continue;
      inUsage = true;
      EXPECT_NE(usage.find(std::string("  ") + line.keys + " "), std::string::npos)
          << line.keys << " is not in --help";
      for (const std::string& key : Keys(line.keys)) {
        EXPECT_EQ(readme.count(key), 1u) << key << " is not in the README's controls table";
      }
    }
    EXPECT_EQ(onPage, inUsage) << "F1's keys page and --help list different keys";
  }
}

// The check reads the table it is meant to: a key the README does not have is missed.
TEST(KeyHelpAgreement, KeysAreReadAsTheTableWritesThem) {
  EXPECT_EQ(Keys("CTRL + Y, CTRL + SHIFT + Z"), (std::set<std::string>{"CTRL+Y", "CTRL+SHIFT+Z"}));
  EXPECT_EQ(Keys("1, 3, 7 (main row or keypad)"), (std::set<std::string>{"1", "3", "7"}));
  EXPECT_EQ(Keys("Left, Right / Up, Down"), Keys("Left/Right/Up/Down"));
  EXPECT_EQ(ReadmeControlKeys().count("SHIFT+CTRL+Q"), 0u);
  EXPECT_EQ(ReadmeControlKeys().count("SHIFT+CTRL+S"), 1u);
}
