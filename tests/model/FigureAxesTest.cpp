// The root element's up and front: a figure modelled Z up stands, and its front faces the
// first view (the camera starts on the +x side, looking back along x).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "figure/Branch.h"
#include "figure/Model.h"
#include "model/FigureAxes.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "support/Approx.h"
#include "support/FigureFiles.h"
#include "support/LoggedFigure.h"

namespace {
// In the file's own axes, modelled Z up with its front towards -y: a body 2 x 2 x 4 standing
// on the origin, and a marker stuck on its front near the top.
//        z
//        |  marker (-y side, z 3..3.5)
//      [body]
//        +---- x
const char* kZUpObj =
    "o body\n"
    "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\nv -1 -1 4\nv 1 -1 4\nv 1 1 4\nv -1 1 4\n"
    "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\nf 2 3 7\nf 2 7 6\nf 3 4 8\n"
    "f 3 8 7\nf 4 1 5\nf 4 5 8\n"
    "o marker\n"
    "v -0.25 -2 3\nv 0.25 -2 3\nv 0.25 -1 3\nv -0.25 -1 3\n"
    "v -0.25 -2 3.5\nv 0.25 -2 3.5\nv 0.25 -1 3.5\nv -0.25 -1 3.5\n"
    "f 9 11 10\nf 9 12 11\nf 13 14 15\nf 13 15 16\nf 9 10 14\nf 9 14 13\nf 10 11 15\n"
    "f 10 15 14\nf 11 12 16\nf 11 16 15\nf 12 9 13\nf 12 13 16\n";

struct AxesCase {
  const char* name;
  const char* attributes;  // of the root element
  V3D bodySize;            // the body's box in the figure's frame
  V3D markerPivot;
  // Its direction element names the file's z: the end lies that way from the pivot, and
  // direction points back from the end.
  V3D markerDirection;
  std::string error;       // the one error line, or empty
};

const AxesCase kCases[] = {
    // Without attributes the file is read as Y up, as every figure before: it lies down.
    {"no axes: read as Y up", "", {2, 4, 2}, {0, -3.25f, -1.5f}, {0, 1, 0}, ""},
    {"up z stands, front defaults to x", "up=\"z\"", {2, 2, 4}, {0, -1.5f, 3.25f},
     {0, 0, -1}, ""},
    {"up z and front -y: the marker faces the first view", "up=\"z\" front=\"-y\"", {2, 2, 4},
     {1.5f, 0, 3.25f}, {0, 0, -1}, ""},
    {"letters in upper case", "front=\"-Y\" up=\"Z\"", {2, 2, 4}, {1.5f, 0, 3.25f},
     {0, 0, -1}, ""},
    // The file's z faces the first view, its x points up, so its -y points to the figure's +y.
    {"up x: front defaults to z", "up=\"x\"", {4, 2, 2}, {3.25f, 1.5f, 0}, {-1, 0, 0}, ""},
    {"unknown up", "up=\"q\"", {2, 4, 2}, {0, -3.25f, -1.5f}, {0, 1, 0},
     "Error at line 1: up \"q\" is none of x, y, z, -x, -y, -z, taken as y!"},
    {"unknown front", "up=\"z\" front=\"+y\"", {2, 2, 4}, {0, -1.5f, 3.25f}, {0, 0, -1},
     "Error at line 1: front \"+y\" is none of x, y, z, -x, -y, -z, taken as x!"},
    {"front along up", "up=\"z\" front=\"-z\"", {2, 2, 4}, {0, -1.5f, 3.25f}, {0, 0, -1},
     "Error at line 1: front \"-z\" lies along up, taken as x!"},
};

std::vector<std::string> ErrorLines(const LoggedFigure& figure) {
  std::vector<std::string> out;
  for (const std::string& line : figure.progress.Lines()) {
    if (line.rfind("Error", 0) == 0) out.push_back(line);
  }
  return out;
}

TEST(FigureAxes, UpAndFrontTurnTheFigure) {
  TempFolder folder;
  folder.Write("zup.obj", kZUpObj);
  for (const AxesCase& row : kCases) {
    SCOPED_TRACE(row.name);
    const std::string path = folder.Write(
        "figure.xml", std::string("<root source=\"zup.obj\" ") + row.attributes +
                          "><model name=\"body\"><model name=\"marker\"><direction z=\"1\"/>"
                          "</model></model></root>");
    LoggedFigure figure(path.c_str());
    const std::vector<std::string> errors = ErrorLines(figure);
    if (row.error.empty()) {
      EXPECT_TRUE(errors.empty()) << errors[0];
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0], row.error);
    }
    ASSERT_NE(figure.root, nullptr);
    const Model* body = static_cast<const Model*>(figure.root);
    Box3 box;
    body->mesh->CalcBox(box, false);
    ExpectNear(box.max - box.min, row.bodySize);
    const Model* marker = static_cast<const Model*>(figure.root->FirstChild());
    ASSERT_NE(marker, nullptr);
    ExpectNear({marker->mesh->matrix[12], marker->mesh->matrix[13], marker->mesh->matrix[14]},
               row.markerPivot);
    ExpectNear(marker->direction, row.markerDirection);
  }
}

TEST(FigureAxes, ReadsTheSixAxesAndNothingElse) {
  struct Row {
    const char* text;
    bool valid;
    V3D axis;
    const char* name;  // as FileAxisName gives it back
  };
  const Row rows[] = {{"x", true, kAxisX, "x"},     {"-y", true, kAxisY * -1.0f, "-y"},
                      {"Z", true, kAxisZ, "z"},     {"-X", true, kAxisX * -1.0f, "-x"},
                      {"", false, kZero, ""},       {"-", false, kZero, ""},
                      {"+x", false, kZero, ""},     {"xy", false, kZero, ""},
                      {"--x", false, kZero, ""},    {"w", false, kZero, ""}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    V3D axis = kZero;
    EXPECT_EQ(ParseFileAxis(row.text, &axis), row.valid);
    if (row.valid) {
      ExpectNear(axis, row.axis);
      EXPECT_STREQ(FileAxisName(axis), row.name);
    }
  }
}
}  // namespace
