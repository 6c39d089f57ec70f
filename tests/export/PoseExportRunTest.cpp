// The real program's --export on small figures, drawn on the offscreen driver: every file is
// written; the normal map's signs on a sphere, the depth map on a tilted plate, the key
// points' occlusion seen from the front and from behind; failures give a message and status 1.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/PoseExport.h"
#include "export/ExportFolder.h"
#include "platform/FileNameFit.h"
#include "platform/Png.h"
#include "posefile/PoseLibrary.h"
#include "support/FigureFiles.h"
#include "support/MannequinBodyTypes.h"
#include "support/RunCommand.h"

namespace {
const char* const kFiles[] = {"view.png",     "mask.png",   "depth.png",
                              "depth16.png",  "normal.png", "skeleton.png",
                              "pose.json",    "pose-controlnet.json", "pose.bvh",
                              "pose.glb",     "keypoints-coco.json"};

// OBJ text of a sphere of radius r at centre (figure frame), smooth normals, written in the
// file's Y-up frame as ObjBuilder does.
std::string SphereObj(V3D centre, float r) {
  const int rings = 32;
  const int segments = 64;
  std::ostringstream obj;
  obj << "o ball\n";
  for (int i = 0; i <= rings; ++i) {
    const double theta = M_PI * i / rings;
    for (int j = 0; j < segments; ++j) {
      const double phi = 2.0 * M_PI * j / segments;
      const V3D n{static_cast<float>(std::sin(theta) * std::cos(phi)),
                  static_cast<float>(std::sin(theta) * std::sin(phi)),
                  static_cast<float>(std::cos(theta))};
      const V3D p = centre + r * n;
      obj << "v " << p.x << " " << p.z << " " << -p.y << "\n";
      obj << "vn " << n.x << " " << n.z << " " << -n.y << "\n";
    }
  }
  auto index = [&](int i, int j) { return i * segments + (j % segments) + 1; };
  for (int i = 0; i < rings; ++i) {
    for (int j = 0; j < segments; ++j) {
      // Counter-clockwise seen from outside.
      const int a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
      obj << "f " << a << "//" << a << " " << b << "//" << b << " " << c << "//" << c << "\n";
      obj << "f " << a << "//" << a << " " << c << "//" << c << " " << d << "//" << d << "\n";
    }
  }
  return obj.str();
}

struct ExportRun {
  int status = -1;
  std::string output;
  std::string folder;  // the export folder the program named
};

// Runs karvel --export into folder/out with the extra arguments.
ExportRun RunExport(TempFolder& folder, const std::string& figure, const std::string& extra) {
  ExportRun run;
  const std::string command = "cd '" + folder.path + "' && timeout -k 5 120 '" +
                              std::string(KARVEL_BINARY) + "' --export out --size 240x240 " +
                              extra + " '" + figure + "' 2>&1";
  run.status = RunCommand(command, &run.output);
  const std::string marker = "pose exported to \"";
  const size_t at = run.output.find(marker);
  if (at != std::string::npos) {
    const size_t begin = at + marker.size();
    run.folder = folder.path + "/" + run.output.substr(begin, run.output.find('"', begin) - begin);
  }
  return run;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  const unsigned char* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

Picture ReadPicture(const std::string& path) {
  Picture p;
  EXPECT_TRUE(ReadPng(path.c_str(), &p.width, &p.height, &p.rgb)) << path;
  return p;
}

// An 8-bit grey PNG: its values, and whether the file says 8-bit grey in its header.
struct DepthPicture {
  int width = 0, height = 0;
  std::vector<unsigned char> values;
  int At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

DepthPicture ReadDepthPicture(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(26, '\0');
  in.read(&header[0], 26);
  // The IHDR chunk's bit depth and colour type follow the signature, the chunk header and the
  // two sizes: 8 bits, colour type 0 (grey).
  EXPECT_EQ(static_cast<int>(header[24]), 8) << path;
  EXPECT_EQ(static_cast<int>(header[25]), 0) << path;
  DepthPicture depth;
  const Picture rgb = ReadPicture(path);
  depth.width = rgb.width;
  depth.height = rgb.height;
  for (size_t i = 0; i < rgb.rgb.size(); i += 3) depth.values.push_back(rgb.rgb[i]);
  return depth;
}

nlohmann::json ReadJson(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str(), nullptr, false);
}

// Removes an export folder's files and the folders, so that the temporary folder can go.
void RemoveExport(const ExportRun& run, const std::string& parent) {
  if (run.folder.empty()) return;
  for (const char* name : kFiles) std::remove((run.folder + "/" + name).c_str());
  rmdir(run.folder.c_str());
  rmdir((parent + "/out").c_str());
}

// A body with a head facing the first view (+x) and a hand held behind the back:
//   torso x -0.15..0.15, y -0.25..0.25, z 0..1; head x -0.12..0.12, y -0.1..0.1, z 1.05..1.3;
//   hand x -0.32..-0.2 behind the torso. Ears stand out 3 cm at the head's sides.
// Key points in file coordinates: figure (x, y, z) is file (x, z, -y).
std::string HeadFigure(const char* rootAttributes) {
  auto point = [](const char* name, V3D p) {
    char text[160];
    std::snprintf(text, sizeof text, "<keypoint name=\"%s\" x=\"%g\" y=\"%g\" z=\"%g\"/>", name,
                  p.x, p.z, -p.y);
    return std::string(text);
  };
  return std::string("<root source=\"parts.obj\"") + rootAttributes + "><model name=\"torso\">" +
         "<model name=\"head\">" + point("nose", {0.12f, 0.0f, 1.17f}) +
         point("eye_r", {0.12f, -0.05f, 1.22f}) + point("eye_l", {0.12f, 0.05f, 1.22f}) +
         point("ear_r", {0.0f, -0.13f, 1.18f}) + point("ear_l", {0.0f, 0.13f, 1.18f}) +
         "</model><model name=\"hand\">" + point("wrist_r", {-0.26f, 0.0f, 0.45f}) +
         "</model></model></root>\n";
}

std::string HeadObj() {
  ObjBuilder obj;
  obj.Box("torso", {-0.15f, -0.25f, 0.0f}, {0.15f, 0.25f, 1.0f});
  obj.Box("head", {-0.12f, -0.1f, 1.05f}, {0.12f, 0.1f, 1.3f});
  obj.Box("hand", {-0.32f, -0.05f, 0.3f}, {-0.2f, 0.05f, 0.6f});
  return obj.text;
}
}  // namespace

TEST(PoseExportRun, SphereNormalMapSigns) {
  TempFolder folder;
  folder.Write("parts.obj", SphereObj({0, 0, 1}, 0.5f));
  const std::string figure =
      folder.Write("ball.xml", "<root source=\"parts.obj\"><model name=\"ball\"/></root>\n");
  const ExportRun run = RunExport(folder, figure, "");
  ASSERT_EQ(run.status, 0) << run.output;
  ASSERT_FALSE(run.folder.empty()) << run.output;
  for (const char* name : kFiles) {
    std::ifstream file(run.folder + "/" + name);
    EXPECT_TRUE(file.good()) << name;
  }
  const Picture normal = ReadPicture(run.folder + "/normal.png");
  ASSERT_EQ(normal.width, 240);
  ASSERT_EQ(normal.height, 240);
  // Blue toward the viewer in the middle.
  const unsigned char* centre = normal.At(120, 120);
  EXPECT_NEAR(centre[0], 128, 2);
  EXPECT_NEAR(centre[1], 128, 2);
  EXPECT_NEAR(centre[2], 255, 2);
  // Along the middle row and column, the first and last covered pixels: the sphere's left
  // edge is red, its right edge has no red, its top is green, its bottom has none.
  const Picture mask = ReadPicture(run.folder + "/mask.png");
  int left = -1, right = -1, top = -1, bottom = -1;
  for (int i = 0; i < 240; ++i) {
    if (mask.At(i, 120)[0] == 255) {
      if (left < 0) left = i;
      right = i;
    }
    if (mask.At(120, i)[0] == 255) {
      if (top < 0) top = i;
      bottom = i;
    }
  }
  ASSERT_GT(left, 10);
  ASSERT_LT(right, 230);
  const unsigned char* l = normal.At(left + 1, 120);
  const unsigned char* r = normal.At(right - 1, 120);
  const unsigned char* t = normal.At(120, top + 1);
  const unsigned char* b = normal.At(120, bottom - 1);
  EXPECT_GT(l[0], 220);
  EXPECT_GT(l[0], l[1] + 60);
  EXPECT_GT(l[0], l[2] + 60);
  EXPECT_LT(r[0], 35);
  EXPECT_GT(t[1], 220);
  EXPECT_GT(t[1], t[0] + 60);
  EXPECT_LT(b[1], 35);
  // Background black.
  const unsigned char* corner = normal.At(2, 2);
  EXPECT_EQ(corner[0] + corner[1] + corner[2], 0);
  RemoveExport(run, folder.path);
}

// A plate turned 30 degrees about the vertical: its left side nearer than its right, so the
// grey falls along the middle row; the floor and background stay 0.
TEST(PoseExportRun, DepthFallsAlongATiltedPlate) {
  TempFolder folder;
  ObjBuilder obj;
  obj.Box("plate", {-0.002f, -0.5f, 0.0f}, {0.002f, 0.5f, 1.0f});
  folder.Write("parts.obj", obj.text);
  const std::string figure = folder.Write(
      "plate.xml", "<root source=\"parts.obj\" front=\"x\"><model name=\"plate\"/></root>\n");
  // A pose file turns the plate 30 degrees about z, about its centre (its pivot).
  const float c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  char line[512];
  std::snprintf(line, sizeof line,
                "karvel-pose 1\nnode %.9g %.9g 0 0 %.9g %.9g 0 0 0 0 1 0 0 0 0.5 1 plate\nend\n", c,
                s, -s, c);
  const std::string pose = folder.Write("plate.pose", line);
  const ExportRun run = RunExport(folder, figure, "--pose '" + pose + "'");
  ASSERT_EQ(run.status, 0) << run.output;
  int width = 0, height = 0;
  std::vector<uint16_t> grey;
  ASSERT_TRUE(ReadGreyPng16((run.folder + "/depth16.png").c_str(), &width, &height, &grey));
  ASSERT_EQ(width, 240);
  const Picture mask = ReadPicture(run.folder + "/mask.png");
  int covered = 0;
  int previous = 65536;
  uint16_t first = 0, last = 0;
  uint16_t nearest = 0;
  for (int x = 0; x < width; ++x) {
    const uint16_t g = grey[120 * width + x];
    if (mask.At(x, 120)[0] != 255) {
      EXPECT_EQ(g, 0) << x;
      continue;
    }
    if (covered++ == 0) first = g;
    last = g;
    EXPECT_LE(g, previous) << "at x " << x;
    previous = g;
  }
  for (uint16_t g : grey) nearest = std::max(nearest, g);
  EXPECT_GT(covered, 40);
  EXPECT_GT(first, last + 20000);
  EXPECT_EQ(nearest, 65535);
  EXPECT_EQ(grey[0], 0);
  // depth.png says the same in 8 bits, its farthest covered pixel above the background's 0.
  const DepthPicture depth = ReadDepthPicture(run.folder + "/depth.png");
  ASSERT_EQ(depth.width, 240);
  int previous8 = 256, first8 = -1, last8 = -1, lowest8 = 256, highest8 = 0;
  for (int x = 0; x < width; ++x) {
    const int g = depth.At(x, 120);
    if (mask.At(x, 120)[0] != 255) {
      EXPECT_EQ(g, 0) << x;
      continue;
    }
    if (first8 < 0) first8 = g;
    last8 = g;
    EXPECT_LE(g, previous8) << "at x " << x;
    previous8 = g;
  }
  for (size_t i = 0; i < depth.values.size(); ++i) {
    if (mask.rgb[3 * i] != 255) continue;
    lowest8 = std::min<int>(lowest8, depth.values[i]);
    highest8 = std::max<int>(highest8, depth.values[i]);
  }
  EXPECT_GT(first8, last8 + 70);
  EXPECT_EQ(highest8, 255);
  EXPECT_EQ(lowest8, 1);
  EXPECT_EQ(depth.values[0], 0);
  RemoveExport(run, folder.path);
}

// pose.json's 3D body points for the mannequin at rest: in metres, +Y up, its front +Z and
// its left +X, where the figure's key points are; seen or not as the 2D points are.
TEST(PoseExportRun, MannequinKeypointsIn3dFaceZInMetres) {
  TempFolder folder;
  const std::string figure = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
  const ExportRun run = RunExport(folder, figure, "");
  ASSERT_EQ(run.status, 0) << run.output;
  const nlohmann::json person = ReadJson(run.folder + "/pose.json").at("people")[0];
  const nlohmann::json& flat = person.at("pose_keypoints_2d");
  const nlohmann::json& deep = person.at("pose_keypoints_3d");
  ASSERT_EQ(deep.size(), 72u);
  auto at = [&](int slot, int k) { return deep[4 * slot + k].get<double>(); };
  int seen = 0;
  for (int slot = 0; slot < 18; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(at(slot, 3), flat[3 * slot + 2].get<double>());
    if (at(slot, 3) == 0.0) {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(at(slot, k), 0.0);
    } else {
      ++seen;
    }
  }
  EXPECT_GT(seen, 12);
  // Nose 0, neck 1, hip_r 8, hip_l 11, ankle_l 13: seen from the front at rest.
  for (int slot : {0, 1, 8, 11, 13}) ASSERT_EQ(at(slot, 3), 1.0) << slot;
  EXPECT_GT(at(0, 2), at(1, 2) + 0.03);  // the nose ahead of the neck
  EXPECT_GT(at(0, 1), 1.5);
  EXPECT_LT(at(0, 1), 1.8);
  EXPECT_LT(at(13, 1), 0.2);
  EXPECT_GT(at(11, 0), 0.05);            // the left hip on +X
  EXPECT_LT(at(8, 0), -0.05);
  RemoveExport(run, folder.path);
}

// The mannequin's depth.png as image generators take it: 8-bit grey, spread over the figure's
// depth (many levels), near brighter than far in the order the 16-bit picture gives, the
// background black and the farthest visible pixel above it.
TEST(PoseExportRun, DepthPictureSpreadsOverTheMannequin) {
  TempFolder folder;
  const std::string figure = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";
  const ExportRun run = RunExport(folder, figure, "");
  ASSERT_EQ(run.status, 0) << run.output;
  const DepthPicture depth = ReadDepthPicture(run.folder + "/depth.png");
  int width = 0, height = 0;
  std::vector<uint16_t> fine;
  ASSERT_TRUE(ReadGreyPng16((run.folder + "/depth16.png").c_str(), &width, &height, &fine));
  const Picture mask = ReadPicture(run.folder + "/mask.png");
  ASSERT_EQ(depth.values.size(), fine.size());
  ASSERT_EQ(mask.rgb.size(), 3 * fine.size());
  std::set<int> levels;
  std::vector<size_t> covered;
  for (size_t i = 0; i < fine.size(); ++i) {
    if (mask.rgb[3 * i] != 255) {
      EXPECT_EQ(depth.values[i], 0) << "background at " << i;
      continue;
    }
    EXPECT_GE(depth.values[i], 1) << "covered at " << i;
    levels.insert(depth.values[i]);
    covered.push_back(i);
  }
  EXPECT_GT(levels.size(), 100u);
  EXPECT_EQ(*levels.begin(), 1);
  EXPECT_EQ(*levels.rbegin(), 255);
  // Nearer in the 16-bit picture is never darker in the 8-bit one.
  std::sort(covered.begin(), covered.end(), [&](size_t a, size_t b) { return fine[a] < fine[b]; });
  for (size_t k = 1; k < covered.size(); ++k) {
    ASSERT_LE(depth.values[covered[k - 1]], depth.values[covered[k]]) << "pixels " << covered[k - 1] << ", " << covered[k];
  }
  RemoveExport(run, folder.path);
}

// Seen from the front the face's points show and the hand behind the back does not; seen from
// behind (the figure's front turned away) the nose and eyes are hidden, the ears and the hand
// show.
TEST(PoseExportRun, KeypointsHiddenByTheFigureItself) {
  struct Row {
    const char* name;
    const char* rootAttributes;
    double nose, eyeRight, eyeLeft, earRight, earLeft, wristRight;
  };
  const Row rows[] = {
      // The hand hangs from the torso: the two meet at the hand's joint, so the torso in front
      // of it does not hide the wrist.
      {"front view", "", 1, 1, 1, 1, 1, 1},
      {"back view", " front=\"-x\"", 0, 0, 0, 1, 1, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("parts.obj", HeadObj());
    const std::string figure = folder.Write("head.xml", HeadFigure(row.rootAttributes));
    const ExportRun run = RunExport(folder, figure, "");
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json pose = ReadJson(run.folder + "/pose.json");
    ASSERT_FALSE(pose.is_discarded());
    const nlohmann::json& body = pose["people"][0]["pose_keypoints_2d"];
    ASSERT_EQ(body.size(), 54u);
    auto confidence = [&body](int slot) { return body[3 * slot + 2].get<double>(); };
    EXPECT_EQ(confidence(0), row.nose);
    EXPECT_EQ(confidence(14), row.eyeRight);
    EXPECT_EQ(confidence(15), row.eyeLeft);
    EXPECT_EQ(confidence(16), row.earRight);
    EXPECT_EQ(confidence(17), row.earLeft);
    EXPECT_EQ(confidence(4), row.wristRight);
    // Not on the figure: 0, 0, 0.
    for (int k = 3; k < 6; ++k) EXPECT_EQ(body[k].get<double>(), 0.0);
    // Seen from the front the right eye is on the picture's left (the figure faces the viewer);
    // from behind the eyes are hidden, written 0, 0, 0, and the right ear is on the right.
    const double rightEyeX = body[3 * 14].get<double>();
    const double leftEyeX = body[3 * 15].get<double>();
    const double rightEarX = body[3 * 16].get<double>();
    const double leftEarX = body[3 * 17].get<double>();
    if (row.nose == 1) {
      EXPECT_LT(rightEyeX, leftEyeX);
      EXPECT_LT(rightEarX, leftEarX);
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(body[k].get<double>(), 0.0) << k;
      for (int k = 3 * 14; k < 3 * 16; ++k) EXPECT_EQ(body[k].get<double>(), 0.0) << k;
      EXPECT_GT(rightEarX, leftEarX);
    }
    EXPECT_EQ(pose["canvas_width"].get<int>(), 240);
    EXPECT_EQ(pose["canvas_height"].get<int>(), 240);
    // The person keypoint file: the same points, hidden ones where they are with v = 1.
    const nlohmann::json coco = ReadJson(run.folder + "/keypoints-coco.json");
    ASSERT_FALSE(coco.is_discarded());
    EXPECT_EQ(coco["images"][0]["file_name"].get<std::string>(), "view.png");
    EXPECT_EQ(coco["images"][0]["width"].get<int>(), 240);
    const nlohmann::json& annotation = coco["annotations"][0];
    const nlohmann::json& points = annotation["keypoints"];
    ASSERT_EQ(points.size(), 51u);
    // The dataset's nose (0) and right ear (4); the body has no shoulders here (v = 0).
    EXPECT_EQ(points[2].get<int>(), row.nose == 1 ? 2 : 1);
    EXPECT_GT(points[0].get<double>(), 0.0);
    EXPECT_NEAR(points[3 * 4].get<double>(), rightEarX, 1e-3);
    EXPECT_EQ(points[3 * 4 + 2].get<int>(), 2);
    EXPECT_EQ(points[3 * 5 + 2].get<int>(), 0);
    EXPECT_EQ(annotation["num_keypoints"].get<int>(), 6);
    // The box holds the figure's points and the area is no more than the box.
    const nlohmann::json& bbox = annotation["bbox"];
    ASSERT_EQ(bbox.size(), 4u);
    EXPECT_LE(bbox[0].get<double>(), points[0].get<double>());
    EXPECT_GE(bbox[0].get<double>() + bbox[2].get<double>(), points[0].get<double>());
    EXPECT_GT(annotation["area"].get<double>(), 0.0);
    EXPECT_LE(annotation["area"].get<double>(), bbox[2].get<double>() * bbox[3].get<double>());
    // The variant for image generators: the same points over the canvas size.
    const nlohmann::json variant = ReadJson(run.folder + "/pose-controlnet.json");
    ASSERT_FALSE(variant.is_discarded());
    EXPECT_EQ(variant["canvas_width"].get<int>(), 240);
    EXPECT_EQ(variant["canvas_height"].get<int>(), 240);
    EXPECT_NEAR(variant["people"][0]["pose_keypoints_2d"][3 * 16].get<double>(),
                body[3 * 16].get<double>() / 240.0, 1e-5);
    // The skeleton shows the seen ears in their colours.
    const Picture skeleton = ReadPicture(run.folder + "/skeleton.png");
    const int earX = static_cast<int>(body[3 * 16].get<double>());
    const int earY = static_cast<int>(body[3 * 16 + 1].get<double>());
    const unsigned char* ear = skeleton.At(earX, earY);
    EXPECT_EQ(ear[0], 255);
    EXPECT_EQ(ear[1], 0);
    EXPECT_EQ(ear[2], 170);
    RemoveExport(run, folder.path);
  }
}

// --print-pose with --export prints the pose the figure is left in, one line per node, after
// the line that names the export.
TEST(PoseExportRun, PrintPoseAfterTheExport) {
  TempFolder folder;
  folder.Write("parts.obj", HeadObj());
  const std::string figure = folder.Write("head.xml", HeadFigure(""));
  const ExportRun run = RunExport(folder, figure, "--print-pose");
  ASSERT_EQ(run.status, 0) << run.output;
  const size_t exported = run.output.find("pose exported to \"");
  ASSERT_NE(exported, std::string::npos) << run.output;
  for (const char* node : {"\npose torso ", "\npose head ", "\npose hand "}) {
    const size_t at = run.output.find(node);
    EXPECT_NE(at, std::string::npos) << node << run.output;
    EXPECT_GT(at, exported) << node;
  }
  RemoveExport(run, folder.path);
}

TEST(PoseExportRun, UnwritableFolderGivesAMessageAndStatusOne) {
  TempFolder folder;
  folder.Write("parts.obj", HeadObj());
  const std::string figure = folder.Write("head.xml", HeadFigure(""));
  folder.Write("out", "a file where the export folder would go\n");
  const ExportRun run = RunExport(folder, figure, "");
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("karvel: the pose export was not written: \"out\" is not a folder"),
            std::string::npos)
      << run.output;
  EXPECT_TRUE(run.folder.empty());
}

// Nothing is exported of a figure that did not load or a pose that could not be applied.
TEST(PoseExportRun, BadFigureOrPoseGivesAMessageAndStatusOne) {
  struct Row {
    const char* name;
    const char* figure;
    const char* pose;
    const char* message;
  };
  const Row rows[] = {
      {"missing figure", "missing.xml", "", "the figure \"missing.xml\" did not load"},
      {"broken pose", "head.xml", "--pose broken.pose", "\"broken.pose\" could not be applied"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("parts.obj", HeadObj());
    folder.Write("head.xml", HeadFigure(""));
    folder.Write("broken.pose", "karvel-pose 1\nnode 1 2\n");
    const ExportRun run = RunExport(folder, row.figure, row.pose);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find(std::string("karvel: the pose was not exported: ") + row.message),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(run.folder.empty());
    struct stat info;
    EXPECT_NE(stat((folder.path + "/out").c_str(), &info), 0) << "no folder is made";
  }
}

TEST(PoseExport, FolderNamedAfterTheFigureAndTime) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 7;
  EXPECT_EQ(ExportFolderName("Karvel", local, 1), "Karvel-20261222-090507");
  EXPECT_EQ(ExportFolderName("Karvel", local, 3), "Karvel-20261222-090507-3");
  EXPECT_EQ(ExportBaseName("/figures/my figure.xml"), "my_figure");
  EXPECT_EQ(ExportBaseName("poses/sit.v2.pose"), "sit_v2");
  EXPECT_EQ(ExportBaseName("dir/.pose"), "_pose");
  EXPECT_EQ(ExportBaseName(""), "pose");
}

// Every pose of the figure's library as numbered frames: the two good poses in name order,
// one BVH with a frame each; the broken file is named and the status is 1.
TEST(PoseExportRun, EveryPoseOfTheLibraryAsNumberedFrames) {
  TempFolder folder;
  folder.Write("parts.obj", HeadObj());
  const std::string figure = folder.Write("head.xml", HeadFigure(""));
  const std::string library = folder.path + "/head.poses";
  ASSERT_EQ(mkdir(library.c_str(), 0777), 0);
  // "a turn": the torso a quarter turn about z about its pivot (its box's centre).
  folder.Write("head.poses/a turn.pose",
               "karvel-pose 1\nnode 0 1 0 0 -1 0 0 0 0 0 1 0 0 0 0.5 1 torso\nend\n");
  folder.Write("head.poses/b rest.pose",
               "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.5 1 torso\nend\n");
  folder.Write("head.poses/c broken.pose", "karvel-pose 1\nnode 1 2 3\n");
  ExportRun run;
  const std::string command = "cd '" + folder.path + "' && timeout -k 5 120 '" +
                              std::string(KARVEL_BINARY) +
                              "' --export out --every-pose --size 120x120 '" + figure + "' 2>&1";
  run.status = RunCommand(command, &run.output);
  EXPECT_EQ(run.status, 1) << run.output;
  EXPECT_NE(run.output.find("poses not exported: \"c broken\""), std::string::npos) << run.output;
  const std::string marker = "pose export in \"";
  const size_t at = run.output.find(marker);
  ASSERT_NE(at, std::string::npos) << run.output;
  const size_t begin = at + marker.size();
  const std::string out = folder.path + "/" + run.output.substr(begin, run.output.find('"', begin) - begin);
  EXPECT_NE(out.find("/out/head-poses-"), std::string::npos) << out;
  std::vector<std::string> written;
  for (const char* frame : {"-0001", "-0002"}) {
    for (const char* stem : {"view", "mask", "depth", "depth16", "normal", "skeleton"}) {
      written.push_back(out + "/" + stem + frame + ".png");
    }
    written.push_back(out + "/pose" + std::string(frame) + ".json");
    written.push_back(out + "/pose-controlnet" + std::string(frame) + ".json");
    written.push_back(out + "/keypoints-coco" + std::string(frame) + ".json");
    written.push_back(out + "/pose" + std::string(frame) + ".glb");
  }
  for (const std::string& path : written) {
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
  }
  // Each frame's person keypoint file names that frame's picture.
  const nlohmann::json coco = ReadJson(out + "/keypoints-coco-0002.json");
  ASSERT_FALSE(coco.is_discarded());
  EXPECT_EQ(coco["images"][0]["file_name"].get<std::string>(), "view-0002.png");
  std::ifstream missing(out + "/view-0003.png");
  EXPECT_FALSE(missing.good());
  std::ifstream list(out + "/poses.txt");
  std::stringstream names;
  names << list.rdbuf();
  EXPECT_EQ(names.str(), "0001 a turn\n0002 b rest\n");
  // The masks differ: the torso is seen from its side in the first frame.
  EXPECT_NE(ReadPicture(out + "/mask-0001.png").rgb, ReadPicture(out + "/mask-0002.png").rgb);
  std::ifstream bvhFile(out + "/poses.bvh");
  std::stringstream bvh;
  bvh << bvhFile.rdbuf();
  const std::string text = bvh.str();
  const size_t motion = text.find("MOTION\nFrames: 2\nFrame Time: ");
  ASSERT_NE(motion, std::string::npos) << text;
  std::istringstream lines(text.substr(motion));
  std::string line;
  for (int i = 0; i < 3; ++i) std::getline(lines, line);
  std::vector<std::vector<double>> frames;
  while (std::getline(lines, line)) {
    std::istringstream values(line);
    frames.emplace_back();
    for (double v; values >> v;) frames.back().push_back(v);
  }
  ASSERT_EQ(frames.size(), 2u);
  // Root six channels, head and hand three each.
  EXPECT_EQ(frames[0].size(), 12u);
  EXPECT_EQ(frames[1].size(), 12u);
  // The root's turn about the figure's up is about the file's Y: a quarter turn in
  // Yrotation (after Zrotation and Xrotation), then none.
  EXPECT_NEAR(frames[0][3], 0.0, 1e-3);
  EXPECT_NEAR(frames[0][4], 0.0, 1e-3);
  EXPECT_NEAR(std::fabs(frames[0][5]), 90.0, 1e-3);
  for (int k = 3; k < 6; ++k) EXPECT_NEAR(frames[1][k], 0.0, 1e-3) << k;
  for (const std::string& path : written) std::remove(path.c_str());
  for (const char* name : {"/poses.txt", "/poses.bvh"}) std::remove((out + name).c_str());
  rmdir(out.c_str());
  rmdir((folder.path + "/out").c_str());
  for (const char* name : {"a turn", "b rest", "c broken"}) {
    std::remove((library + "/" + name + ".pose").c_str());
  }
  rmdir(library.c_str());
}

// The bundled mannequin's key points from the front and, with its front turned away, from
// behind: the face shows only from the front; ears, shoulders, hips and wrists from both.
TEST(PoseExportRun, MannequinSeenFromTheFrontAndFromBehind) {
  const std::string source = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin";
  std::ifstream in(source + "/Karvel.xml");
  std::stringstream text;
  text << in.rdbuf();
  const std::string rest = text.str();
  const std::string root = "<root source=\"mannequin.obj\"";
  const size_t at = rest.find(root);
  ASSERT_NE(at, std::string::npos);
  struct Row {
    const char* name;
    const char* attributes;
    double face;  // nose and eyes
  };
  const Row rows[] = {{"front", "", 1}, {"behind", " front=\"-x\"", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    std::string figure = rest;
    figure.replace(at, root.size(),
                   "<root source=\"" + source + "/mannequin.obj\"" + row.attributes);
    const ExportRun run = RunExport(folder, folder.Write("mannequin.xml", figure), "");
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json pose = ReadJson(run.folder + "/pose.json");
    ASSERT_FALSE(pose.is_discarded());
    const nlohmann::json& body = pose["people"][0]["pose_keypoints_2d"];
    for (int slot : {0, 14, 15}) EXPECT_EQ(body[3 * slot + 2].get<double>(), row.face) << slot;
    for (int slot : {1, 2, 4, 5, 7, 8, 11, 16, 17}) {
      EXPECT_EQ(body[3 * slot + 2].get<double>(), 1.0) << slot;
    }
    // The figure's right shoulder is on the picture's left seen from the front.
    EXPECT_EQ(body[3 * 2].get<double>() < body[3 * 5].get<double>(), row.face == 1);
    RemoveExport(run, folder.path);
  }
}

// Every body type of the mannequin standing, seen from the front: all 18 body points are seen
// (the neck lies inside the chest, behind its skin, and the chest does not hide it).
TEST(PoseExportRun, EveryBodyTypeStandingShowsAllBodyPoints) {
  const std::string standing = MannequinFolder() + "Karvel.poses/standing.pose";
  for (const std::string& file : MannequinBodyTypeFiles()) {
    SCOPED_TRACE(file);
    TempFolder folder;
    const ExportRun run = RunExport(folder, MannequinFolder() + file, "--pose '" + standing + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    const nlohmann::json pose = ReadJson(run.folder + "/pose.json");
    ASSERT_FALSE(pose.is_discarded());
    const nlohmann::json& body = pose["people"][0]["pose_keypoints_2d"];
    ASSERT_EQ(body.size(), 54u);
    for (int slot = 0; slot < 18; ++slot) EXPECT_EQ(body[3 * slot + 2].get<double>(), 1.0) << slot;
    const nlohmann::json coco = ReadJson(run.folder + "/keypoints-coco.json");
    ASSERT_FALSE(coco.is_discarded());
    EXPECT_EQ(coco["annotations"][0]["num_keypoints"].get<int>(), 17);
    RemoveExport(run, folder.path);
  }
}

namespace {
// Runs karvel with arguments in folder under `ulimit -f blocks` (512-byte blocks; 0 for none;
// the program ignores SIGXFSZ, so a write beyond it fails with EFBIG like a full disk).
int RunLimited(TempFolder& folder, int blocks, const std::string& arguments, std::string* output) {
  const std::string limit = blocks > 0 ? "ulimit -f " + std::to_string(blocks) + "; " : "";
  return RunCommand("cd '" + folder.path + "' && timeout -k 5 120 sh -c '" + limit +
                        "exec \"$0\" \"$@\"' '" + KARVEL_BINARY + "' " + arguments + " 2>&1",
                    output);
}

// The names in path and below it, relative to it ("." and ".." left out).
std::vector<std::string> NamesBelow(const std::string& path, const std::string& prefix = "") {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    names.push_back(prefix + name);
    for (const std::string& below : NamesBelow(path + "/" + name, prefix + name + "/")) {
      names.push_back(below);
    }
  }
  closedir(dir);
  return names;
}

std::string LastName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Removes path and everything below it that the run made.
void RemoveAll(const std::string& path) {
  std::vector<std::string> names = NamesBelow(path);
  // Deepest first.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return a.size() > b.size();
  });
  for (const std::string& name : names) std::remove((path + "/" + name).c_str());
  rmdir(path.c_str());
}

// The library of the head figure: two poses (a quarter turn and the rest pose).
void WriteHeadLibrary(TempFolder& folder, const std::string& library) {
  ASSERT_EQ(mkdir((folder.path + "/" + library).c_str(), 0777), 0);
  folder.Write(library + "/a turn.pose",
               "karvel-pose 1\nnode 0 1 0 0 -1 0 0 0 0 0 1 0 0 0 0.5 1 torso\nend\n");
  folder.Write(library + "/b rest.pose",
               "karvel-pose 1\nnode 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0.5 1 torso\nend\n");
}
}  // namespace

