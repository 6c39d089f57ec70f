// The interface in the main window with the whole scene (headless driver): the status line
// after a click, and files dropped onto the window (SDL drop events as the window system sends
// them): a figure, a pose, a picture, and files that are none of these; the reference picture
// and the settings file at start-up.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "platform/InputState.h"
#include "app/MainWindow.h"
#include "app/Options.h"
#include "app/PoseExport.h"
#include "app/WindowUi.h"
#include "figure/Branch.h"
#include "figure/Group.h"
#include "figure/NodeNames.h"
#include "posefile/PoseLibrary.h"
#include "hierarchy/XMLHierarchy.h"
#include "mesh/DynamicMesh.h"
#include "figure/Leaf.h"
#include "platform/ErrorBox.h"
#include "platform/EventPump.h"
#include "platform/GL.h"
#include "platform/GLWindow.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Png.h"
#include "platform/RegularFile.h"
#include "platform/Video.h"
#include "support/FigureFiles.h"
#include "support/FigureNodes.h"
#include "support/PosingHelpers.h"
#include "support/ScopedEnv.h"
#include "support/ScopedWorkingFolder.h"
#include "support/SdlKeyEvents.h"
#include "ui/ProgressLogDialog.h"
#include "ui/StatusLine.h"
#include "view/Camera.h"
#include "view/Matrix.h"
#include "view/ReferenceImage.h"

namespace {
const std::string kMannequin = std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel.xml";

Branch* NodeNamed(XMLHierarchy* figure, const char* label) {
  return NodeLabelled(figure->root, label);
}

class WindowUiInProcess : public testing::Test {
 protected:
  void SetUp() override {
    inputState = InputState();
    ASSERT_TRUE(InitVideo());
    InstallMainWindowEvents(&inputState);
    ASSERT_TRUE(CreateMainWindow());
    ASSERT_TRUE(InitMainWindowImGui());
    Options options;
    options.figurePath = kMannequin;
    options.yes = true;
    SetErrorBoxAutoAnswer(true);
    ProgressLogDialog::SetAnswerForUser(true);
    app = Application::Instance();
    testing::internal::CaptureStdout();
    app->Init(options);
    testing::internal::GetCapturedStdout();
    ASSERT_NE(app->hierarchy->root, nullptr);
  }
  void TearDown() override {
    Application::Shutdown();
    ShutdownMainWindowImGui();
    InstallMainWindowEvents(nullptr);
    DestroyGLWindow(mainWindow);
    mainWindow = nullptr;
    ShutdownVideo();
    inputState = InputState();
    SetErrorBoxAutoAnswer(false);
    ProgressLogDialog::SetAnswerForUser(false);
  }
  void Step() {
    app->Update();
    inputState.wheel = 0;
    app->Render();
  }
  // Where the world point p shows in client pixels (from the top left), as the last frame
  // drew it.
  static void ScreenOf(V3D p, int* x, int* y) {
    double model[16], projection[16];
    GLint viewport[4];
    Application::Instance()->camera->Apply();
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double wx, wy, wz;
    gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz);
    *x = static_cast<int>(wx);
    *y = viewport[3] - 1 - static_cast<int>(wy);
  }
  void Drop(const std::string& path) {
    SDL_Event event{};
    event.type = SDL_DROPFILE;
    event.drop.file = SDL_strdup(path.c_str());
    event.drop.windowID = MainWindowId();
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    HandlePendingEvents();
  }

  // Presses F11 for a step and returns the folder the export says it wrote ("" when it said
  // nothing of the kind; the test has then failed).
  std::string PressF11() {
    testing::internal::CaptureStdout();
    inputState.f11Down = true;
    Step();
    inputState.f11Down = false;
    Step();
    const std::string said = testing::internal::GetCapturedStdout();
    const std::string marker = "pose exported to \"./";
    const size_t at = said.find(marker);
    EXPECT_NE(at, std::string::npos) << said;
    if (at == std::string::npos) return "";
    const size_t begin = at + marker.size();
    return said.substr(begin, said.find('"', begin) - begin);
  }

