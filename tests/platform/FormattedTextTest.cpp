// printf-style text into strings: whole, or cut the way a buffer of the limit's size holds it.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "platform/FormattedText.h"

namespace {
std::string Format(size_t limit, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string Format(size_t limit, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatArguments(format, args, limit);
  va_end(args);
  return text;
}
}  // namespace

TEST(FormattedText, KeepsWholeTextsAndCutsAtTheLimit) {
  const std::string long5000(5000, 'x');
  EXPECT_EQ(Format(0, "%s and %d", "forearm_l", 7), "forearm_l and 7");
  EXPECT_EQ(Format(0, "%s", long5000.c_str()), long5000);  // no buffer in the way
  EXPECT_EQ(Format(8, "%s", "abcdefghij"), "abcdefg");     // 7 bytes and the end
  EXPECT_EQ(Format(11, "%s", "abcdefghij"), "abcdefghij");  // just fits
  EXPECT_EQ(Format(1024, "%s", long5000.c_str()).size(), 1023u);
  EXPECT_EQ(Format(0, "%s", ""), "");
}

// The arguments can be formatted twice from the same list (the ErrorBox path formats, then
// hands on): the function reads copies.
TEST(FormattedText, LeavesTheArgumentListAsItWas) {
  auto twice = [](const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string first = FormatArguments(format, args);
    std::string second = FormatArguments(format, args);
    va_end(args);
    return first + "|" + second;
  };
  EXPECT_EQ(twice("%d-%s", 42, "hand_r"), "42-hand_r|42-hand_r");
}
