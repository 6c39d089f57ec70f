// The in-window interface's per-step and per-frame work.
#include "app/WindowUi.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/BundledData.h"
#include "app/Application.h"
#include "app/DroppedFile.h"
#include "app/PoseThumbnail.h"
#include "app/SceneRenderer.h"
#include "figure/Branch.h"
#include "hierarchy/BodyTypeFigures.h"
#include "figure/NodeNames.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/ErrorBox.h"
#include "platform/MainWindowEvents.h"
#include "platform/MainWindowImGui.h"
#include "platform/Notice.h"
#include "ui/MessageModal.h"
#include "ui/ProgressLogDialog.h"
#include "view/Camera.h"
#include "view/ReferenceImage.h"
#include "view/ViewPresets.h"

namespace {
// The absolute form of path, so that a recent figure opens from any working folder.
std::string AbsolutePath(const std::string& path) {
  // When realpath cannot resolve the path, for one because nothing is there, the text comes back
  // as it was given, so the result can still be relative.
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

// The file's name: the whole path rarely fits beside the rest of the status line.
std::string FileNameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  // "figures/man.xml" gives "man.xml"; a name without a slash comes back whole.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

// Runs before a figure is loaded, so only the panel and the loading window take their settings
// here; those of the camera wait for Started. The backdrop and the drop handler capture this,
// which is why the destructor has to take them out again.
WindowUi::WindowUi(Application* application, bool scripted)
    : app(application), scripted(scripted) {
  InstallMessageModal();
  SetMainWindowBackdrop([this] {
    // While the figure loads there is no scene to show yet.
    if (!app->hierarchy) return false;
    app->DrawScene();
    return true;
  });
  SetFileDropHandler([this](const std::string& path) { Dropped(path); });
  settingsFile.Load(SettingsPath());
  settings = settingsFile.Read();
  panel.visible = settings.panelShown;
  // A width of 0 or less counts as none stored, and the panel keeps its own default.
  if (settings.panelWidth > 0.0f) panel.width = settings.panelWidth;
  panel.sections.Restore(settings.panelOpen, settings.panelClosed);
  panel.floor.keepOnFloor = settings.keepOnFloor;
  panel.floor.grid = settings.floorGrid;
  ProgressLogDialog::SetCloseWhenClean(settings.closeLoadingWindow);
}

// First takes out the handlers that point into this object, then copies the panel's and the
// camera's present state into settings, and writes last. It reads app and its camera, so the
// Application must still exist when this runs.
WindowUi::~WindowUi() {
  SetMainWindowBackdrop(nullptr);
  SetInWindowErrorBox(nullptr);
  SetFileDropHandler(nullptr);
  ProgressLogDialog::SetCloseWhenClean(false);
  settings.panelShown = panel.visible;
  settings.keepOnFloor = panel.floor.keepOnFloor;
  settings.floorGrid = panel.floor.grid;
  // A lens not above 0 means none was chosen in the panel, and the remembered one stays in the
  // settings.
  if (panel.view.chosenLens > 0.0f) settings.lens = panel.view.chosenLens;
  if (app->camera) {
    settings.orbitSelection = app->camera->orbitAboutSelection;
    settings.zoomToMouse = app->camera->zoomTowardMouse;
  }
  // Kept once the user changed them: an untouched panel leaves the file as it was.
  if (panel.width != ToolPanel::kWidth || settings.panelWidth > 0.0f) {
    // A width stored earlier is replaced even when the panel is back at kWidth; otherwise the old
    // width would return at the next start.
    settings.panelWidth = panel.width;
  }
  if (panel.sections.Toggled()) {
    settings.panelOpen = panel.sections.Open();
    settings.panelClosed = panel.sections.Closed();
  }
  // A scripted run stops here: the settings were gathered in memory, but the user's file is not
  // touched.
  if (scripted) return;
  std::string error;
  if (!settingsFile.SaveIfChanged(settings, &error)) {
    // Goes to standard error because the in-window error box was removed above.
    std::fprintf(stderr, "Karvel: settings not written to \"%s\": %s\n",
                 settingsFile.Path().c_str(), error.c_str());
  }
}

// Puts on the camera settings that the constructor could only read. The destructor copies the two
// mouse switches back from the camera, so what the user changes on it meanwhile is kept.
void WindowUi::Started(const std::string& referencePath) {
  if (settings.lens > 0.0f && app->camera) ApplyLens(*app->camera, settings.lens);
  if (app->camera) {
    app->camera->orbitAboutSelection = settings.orbitSelection;
    app->camera->zoomTowardMouse = settings.zoomToMouse;
  }
  // At once, not at the first step: a run of one frame draws it before any step.
  if (!referencePath.empty()) ShowReferenceImage(referencePath);
  // Said on standard error when the file was read; the window says it once too.
  if (!settingsFile.NotSaved().empty()) {
    ShowNotice(true, "%s: this session's settings will not be saved",
               settingsFile.NotSaved().c_str());
  }
}

void WindowUi::ShowReferenceImage(const std::string& path) {
  std::string error;
  if (app->reference->Load(path, &error)) {
    // The file's name: the whole path rarely fits beside the rest of the line.
    const size_t slash = path.rfind('/');
    // The offset skips the folders: in "pics/a.png" the slash is at 4, so printing starts at 5
    // with "a.png". Without a slash it starts at 0.
    PrintNotice("reference image \"%s\" shown",
                path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
  } else {
    ReportError("reference image \"%s\" not shown: %s", path.c_str(), error.c_str());
  }
}

void WindowUi::FigureOpened(const std::string& path) {
  // A figure that is not there is not worth offering again.
  if (app->hierarchy && app->hierarchy->root) settings.AddRecentFigure(AbsolutePath(path));
  // Each figure names its own library folder below the bundled data; with no figure the library is
  // an empty one, so poses of the figure before it are not offered.
  library = app->hierarchy ? app->hierarchy->tool.Library(BundledDataFolder()) : PoseLibrary();
  library.Refresh();
  // Draw fetches these textures by pose path; the ones made for the previous figure's library are
  // dropped with it.
  thumbnails.Clear();
  panel.FigureOpened();
  figureOpened = true;
}

// Saves into the open figure's library under name, with a small picture of the view. Step calls it
// for a name that the panel left in pendingSave.
void WindowUi::SaveNamedPose(const std::string& name) {
  if (!app->hierarchy) return;
  std::vector<unsigned char> view;
  app->ReadExportView(&view);
  // Only the pixels' address is passed, not their count, so the buffer filled by ReadExportView
  // has to match clientWidth x clientHeight.
  const Thumbnail thumbnail = ThumbnailOfView(view.data(), app->clientWidth, app->clientHeight);
  std::string error;
  if (!library.Save(name, app->hierarchy->tool.PoseText(), &thumbnail, &error)) {
    ReportError("pose \"%s\" not saved: %s", name.c_str(), error.c_str());
    return;
  }
  // Reached only after the write succeeded. Marking the pose earlier would let OpenOrAsk replace
  // an unsaved pose without asking.
  app->hierarchy->tool.MarkPoseSaved();
  PrintNotice("pose written to \"%s\"", library.PosePath(name).c_str());
}

// Carries the pose across as text: it is taken from the old figure before OpenFigure replaces
// that, and applied to the new one afterwards.
void WindowUi::SwitchBodyType(const std::string& path) {
  const std::string pose = app->hierarchy ? app->hierarchy->tool.PoseText() : std::string();
  // The user asked for the same figure in other proportions: its loading log is only worth
  // reading when something went wrong.
  ProgressLogDialog::SetCloseWhenClean(true);
  app->OpenFigure(path);
  // Back to the user's own choice, so that later loads are not closed by the setting meant for
  // this one.
  ProgressLogDialog::SetCloseWhenClean(settings.closeLoadingWindow);
  // Fetched only now, because a pointer taken before OpenFigure could belong to the figure that
  // was replaced.
  XMLHierarchy* figure = app->hierarchy;
  if (!figure || !figure->root || pose.empty()) return;  // the open said why
  std::string error;
  const std::string type = BodyTypeOf(path);
  if (!figure->tool.ApplyPoseText(pose, &error)) {
    ReportError("body type %s: the pose is not kept: %s", type.c_str(), error.c_str());
    return;
  }
  PrintNotice("body type %s, the pose kept", type.c_str());
}

// Only sorts the file and notes its path; Step does the work. A second file of the same kind
// dropped before that step replaces the first.
void WindowUi::Dropped(const std::string& path) {
  switch (KindOfDroppedFile(path)) {
    case DroppedFile::kFigure: RequestOpen(path); break;
    case DroppedFile::kPose: pendingPose = path; break;
    case DroppedFile::kImage: pendingImage = path; break;
    case DroppedFile::kOther:
      std::fprintf(stderr, "Karvel: dropped file \"%s\" is not a figure, a pose or an image\n",
                   path.c_str());
      ShowNotice(true, "\"%s\" is not a figure (.xml), a pose (.pose) or an image (.png, .jpg)",
                 path.c_str());
      break;
  }
}

int WindowUi::StepsToNextChange() const {
  // A chooser outside the window answers without an event of ours: it is looked at often.
  constexpr int kChooserPollSteps = 6;
  // The member needs this-> here, since the local of the same name hides it from its own
  // declaration on.
  const int status = this->status.StepsLeft();
  if (!chooser.Waiting()) return status;
  // While a chooser is open, a status of -1 gives 6, 20 gives 6 and 3 gives 3: the nearer of the
  // two changes, with -1 read as no change due.
  return status < 0 ? kChooserPollSteps : std::min(status, kChooserPollSteps);
}

void WindowUi::ChooseFile(ChooserPurpose purpose) {
  FileRequest request;
  const std::string figure = app->figurePath;
  const size_t slash = figure.rfind('/');
  // "data/man.xml" starts the chooser in "data", made absolute below. A figure path without a
  // slash leaves the folder empty.
  request.folder = slash == std::string::npos ? std::string() : figure.substr(0, slash);
  if (!request.folder.empty()) request.folder = AbsolutePath(request.folder);
  switch (purpose) {
    case kChooseFigure:
      request.title = "Open a figure";
      request.filterName = "Figures (.xml, .glb, .gltf)";
      request.endings = {".xml", ".glb", ".gltf"};
      break;
    case kChoosePose:
      request.title = "Open a pose file";
      request.filterName = "Pose files (.pose)";
      request.endings = {".pose"};
      break;
    // The braces keep the strings declared here inside this case; without them the jump to the
    // next case would cross their initialization and not compile.
    case kChooseSavePose: {
      request.title = "Save the pose as";
      request.save = true;
      request.filterName = "Pose files (.pose)";
      request.endings = {".pose"};
      const std::string pose = app->hierarchy ? app->hierarchy->tool.PosePath() : std::string();
      const size_t poseSlash = pose.rfind('/');
      // Only the file name is proposed, as the folder is passed separately; without a figure the
      // name is empty.
      request.name = poseSlash == std::string::npos ? pose : pose.substr(poseSlash + 1);
      break;
    }
    case kChooseReference:
      request.title = "Choose a reference image";
      request.filterName = "Pictures (.png, .jpg, .jpeg)";
      request.endings = {".png", ".jpg", ".jpeg"};
      break;
  }
  // The purpose travels with the request and comes back from Take in Step, where Chosen uses it to
  // tell what the path is for.
  chooser.Start(request, purpose);
  panelChanged = true;
}

void WindowUi::Chosen(int purpose, const std::string& path) {
  switch (purpose) {
    case kChooseFigure: OpenOrAsk(path); break;
    case kChoosePose:
      if (app->hierarchy) app->hierarchy->LoadPose(path);
      break;
    case kChooseSavePose: {
      // A name typed without the ending gets it, so that the file opens as a pose again.
      const bool hasEnding = EndsWithIgnoringAsciiCase(path, ".pose");
      // "walk" is written as "walk.pose", while "walk.POSE" keeps its name because case is
      // ignored.
      if (app->hierarchy) app->hierarchy->SavePose(hasEnding ? path : path + ".pose");
      break;
    }
    case kChooseReference: ShowReferenceImage(path); break;
    default: break;
  }
}

// Opens at once when there is no pose to lose. Otherwise the path is handed to the question, and
// the opening happens in Answered, in a later step.
void WindowUi::OpenOrAsk(const std::string& path) {
  XMLHierarchy* figure = app->hierarchy;
  if (!figure || !figure->root || !figure->tool.PoseUnsaved()) {
    app->OpenFigure(path);
    return;
  }
  // The later request is dropped, not queued: the question goes on holding the first path.
  if (unsavedQuestion.Asking()) return;  // one question at a time
  PrintNotice("the pose is not saved: asking before \"%s\" opens", FileNameOf(path).c_str());
  unsavedQuestion.Ask(path, figure->tool.PosePath());
}

void WindowUi::Answered(UnsavedPoseAnswer answer) {
  // Step has already taken the answer when this runs, so the question must keep its path beyond
  // TakeAnswer.
  const std::string path = unsavedQuestion.Path();
  XMLHierarchy* figure = app->hierarchy;
  switch (answer) {
    case UnsavedPoseAnswer::kSave:
      // A pose that could not be written keeps its figure (the failure was reported).
      if (figure && !figure->SavePose(figure->tool.PosePath())) return;
      app->OpenFigure(path);
      break;
    case UnsavedPoseAnswer::kDiscard: app->OpenFigure(path); break;
    case UnsavedPoseAnswer::kCancel:
      PrintNotice("the pose is kept; \"%s\" not opened", FileNameOf(path).c_str());
      break;
    case UnsavedPoseAnswer::kNone: break;
  }
}

// Does the work that drawing and events only noted. Figures come before poses, so a figure and a
// pose dropped together end with the pose on the new figure, unless OpenOrAsk had to ask first.
void WindowUi::Step(const InputState& input) {
  status.Step();
  // The floor switches hold for whichever figure is open.
  if (app->hierarchy) app->hierarchy->tool.step.keepOnFloor = panel.floor.keepOnFloor;
  // Written on each step, so the panel's switch decides: a value set on the renderer elsewhere
  // lasts only until the next step.
  if (app->renderer) app->renderer->floorGrid = panel.floor.grid;
  if (!pendingOpen.empty()) {
    const std::string path = pendingOpen;
    // Cleared before the work, so that a request arriving while the figure loads is kept for the
    // next step and not wiped afterwards. The other paths below are handled the same way.
    pendingOpen.clear();
    OpenOrAsk(path);
    panelChanged = true;
  }
  if (unsavedQuestion.HasAnswer()) {
    Answered(unsavedQuestion.TakeAnswer());
    panelChanged = true;
  }
  int purpose = 0;
  std::string chosen;
  if (chooser.Take(&purpose, &chosen)) {
    Chosen(purpose, chosen);
    panelChanged = true;
  }
  // Pressed stands first so that the key's level is seen on each step. Behind ctrlDown it would be
  // skipped, and an O already held could count as a new press once CTRL goes down.
  if (openKey.Pressed(input.oDown) && input.ctrlDown && !input.leftDown) {
    ChooseFile(kChooseFigure);
  }
  if (!pendingBodyType.empty()) {
    const std::string path = pendingBodyType;
    pendingBodyType.clear();
    SwitchBodyType(path);
    panelChanged = true;
  }
  if (!pendingPose.empty()) {
    const std::string path = pendingPose;
    pendingPose.clear();
    if (app->hierarchy) app->hierarchy->LoadPose(path);
    panelChanged = true;
  }
  if (!pendingImage.empty()) {
    const std::string path = pendingImage;
    pendingImage.clear();
    ShowReferenceImage(path);
    panelChanged = true;
  }
  if (!pendingSave.empty()) {
    SaveNamedPose(pendingSave);
    // Cleared after the call, unlike the paths above: SaveNamedPose works on a reference to this
    // very string.
    pendingSave.clear();
    panelChanged = true;
  }
  if (tabKey.Pressed(input.tabDown)) {
    panel.visible = !panel.visible;
    // The folder is read again only when the panel appears, which picks up pose files that changed
    // while it was hidden.
    if (panel.visible) library.Refresh();
    panelChanged = true;
  }
  if (saveKey.Pressed(input.sDown) && input.ctrlDown && input.shiftDown && !input.leftDown) {
    // Has to come before visible is set, since it tests whether the panel was hidden until now.
    if (!panel.visible) library.Refresh();
    panel.visible = true;
    panel.poses.OpenNameField();
    ExpectMainWindowImGuiTyping();
    panelChanged = true;
  }
}

// Asking uses up the noted changes, so a second ask without a new change can answer false. Ask
// once for each decision about a frame.
bool WindowUi::NeedsRedraw(bool eventArrived) {
  const bool imguiBusy = MainWindowImGuiWantsMouse() || MainWindowImGuiWantsKeyboard() ||
                         MainWindowImGuiNeedsFrame();
  // TakeRedrawRequest comes first so that it runs whatever the other terms are; later in the chain
  // it could be skipped, and its request would cause one more frame.
  const bool wanted = status.TakeRedrawRequest() || panelChanged || (eventArrived && imguiBusy) ||
                      MainWindowImGuiWindowAppearing() || MainWindowImGuiMouseWaits();
  panelChanged = false;
  return wanted;
}

// Without a figure the line still shows collisions, IK and limits, all off, and no pins.
StatusInfo WindowUi::CurrentStatus() const {
  StatusInfo info;
  XMLHierarchy* figure = app->hierarchy;
  if (figure && figure->current) {
    info.selected = PartLabel(figure->current);
    info.parent = PartLabel(figure->current->parent);
  }
  info.toggles.push_back({"collisions", figure && figure->collisionsEnabled});
  info.toggles.push_back({"IK", figure && figure->tool.ikEnabled});
  info.toggles.push_back({"limits", figure && figure->tool.limitsEnabled});
  // Shown only when on, so that the line is as it was for those who never use it.
  if (figure && figure->tool.symmetryEnabled) info.toggles.push_back({"symmetry", true});
  info.pins = figure ? static_cast<int>(figure->tool.pins.All().size()) : 0;
  info.orthographic = app->camera && app->camera->orthographic;
  return info;
}

// Builds the scene afresh for each frame. Callbacks that open, load or save note a request for
// Step, because a loading window cannot run between the begin and the end of an ImGui frame.
void WindowUi::Draw() {
  if (!MainWindowImGuiActive()) return;
  BeginMainWindowImGuiFrame();
  ToolPanelScene scene;
  scene.figure = app->hierarchy;
  scene.camera = app->camera;
  scene.light = app->light;
  scene.frame = [this] { app->FrameView(); };
  scene.exportPose = [this] { app->RequestPoseExport(); };
  scene.recentFigures = &settings.recentFigures;
  scene.reference = app->reference;
  scene.loadReference = [this](const std::string& path) { pendingImage = path; };
  scene.openFigure = [this](const std::string& path) { RequestOpen(path); };
  scene.switchBodyType = [this](const std::string& path) { pendingBodyType = path; };
  scene.chooseFigure = [this] { ChooseFile(kChooseFigure); };
  scene.chooseReference = [this] { ChooseFile(kChooseReference); };
  PoseLibraryScene poses;
  poses.library = &library;
  poses.thumbnail = [this](const std::string& path) { return thumbnails.Texture(path); };
  poses.save = [this](const std::string& name) { pendingSave = name; };
  poses.load = [this](const std::string& path) { pendingPose = path; };
  poses.openPoseFile = [this] { ChooseFile(kChoosePose); };
  poses.savePoseAs = [this] { ChooseFile(kChooseSavePose); };
  // Points to a local, so the panel may use it only during this Draw. Null when no figure is open.
  scene.poses = app->hierarchy ? &poses : nullptr;
  // With |= each Draw below runs even if a change is already noted; || would skip it. The flag is
  // read by the next NeedsRedraw, so a change made here gets a further frame.
  panelChanged |= panel.Draw(scene, StatusLine::kHeight);
  panelChanged |= unsavedQuestion.Draw();
  panelChanged |= chooser.Draw();
  // Gathered after the panel has been drawn, so what it changed on the figure or the camera shows
  // in this same frame.
  status.Draw(CurrentStatus());
  EndMainWindowImGuiFrame();
}