  Application* app = nullptr;
  TempFolder folder;
};
}  // namespace

// A click on the left forearm: the status line names it and its parent, and is drawn along
// the bottom of the window.
TEST_F(WindowUiInProcess, TheStatusLineShowsThePartAClickSelected) {
  Step();
  EXPECT_EQ(StatusLine::Describe(app->ui->CurrentStatus()),
            "nothing selected | collisions off | IK off | limits on | pins 0 | perspective");
  Branch* forearm = NodeNamed(app->hierarchy, "forearm_l");
  ASSERT_NE(forearm, nullptr);
  const Leaf& part = static_cast<Group*>(forearm)->Members().last->value;
  const V3D centre = TransformPoint(part.mesh->matrix, part.GetBox(true).Centre());
  int x = 0, y = 0;
  ScreenOf(centre, &x, &y);
  inputState.mouseX = static_cast<int16_t>(x);
  inputState.mouseY = static_cast<int16_t>(y);
  Step();
  inputState.leftDown = true;
  Step();
  inputState.leftDown = false;
  Step();
  ASSERT_EQ(app->hierarchy->current, forearm);
  EXPECT_EQ(StatusLine::Describe(app->ui->CurrentStatus()),
            "forearm_l in upper_arm_l | collisions off | IK off | limits on | pins 0 | perspective");
  // The line's band: dark text on grey, not the white floor.
  std::vector<unsigned char> row(3 * app->clientWidth);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 8, app->clientWidth, 1, GL_RGB, GL_UNSIGNED_BYTE, row.data());
  int dark = 0, white = 0;
  for (size_t i = 0; i < row.size(); i += 3) {
    dark += row[i] < 80 && row[i + 1] < 80 && row[i + 2] < 80;
    white += row[i] == 255 && row[i + 1] == 255 && row[i + 2] == 255;
  }
  EXPECT_GT(dark, 20) << "text on the line";
  EXPECT_EQ(white, 0) << "the band covers the whole width";
}

// A pose file dropped onto the window applies, as one undo step.
TEST_F(WindowUiInProcess, ADroppedPoseApplies) {
  XMLHierarchy* figure = app->hierarchy;
  Branch* forearm = NodeNamed(figure, "forearm_l");
  ASSERT_NE(forearm, nullptr);
  float rest[16];
  MatrixCopy(forearm->local, rest);
  TurnAboutPivot(forearm, kAxisX, 0.5f);
  float turned[16];
  MatrixCopy(forearm->local, turned);
  const std::string pose = folder.Track("bent.pose");
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->SavePose(pose));
  figure->ResetAll();
  ASSERT_EQ(std::memcmp(forearm->local, rest, sizeof rest), 0);
  Drop(pose);
  Step();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("pose read from"), std::string::npos) << said;
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(forearm->local[i], turned[i], 1e-6f) << i;
  EXPECT_TRUE(figure->Undo());
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(forearm->local[i], rest[i], 1e-6f) << i;
}

// A dropped figure replaces the present one, framed, with a history of its own; one that
// fails to load leaves an empty figure and says why in its log, as at start-up.
TEST_F(WindowUiInProcess, ADroppedFigureOpensInPlaceOfTheOld) {
  TurnAboutPivot(NodeNamed(app->hierarchy, "forearm_l"), kAxisX, 0.5f);
  app->hierarchy->ResetAll();
  ASSERT_TRUE(app->hierarchy->Undo()) << "the old figure has a step to undo";
  ASSERT_TRUE(app->hierarchy->Redo());
  const std::string arm = WriteArmFigure(folder);
  testing::internal::CaptureStdout();
  Drop(arm);
  Step();
  testing::internal::GetCapturedStdout();
  XMLHierarchy* figure = app->hierarchy;
  ASSERT_NE(figure->root, nullptr);
  EXPECT_EQ(PartLabel(figure->root), "body");
  EXPECT_FALSE(figure->Undo()) << "the history starts again";
  EXPECT_NEAR(app->camera->target.x, 1.1f, 0.2f) << "framed on the arm figure";

  testing::internal::CaptureStdout();
  Drop(std::string(KARVEL_SOURCE_DIR) + "/tests/e2e/figures/malformed.xml");
  Step();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(app->hierarchy->ErrorLogged());
  Step();
}

