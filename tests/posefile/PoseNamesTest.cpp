// The pose library's listing of a folder's file names: which are poses, in the panel's order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posefile/PoseLibrary.h"

// Feeds in-memory lists of file names to PoseNamesAmong and compares each result with the expected
// names, so no folder is read. In the letter-case row "Walk" precedes "walk" because they tie
// without case and 'W' (0x57) is the smaller byte.
TEST(PoseNamesAmong, ListsTheAllowedPosesInAnyLetterCaseOrder) {
  const struct {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> names;
  } rows[] = {
      {"empty folder", {".", ".."}, {}},
      {"thumbnails and other files left out", {"walk.png", "walk.pose", "notes.txt", "run.pose"},
       {"run", "walk"}},
      {"letter case: ordered together, then by bytes",
       {"b.pose", "Walk.pose", "a.pose", "walk.pose"},
       {"a", "b", "Walk", "walk"}},
      {"hidden, odd and half-written files", {".hidden.pose", ".pose", "sit.pose.part",
       " lead.pose", "trail .pose", "dot..pose", "q?.pose", "tab\there.pose"}, {}},
      {"UTF-8 names kept", {"caf\xc3\xa9.pose", "Zebra.pose"}, {"caf\xc3\xa9", "Zebra"}},
      {"a name given twice is listed once", {"x.pose", "x.pose"}, {"x"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Vector equality checks order and length too: {"x", "x"} would fail the duplicate row. A
    // mismatch doesn't stop the remaining rows.
    EXPECT_EQ(PoseNamesAmong(row.files), row.names);
  }
}
