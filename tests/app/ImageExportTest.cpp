// Names of the images F12 writes: the local time of the second, and a number added when an
// image of that second is already in the working directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "app/ImageExport.h"
#include "support/FigureFiles.h"
#include "support/ScopedWorkingFolder.h"

TEST(ImageExport, NamesTheSecondAndCountsOnWithinIt) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 11;
  when.tm_mday = 2;
  when.tm_hour = 4;
  when.tm_min = 5;
  when.tm_sec = 9;
  EXPECT_EQ(ImageFileName(when, 1), "karvel-20261202-040509.png");
  EXPECT_EQ(ImageFileName(when, 2), "karvel-20261202-040509-2.png");
  EXPECT_EQ(ImageFileName(when, 12), "karvel-20261202-040509-12.png");
}

TEST(ImageExport, TakesTheFirstFreeNameInTheWorkingDirectory) {
  TempFolder folder;
  const ScopedWorkingFolder inFolder(folder.path);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string first = FreeImageFileName(now);
  EXPECT_EQ(first, ImageFileName(local, 1));
  folder.Write(first, "png");
  folder.Write(ImageFileName(local, 2), "png");
  EXPECT_EQ(FreeImageFileName(now), ImageFileName(local, 3));
}