// A glTF character opens like a figure file: its joints become the parts.
TEST_F(WindowUiInProcess, ADroppedGltfCharacterOpens) {
  testing::internal::CaptureStdout();
  Drop(std::string(KARVEL_SOURCE_DIR) + "/assets/arm/arm.glb");
  Step();
  testing::internal::GetCapturedStdout();
  XMLHierarchy* figure = app->hierarchy;
  ASSERT_NE(figure->root, nullptr);
  EXPECT_FALSE(figure->ErrorLogged());
  EXPECT_EQ(NodeNamed(figure, "forearm_l"), nullptr) << "the mannequin is gone";
  EXPECT_NE(NodeNamed(figure, "elbow"), nullptr);
  Step();
}

// A dropped picture becomes the reference image behind the figure; an unreadable one and a
// file of another kind change nothing and say so.
TEST_F(WindowUiInProcess, ADroppedPictureBecomesTheReferenceImage) {
  const int w = 64, h = 32;
  std::vector<unsigned char> red(3 * w * h);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
  const std::string png = folder.Track("red.png");
  ASSERT_TRUE(WritePng(png.c_str(), w, h, red.data(), false));
  testing::internal::CaptureStdout();
  Drop(png);
  Step();
  EXPECT_NE(testing::internal::GetCapturedStdout().find("reference image"), std::string::npos);
  ASSERT_TRUE(app->reference->Loaded());
  EXPECT_EQ(app->reference->width, w);
  EXPECT_EQ(app->reference->height, h);
  // The whole picture spans the window's width (2:1 is wider than the window), centred: red
  // beside the figure at mid height, the white background above and below the picture.
  auto pixelAt = [this](int x, int yFromTop) {
    std::vector<unsigned char> pixel(3);
    glReadBuffer(GL_BACK);
    glReadPixels(x, app->clientHeight - 1 - yFromTop, 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
                 pixel.data());
    return pixel;
  };
  const std::vector<unsigned char> beside = pixelAt(20, app->clientHeight / 2);
  EXPECT_GT(beside[0], 200);
  EXPECT_LT(beside[1], 60);
  const std::vector<unsigned char> above = pixelAt(app->clientWidth - 20, 5);
  EXPECT_EQ(above[1], 255) << "the background beyond the picture";

  const std::string broken = folder.Write("broken.png", "not a picture");
  testing::internal::CaptureStderr();
  Drop(broken);
  Step();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("not a PNG or JPEG picture"), std::string::npos) << said;
  EXPECT_EQ(app->reference->width, w) << "the picture shown stays";

  testing::internal::CaptureStderr();
  Drop(folder.Write("notes.txt", "text"));
  Step();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("is not a figure, a pose or an image"),
            std::string::npos);
  EXPECT_EQ(app->ui->status.Message(),
            "\"" + folder.path + "/notes.txt\" is not a figure (.xml), a pose (.pose) or an "
            "image (.png, .jpg)");
}

