// Help overlay: the page texts, their pixel layout and drawing.
#include "view/HelpManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "platform/GL.h"
#include "platform/GlStateScope.h"
#include "platform/KeyBindings.h"
#include "view/BitmapText.h"

namespace {
// Lays out the help pages as positioned lines of text and draws them over the scene. Update turns
// the page on each press of F1, and page 0 shows nothing. Draw lets LayoutHelpPage fill a layout,
// measures it with HelpBackdropOf, then paints the card and prints the lines on it. Those two
// steps make no OpenGL calls; the constructor, the destructor and Draw need the context current.
constexpr int kPageCount = 5;
// The help font is monospaced: Liberation Mono advances 0.6 em, 7.2 pixels at 12.
constexpr float kCharWidth = 7.2f;
// Only the card's measuring uses this; LayoutHelpPage steps its rows by a literal 15, so the two
// must change together.
constexpr float kLineHeight = 15.0f;
constexpr float kBackdropMargin = 5.0f;
constexpr float kBackdropAlpha = 0.7f;
constexpr float kKeyX = 5.0f;
// Clears the longest key: "[CTRL]+Middle" has 13 characters and ends at 5 + 13 * 7.2 = 98.6.
constexpr float kActionX = 105.0f;
constexpr double kPi = 3.1415927;

struct ControlRow {
  const char* key;
  const char* action;  // empty: the row is not drawn
};

// In pairs: a mouse action, then the same action with CTRL held.
constexpr ControlRow kControls[12] = {
    {"Left click", ":Change selection"},
    {"[CTRL]+Left", ""},
    {"Left drag", ":Rotate selection to set position of its ends"},
    {"[CTRL]+drag", ":Rotate selection around its axis"},
    {"Middle drag", ":Rotate the view"},
    {"[CTRL]+Middle", ":Pan the view"},
    {"Mouse wheel", ":Bring near/far the view"},
    {"[CTRL]+Wheel", ":Change Field of view"},
    {"Right click", ""},
    {"[CTRL]+Right", ""},
    {"Right drag", "Rotate the light"},
    {"[CTRL]+drag", "change light intensity"},
};

constexpr const char* kExplanations[5] = {
    "Left is the left button of mouse",
    "Right is the right button of mouse",
    "Middle is middle button of mouse (press the wheel)",
    "Click means: press and release the button without move the mouse",
    "Drag means: press the button, move the mouse and release the button",
};

// Drops the text once the layout is full, and cuts one too long for its slot.
void Add(HelpLayout& out, float x, float y, const char* text) {
  if (out.count >= kMaxHelpTexts) return;
  HelpText& t = out.texts[out.count++];
  t.x = x;
  t.y = y;
  std::snprintf(t.text, sizeof t.text, "%s", text);
}
}  // namespace

void LayoutHelpPage(int page, float fov, bool collisionsEnabled, bool ctrlDown, HelpLayout& out) {
  out.count = 0;
  if (page <= 0 || page >= kPageCount) return;

  Add(out, kKeyX, 25, "Press F1 for cicle help");
  char line[80];
  // The focal length that gives this vertical field of view on a picture 24 mm high.
  std::snprintf(line, sizeof line, "Field of View: %3.1f deg (%2.0f mm)", static_cast<double>(fov),
                12.0 / std::tan(fov * kPi / 360.0));
  Add(out, kKeyX, 40, line);
  Add(out, kKeyX, 55, collisionsEnabled ? "Collsions enable" : "Collsions disable");
  if (page == 1) return;

  Add(out, kKeyX, 70, "F2");
  if (page == 4) {
    Add(out, kActionX, 70, collisionsEnabled ? ":Disable collsions" : ":Enable collsions");
    float y = 85;
    // The posing tool's own keys.
    for (const KeyHelpLine& row : KeyHelpLines(KeyHelpText::kOverlay)) {
      y += 15;
      Add(out, kKeyX, y, row.keys);
      Add(out, kActionX, y, row.action);
    }
    return;
  }
  Add(out, kActionX, 70, collisionsEnabled ? ":Disable collsions" : ":Enable collsions");
  float y = 70;
  const int step = page == 2 ? 1 : 2;
  for (int r = 0; r < 12; r += step) {
    y += (r % 4 == 0) ? 30 : 15;
    const char* action = kControls[r].action;
    if (page == 3 && ctrlDown && kControls[r + 1].action[0] != '\0') {
      action = kControls[r + 1].action;
    }
    if (action[0] == '\0') {
      y -= 15;
      continue;
    }
    Add(out, kKeyX, y, kControls[r].key);
    Add(out, kActionX, y, action);
  }
  y += 30;
  Add(out, kKeyX, y, "In set end mode [CTRL] key set the end far.");
  if (page == 3) return;

  y += 15;
  for (int i = 0; i < 5; ++i) Add(out, kKeyX, y + 15 * i, kExplanations[i]);
}

