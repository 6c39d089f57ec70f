// The bundled mannequin's body type figures, for tests that run on each of them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hierarchy/BodyTypeFigures.h"

// "Karvel.xml", "Karvel-female.xml", … in BodyTypeNames order.
inline std::vector<std::string> MannequinBodyTypeFiles() {
  std::vector<std::string> files;
  for (const std::string& type : BodyTypeNames()) files.push_back(BodyTypeFileName("Karvel", type, ".xml"));
  return files;
}

inline std::string MannequinFolder() { return std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/"; }

// A parameterised test's name: the figure file's body type ("adult", "child", …).
inline std::string BodyTypeOfParam(const testing::TestParamInfo<std::string>& info) {
  for (const std::string& type : BodyTypeNames())
    if (BodyTypeFileName("Karvel", type, ".xml") == info.param) return type;
  return "other";
}

// Instantiates suite over every body type of the mannequin.
#define KARVEL_EVERY_BODY_TYPE(suite) \
  INSTANTIATE_TEST_SUITE_P(BodyTypes, suite, testing::ValuesIn(MannequinBodyTypeFiles()), BodyTypeOfParam)