// F11 writes the pose export into a new folder of the working folder and says where; the
// window's own picture is drawn as before.
TEST_F(WindowUiInProcess, F11WritesThePoseExportIntoTheWorkingFolder) {
  const ScopedWorkingFolder inFolder(folder.path);
  Step();
  std::vector<unsigned char> before(static_cast<size_t>(app->clientWidth) * app->clientHeight * 3);
  glReadPixels(0, 0, app->clientWidth, app->clientHeight, GL_RGB, GL_UNSIGNED_BYTE, before.data());
  const std::string name = PressF11();
  ASSERT_FALSE(name.empty());
  EXPECT_EQ(name.rfind("Karvel-", 0), 0u) << name;
  for (const char* file : {"view.png", "mask.png", "depth.png", "depth16.png", "normal.png",
                           "skeleton.png", "pose.json", "pose-controlnet.json", "pose.bvh",
                           "pose.glb"}) {
    const std::string path = folder.Track(name + "/" + file);
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::vector<uint16_t> grey;
    if (std::strcmp(file, "depth16.png") == 0) {
      EXPECT_TRUE(ReadGreyPng16(path.c_str(), &width, &height, &grey));
    } else if (std::strstr(file, ".png")) {
      EXPECT_TRUE(ReadPng(path.c_str(), &width, &height, &rgb)) << file;
    } else {
      std::string text, error;
      EXPECT_TRUE(ReadRegularFile(path.c_str(), 1 << 24, &text, &error)) << file << error;
      EXPECT_FALSE(text.empty()) << file;
      continue;
    }
    // At the window's size.
    EXPECT_EQ(width, app->clientWidth) << file;
    EXPECT_EQ(height, app->clientHeight) << file;
  }
  std::vector<unsigned char> after(before.size());
  glReadPixels(0, 0, app->clientWidth, app->clientHeight, GL_RGB, GL_UNSIGNED_BYTE, after.data());
  // The same picture above the status line, which now names the folder (GL rows go bottom up).
  const size_t statusBytes = static_cast<size_t>(app->clientWidth) * 3 * 24;
  EXPECT_TRUE(std::equal(before.begin() + statusBytes, before.end(), after.begin() + statusBytes));
  // The folder goes with the temporary one: the files were tracked above.
  folder.Track(name);
}

namespace {
// Key and text events as the window system sends them to the main window.
void PushKey(SDL_Scancode scancode, SDL_Keycode sym, bool down) { PushKeyEvent(MainWindowId(), scancode, sym, down); }
void PushText(const char* text) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  event.text.windowID = MainWindowId();
  std::snprintf(event.text.text, sizeof event.text.text, "%s", text);
  ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// The pixels of an image that are mostly red.
int RedPixels(const std::vector<unsigned char>& rgb) {
  int red = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) red += rgb[i] > 200 && rgb[i + 1] < 60;
  return red;
}
}  // namespace

// A letter typed at once after SHIFT+CTRL+S, before the name field has taken the keyboard,
// is not a shortcut either: R here would reset the selected part.
TEST_F(WindowUiInProcess, ALetterTypedBeforeTheNameFieldAppearsIsNoShortcut) {
  XMLHierarchy* figure = app->hierarchy;
  Branch* forearm = NodeNamed(figure, "forearm_l");
  ASSERT_NE(forearm, nullptr);
  TurnAboutPivot(forearm, kAxisX, 0.5f);
  figure->SetSelection(forearm);
  std::vector<float> posed;
  figure->AppendPose(&posed);
  Step();
  inputState.ctrlDown = inputState.shiftDown = inputState.sDown = true;
  Step();
  inputState.ctrlDown = inputState.shiftDown = inputState.sDown = false;
  ASSERT_TRUE(app->ui->panel.visible);
  PushKey(SDL_SCANCODE_R, SDLK_r, true);
  PushText("r");
  HandlePendingEvents();
  EXPECT_FALSE(inputState.rDown) << "the R typed for the name reached the scene";
  Step();
  PushKey(SDL_SCANCODE_R, SDLK_r, false);
  HandlePendingEvents();
  for (int i = 0; i < 3; ++i) Step();
  std::vector<float> after;
  figure->AppendPose(&after);
  EXPECT_EQ(after, posed) << "R reset the forearm";
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, true);
  HandlePendingEvents();
  Step();
  PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
  HandlePendingEvents();
  Step();
}

