// The tool panel along the right edge of the main window: the figure's tree, the selected
// part's rotation in numbers, the posing tool's buttons and switches, the view's buttons and
// lenses, and the light. Drawn with ImGui widgets; whatever it changes it changes at once on
// the objects it is given.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/BodyTypePanel.h"
#include "ui/FigurePanel.h"
#include "ui/FloorPanel.h"
#include "ui/HandPresetsPanel.h"
#include "ui/PanelSections.h"
#include "ui/PoseLibraryPanel.h"
#include "ui/ReferencePanel.h"
#include "ui/ViewPanel.h"

class Camera;
class LightManager;
class ReferenceImage;
class XMLHierarchy;

// What the panel works on; null pointers leave their sections out.
struct ToolPanelScene {
  XMLHierarchy* figure = nullptr;
  Camera* camera = nullptr;
  LightManager* light = nullptr;
  // Frames the figure again, as at start-up.
  std::function<void()> frame;
  // The figures opened lately, newest first, and how to open one.
  const std::vector<std::string>* recentFigures = nullptr;
  std::function<void(const std::string& path)> openFigure;
  // File choosers for another figure and for the reference picture (absent: no buttons).
  std::function<void()> chooseFigure;
  std::function<void()> chooseReference;
  // Opens another body type's figure file keeping the pose.
  std::function<void(const std::string& path)> switchBodyType;
  // The picture behind or in front of the figure, and how to load one.
  ReferenceImage* reference = nullptr;
  std::function<void(const std::string& path)> loadReference;
  // Writes the pose export (as F11) at the next frame.
  std::function<void()> exportPose;
  // The figure's named poses.
  PoseLibraryScene* poses = nullptr;
};

class ToolPanel {
 public:
  // The width at first start; the user drags the panel's left edge between the bounds.
  static constexpr float kWidth = 300.0f;
  static constexpr float kMinWidth = 220.0f;
  static constexpr float kMaxWidth = 900.0f;

  // Issues the panel's window, from the top of the display down to bottomMargin above its
  // bottom. True when the user changed something this frame.
  bool Draw(ToolPanelScene& scene, float bottomMargin);

  bool visible = false;
  // The panel's width, kept between runs (clamped to the bounds and to most of the display
  // when drawn).
  float width = kWidth;
  // Which sections are open, kept between runs.
  PanelSections sections;
  FigurePanel figurePanel;
  ViewPanel view;
  ReferencePanel reference;
  PoseLibraryPanel poses;
  HandPresetsPanel hands;
  BodyTypePanel bodyTypes;
  FloorPanel floor;
  // Another figure was opened: the sections that depend on its folder look again.
  void FigureOpened() {
    figurePanel.FigureOpened();
    hands.FigureOpened();
    bodyTypes.FigureOpened();
  }
};