HelpBackdrop HelpBackdropOf(const HelpLayout& layout) {
  HelpBackdrop box;
  if (layout.count == 0) return box;
  box.left = box.top = 1e9f;
  for (int i = 0; i < layout.count; ++i) {
    const HelpText& t = layout.texts[i];
    // Counting characters is enough because the font is monospaced.
    const float right = t.x + kCharWidth * static_cast<float>(std::strlen(t.text));
    if (t.x < box.left) box.left = t.x;
    if (right > box.right) box.right = right;
    // y is a baseline, so the text reaches upwards: the first line at 25 gives 25 - 15 + 3 = 13,
    // and 8 after the margin.
    if (t.y - kLineHeight + 3.0f < box.top) box.top = t.y - kLineHeight + 3.0f;
    if (t.y > box.bottom) box.bottom = t.y;
  }
  box.left = std::max(0.0f, box.left - kBackdropMargin);
  box.top = std::max(0.0f, box.top - kBackdropMargin);
  box.right += kBackdropMargin;
  // Below the baseline: the descenders and the margin.
  box.bottom += 3.0f + kBackdropMargin;
  return box;
}

int HelpPageAfter(int page, bool f1WasDown, bool f1Down) {
  // Only the change from up to down counts, so holding F1 turns one page; page 4 wraps to 0.
  if (!f1WasDown && f1Down) page = (page + 1) % kPageCount;
  return page;
}

HelpManager::HelpManager() { BuildFont(); }

HelpManager::~HelpManager() { DeleteFont(); }

void HelpManager::Update(const InputState& input) {
  page = HelpPageAfter(page, f1WasDown, input.f1Down);
  f1WasDown = input.f1Down;
}

void HelpManager::Draw(float fov, bool collisionsEnabled, bool ctrlDown, int clientWidth,
                       int clientHeight) {
  if (page == 0) return;
  HelpLayout layout;
  LayoutHelpPage(page, fov, collisionsEnabled, ctrlDown, layout);

  // The passes after the overlay find their enables as they left them.
  GlStateScope enables(kGlEnables);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);

  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glTranslatef(-1.0f, 1.0f, 0.0f);
  glScalef(2.0f / clientWidth, -2.0f / clientHeight, 1.0f);
  // A translucent white card keeps the text legible over the figure; it must neither hide
  // the text behind it in depth nor leave depth for what follows.
  const HelpBackdrop box = HelpBackdropOf(layout);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glColor4f(1.0f, 1.0f, 1.0f, kBackdropAlpha);
  glRectf(box.left, box.top, box.right, box.bottom);
  glEnable(GL_DEPTH_TEST);
  glColor3f(0.1f, 0.1f, 0.7f);
  for (int i = 0; i < layout.count; ++i) {
    PrintText(layout.texts[i].x, layout.texts[i].y, "%s", layout.texts[i].text);
  }
}