// SHIFT+CTRL+S shows the panel with the keyboard in the name field: the letters typed there
// (R, M and P are the reset, mirror and pin keys) only name the pose, and Return saves it
// into the library with a thumbnail of the view.
TEST_F(WindowUiInProcess, ShiftCtrlSNamesAPoseTypedIntoTheField) {
  const std::string libraryFolder = folder.path + "/Karvel.poses";
  app->ui->library = PoseLibrary(libraryFolder);
  XMLHierarchy* figure = app->hierarchy;
  Branch* forearm = NodeNamed(figure, "forearm_l");
  ASSERT_NE(forearm, nullptr);
  TurnAboutPivot(forearm, kAxisX, 0.5f);
  figure->SetSelection(forearm);
  std::vector<float> posed;
  figure->AppendPose(&posed);
  Step();
  ASSERT_FALSE(app->ui->panel.visible);
  inputState.ctrlDown = inputState.shiftDown = inputState.sDown = true;
  Step();
  inputState.ctrlDown = inputState.shiftDown = inputState.sDown = false;
  EXPECT_TRUE(app->ui->panel.visible);
  for (int i = 0; i < 3; ++i) Step();
  ASSERT_TRUE(MainWindowImGuiWantsKeyboard()) << "the name field has the keyboard";
  const struct {
    SDL_Scancode scancode;
    SDL_Keycode sym;
    const char* text;
  } keys[] = {{SDL_SCANCODE_R, SDLK_r, "r"}, {SDL_SCANCODE_M, SDLK_m, "m"},
              {SDL_SCANCODE_P, SDLK_p, "p"}};
  testing::internal::CaptureStdout();
  for (const auto& key : keys) {
    PushKey(key.scancode, key.sym, true);
    PushText(key.text);
    HandlePendingEvents();
    EXPECT_FALSE(inputState.rDown || inputState.mDown || inputState.pDown) << key.text;
    Step();
    PushKey(key.scancode, key.sym, false);
    HandlePendingEvents();
    Step();
  }
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, true);
  HandlePendingEvents();
  Step();
  PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN, false);
  HandlePendingEvents();
  Step();
  Step();
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("pose written to \"" + libraryFolder + "/rmp.pose\""), std::string::npos)
      << said;
  std::vector<float> after;
  figure->AppendPose(&after);
  EXPECT_EQ(after, posed) << "no key reset or mirrored a part";
  EXPECT_TRUE(figure->tool.pins.All().empty()) << "no key pinned a part";

  const PoseLibraryEntry* entry = app->ui->library.Find("rmp");
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->broken) << entry->problem;
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(ReadPng(entry->thumbnailPath.c_str(), &width, &height, &rgb));
  EXPECT_EQ(width, 128);
  EXPECT_EQ(height, 96);
  int dark = 0;
  for (size_t i = 0; i < rgb.size(); i += 3) dark += rgb[i] < 60 && rgb[i + 1] < 60;
  EXPECT_GT(dark, 100) << "the figure's outlines are in the thumbnail";
  figure->ResetAll();
  testing::internal::CaptureStdout();
  ASSERT_TRUE(figure->LoadPose(entry->path));
  testing::internal::GetCapturedStdout();
  figure->AppendPose(&after);
  after.erase(after.begin(), after.begin() + static_cast<long>(posed.size()));
  EXPECT_EQ(after, posed);
  std::filesystem::remove_all(libraryFolder);
}