// A write that fails part way (here beyond a file-size limit, as on a full disk) leaves
// nothing of the export: no file cut under its name, no complete-looking files beside it, no
// temporary folder, no folder made for it; the message names the file and the reason.
TEST(PoseExportRun, AFailedWriteLeavesNothingOfTheExport) {
  struct Row {
    const char* name;
    int blocks;             // the file-size limit, 512-byte blocks
    const char* arguments;  // before the figure
    const char* parent;     // the --export folder, made by the test when pre-made is set
    bool premade;
    const char* failed;  // the file the message names
  };
  // At 120 x 120 the head figure's pictures and texts are each below 2 kB; its glTF file, the
  // last one written, is above 3 kB.
  const Row rows[] = {
      {"the first picture", 1, "--export out", "out", true, "view.png"},
      {"the last file", 4, "--export out", "out", true, "pose.glb"},
      {"every pose, the first frame's last file", 4, "--export out --every-pose", "out", true,
       "pose-0001.glb"},
      {"into folders it made", 1, "--export new/deeper", "new/deeper", false, "view.png"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TempFolder folder;
    folder.Write("parts.obj", HeadObj());
    const std::string figure = folder.Write("head.xml", HeadFigure(""));
    WriteHeadLibrary(folder, "head.poses");
    if (row.premade) {
      ASSERT_EQ(mkdir((folder.path + "/" + row.parent).c_str(), 0777), 0);
    }
    std::string output;
    const int status = RunLimited(folder, row.blocks,
                                  std::string(row.arguments) + " --size 120x120 '" + figure + "'",
                                  &output);
    EXPECT_EQ(status, 1) << output;
    const std::string wanted = std::string("karvel: the pose export was not written: \"") +
                               row.failed + "\": can't write: File too large; nothing of it was left in \"" +
                               row.parent + "\"\n";
    EXPECT_NE(output.find(wanted), std::string::npos) << wanted << output;
    EXPECT_EQ(output.find("pose exported to"), std::string::npos) << output;
    EXPECT_EQ(output.find("pose export in"), std::string::npos) << output;
    const std::string top = row.parent;
    const std::string made = folder.path + "/" + top.substr(0, top.find('/'));
    if (row.premade) {
      EXPECT_EQ(NamesBelow(made), std::vector<std::string>{}) << "left in " << made;
    } else {
      struct stat info;
      EXPECT_NE(stat(made.c_str(), &info), 0) << "the folders made for the export stay";
    }
    RemoveAll(made);
    for (const char* name : {"a turn", "b rest"}) std::remove((folder.path + "/head.poses/" + name + ".pose").c_str());
    rmdir((folder.path + "/head.poses").c_str());
  }
}

// A figure name near the longest a file system takes: the folders' names are cut to fit,
// the time stamp kept (before, every export of it failed with "File name too long").
TEST(PoseExportRun, AFigureNameNearTheNameLimitIsCutToFit) {
  TempFolder folder;
  folder.Write("parts.obj", HeadObj());
  const size_t longest = LongestFileName(folder.path);
  const std::string stem(longest - 4, 'f');
  const std::string figure = folder.Write(stem + ".xml", HeadFigure(""));
  const std::string library = LastName(PoseLibraryFolderBeside(figure));
  WriteHeadLibrary(folder, library);
  for (const char* every : {"", "--every-pose"}) {
    SCOPED_TRACE(every);
    std::string output;
    const int status = RunLimited(
        folder, 0, std::string("--export out --size 120x120 ") + every + " '" + figure + "'", &output);
    EXPECT_EQ(status, 0) << output;
    const std::string marker = "pose exported to \"out/";
    const size_t at = output.find(marker);
    ASSERT_NE(at, std::string::npos) << output;
    const size_t begin = at + marker.size();
    const std::string name = output.substr(begin, output.find('"', begin) - begin);
    EXPECT_LE(name.size() + kPartialNameBytes, longest) << name;
    EXPECT_EQ(name.compare(0, 200, stem, 0, 200), 0) << name;
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    std::ifstream view(folder.path + "/out/" + name + (*every ? "/view-0001.png" : "/view.png"));
    EXPECT_TRUE(view.good()) << name;
  }
  RemoveAll(folder.path + "/out");
  RemoveAll(folder.path + "/" + library);
}
