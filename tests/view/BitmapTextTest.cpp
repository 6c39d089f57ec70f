/*
 * Checks that printf-style text lands in a fixed buffer and that the returned length is that of
 * the stored text, even after a cut.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "view/BitmapText.h"

namespace {
// FormatText takes a va_list, so this wrapper turns the tests' plain arguments into one.
int Format(char (&text)[kTextBufferSize], const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int length = FormatText(text, format, args);
  va_end(args);
  return length;
}
}  // namespace

TEST(BitmapText, FormatsLikePrintf) {
  char text[kTextBufferSize];
  const int length = Format(text, "Field of View: %3.1f deg (%2.0f mm)", 38.0, 34.85);
  EXPECT_STREQ(text, "Field of View: 38.0 deg (35 mm)");
  EXPECT_EQ(length, static_cast<int>(std::strlen(text)));
}

TEST(BitmapText, LongTextIsCutAtTheBuffer) {
  const std::string longText(1000, 'x');
  char text[kTextBufferSize];
  const int length = Format(text, "%s%s", longText.c_str(), "tail");
  // The result counts what was kept, not the 1004 characters that the full text needs.
  EXPECT_EQ(length, kTextBufferSize - 1);
  EXPECT_EQ(std::strlen(text), static_cast<size_t>(kTextBufferSize - 1));
  EXPECT_EQ(text[0], 'x');
}