// F12 writes the view without the reference picture unless "in exported images" is on; the
// window shows it either way.
TEST_F(WindowUiInProcess, ExportsLeaveTheReferenceImageOutUnlessAsked) {
  const int w = 64, h = 32;
  std::vector<unsigned char> red(3 * w * h);
  for (size_t i = 0; i < red.size(); i += 3) red[i] = 255;
  std::string error;
  const std::string png = folder.Track("red.png");
  ASSERT_TRUE(WritePng(png.c_str(), w, h, red.data(), false));
  ASSERT_TRUE(app->reference->Load(png, &error)) << error;
  // Exports go into the working directory: the test's folder for the while.
  const ScopedWorkingFolder inFolder(folder.path);
  auto exportNow = [&]() {
    testing::internal::CaptureStdout();
    inputState.f12Down = true;
    Step();
    inputState.f12Down = false;
    Step();
    const std::string said = testing::internal::GetCapturedStdout();
    const size_t at = said.find("image written to \"");
    EXPECT_NE(at, std::string::npos) << said;
    const std::string name = said.substr(at + 18, said.find('"', at + 18) - at - 18);
    std::vector<unsigned char> rgb;
    int width = 0, height = 0;
    EXPECT_TRUE(ReadPng(name.c_str(), &width, &height, &rgb)) << name;
    std::remove(name.c_str());
    return rgb;
  };
  for (const bool inExports : {false, true}) {
    SCOPED_TRACE(inExports ? "asked for" : "not asked for");
    app->reference->inExports = inExports;
    const std::vector<unsigned char> exported = exportNow();
    std::vector<unsigned char> screen;
    ReadBackBuffer(app->clientWidth, app->clientHeight, &screen);
    EXPECT_GT(RedPixels(screen), app->clientWidth * app->clientHeight / 4) << "shown on screen";
    if (inExports) {
      EXPECT_GT(RedPixels(exported), app->clientWidth * app->clientHeight / 4);
    } else {
      EXPECT_EQ(RedPixels(exported), 0);
    }
  }
}

// F11 names its folder after the figure that is open, not after the one the run started with:
// after a dropped figure, and after a body type switch (which opens the type's own file).
TEST_F(WindowUiInProcess, F11NamesTheFolderAfterTheFigureThatIsOpen) {
  const ScopedWorkingFolder inFolder(folder.path);
  struct Row {
    const char* name;
    std::function<void()> open;
    const char* folderStart;
  };
  const std::string arm = WriteArmFigure(folder);
  const Row rows[] = {
      {"a dropped figure", [&] { Drop(arm); }, "figure-"},
      {"a body type switch",
       [&] { app->OpenFigure(std::string(KARVEL_SOURCE_DIR) + "/assets/mannequin/Karvel-child.xml"); },
       "Karvel-child-"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.open();
    Step();
    const std::string name = PressF11();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.rfind(row.folderStart, 0), 0u) << name;
    std::filesystem::remove_all(folder.path + "/" + name);
  }
}

// An export leaves the GL state and the camera as it found them: the enables, the framebuffer,
// the viewport and clear colour, and the window's aspect.
TEST_F(WindowUiInProcess, AnExportLeavesTheStateItFound) {
  struct Row {
    bool blend, texture;
  };
  const Row rows[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  Step();
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "blend " << row.blend << " texture " << row.texture);
    row.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    row.texture ? glEnable(GL_TEXTURE_2D) : glDisable(GL_TEXTURE_2D);
    glViewport(3, 4, 50, 60);
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    const float aspect = app->camera->aspect;
    testing::internal::CaptureStdout();
    const PoseExportResult result = ExportPose(app->ExportScene(), folder.path, 96, 64);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(glIsEnabled(GL_BLEND), row.blend ? GL_TRUE : GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), row.texture ? GL_TRUE : GL_FALSE);
    GLint bound = -1, viewport[4];
    GLfloat clear[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{3, 4, 50, 60}));
    EXPECT_EQ(std::vector<GLfloat>(clear, clear + 4),
              (std::vector<GLfloat>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(app->camera->aspect, aspect);
    std::filesystem::remove_all(result.folder);
  }
  glEnable(GL_BLEND);
  glDisable(GL_TEXTURE_2D);
}

// --reference shows from the first frame: a run of --frames 1 draws it before any update step.
TEST_F(WindowUiInProcess, TheReferencePictureShowsBeforeTheFirstStep) {
  Application::Shutdown();
  Options options;
  options.figurePath = kMannequin;
  options.yes = true;
  options.referencePath = std::string(KARVEL_SOURCE_DIR) + "/tests/e2e/pictures/landscape.png";
  app = Application::Instance();
  testing::internal::CaptureStdout();
  app->Init(options);
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(app->reference->Loaded());
  EXPECT_NE(said.find("reference image \"landscape.png\" shown\n"), std::string::npos) << said;
}

// A settings file of a newer Karvel: the run says in the status line that this session's
// settings will not be saved, and the file is as it was after an unscripted run that changed
// them.
TEST_F(WindowUiInProcess, ASettingsFileNotReadIsSaidAndLeftAlone) {
  Application::Shutdown();
  const std::filesystem::path config = std::filesystem::path(folder.path) / "config";
  std::filesystem::create_directories(config / "karvel");
  const std::string path = (config / "karvel" / "settings.ini").string();
  const std::string newer = "[karvel]\nversion=2\npanel=1\nrecent=/a.xml\n";
  std::ofstream(path, std::ios::binary) << newer;
  ScopedEnv env("XDG_CONFIG_HOME", config.string().c_str());
  Options options;
  options.figurePath = kMannequin;
  app = Application::Instance();
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  app->Init(options);
  const std::string said = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("version 2 is not 1; the settings of this session will not be saved"),
            std::string::npos)
      << said;
  EXPECT_TRUE(app->ui->status.MessageIsError());
  EXPECT_NE(app->ui->status.Message().find("will not be saved"), std::string::npos)
      << app->ui->status.Message();
  EXPECT_FALSE(app->ui->panel.visible) << "the defaults hold";
  app->ui->panel.visible = true;
  Application::Shutdown();
  std::string text, error;
  ASSERT_TRUE(ReadRegularFile(path.c_str(), 1024, &text, &error)) << error;
  EXPECT_EQ(text, newer);
  std::filesystem::remove_all(config);
}

// The panel starts as the settings left it: its width and which sections are open; a width
// the user dragged is written back, and the sections the user did not touch stay as the file
// had them.
TEST_F(WindowUiInProcess, ThePanelsWidthAndSectionsAreKeptBetweenRuns) {
  Application::Shutdown();
  const std::filesystem::path config = std::filesystem::path(folder.path) / "config";
  std::filesystem::create_directories(config / "karvel");
  const std::string path = (config / "karvel" / "settings.ini").string();
  std::ofstream(path, std::ios::binary)
      << "[karvel]\nversion=1\npanel=1\npanel_width=420\npanel_open=Named poses\n"
         "panel_closed=Figure\n";
  ScopedEnv env("XDG_CONFIG_HOME", config.string().c_str());
  Options options;
  options.figurePath = kMannequin;
  app = Application::Instance();
  testing::internal::CaptureStdout();
  app->Init(options);
  Step();
  Step();
  testing::internal::GetCapturedStdout();
  ToolPanel& panel = app->ui->panel;
  EXPECT_EQ(panel.width, 420.0f);
  const std::vector<std::string> open = panel.sections.Open();
  const std::vector<std::string> closed = panel.sections.Closed();
  auto has = [](const std::vector<std::string>& names, const char* name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has(open, "Named poses")) << "closed by default, opened by the file";
  EXPECT_TRUE(has(closed, "Figure")) << "open by default, closed by the file";
  EXPECT_TRUE(has(open, "Pose")) << "a section the file does not name takes its default";
  EXPECT_TRUE(has(closed, "Recent figures"));
  // The user drags the panel wider.
  panel.width = 480.0f;
  Application::Shutdown();
  const Settings saved = LoadSettings(path, true);
  EXPECT_EQ(saved.panelWidth, 480.0f);
  EXPECT_EQ(saved.panelOpen, std::vector<std::string>{"Named poses"});
  EXPECT_EQ(saved.panelClosed, std::vector<std::string>{"Figure"});
  std::filesystem::remove_all(config);
}
