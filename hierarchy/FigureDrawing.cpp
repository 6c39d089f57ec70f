// Drawing the figure: meshes, outlines, pins and the selection seen through other parts.
#include "hierarchy/FigureDrawing.h"

#include "figure/Branch.h"
#include "figure/Leaf.h"
#include "hierarchy/RingDrawing.h"
#include "hierarchy/XMLHierarchy.h"
#include "platform/GL.h"
#include "platform/GlStateScope.h"

namespace {
// The width of the selection's outline where other parts hide it: a quarter of the outline's.
constexpr float kHiddenSelectionWidth = 1.0f;
}  // namespace

void FigureDrawing::Draw(float grey) {
  DrawModels(grey);
  DrawOutlines();
}

void FigureDrawing::DrawModels(float grey) {
  if (!figure.root) return;
  glColor3f(grey, grey, grey);
  figure.root->DrawModel();
}

void FigureDrawing::DrawOutlines() {
  if (!figure.root) return;
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor3f(0.0f, 0.0f, 0.0f);
  glLineWidth(4.0f);
  figure.root->DrawOutline();
  glLineWidth(1.0f);
  DrawPins();
}

void FigureDrawing::DrawPins() {
  if (figure.tool.pins.Empty()) return;
  // Seen through the joint ball the pivot sits in: no depth test for the markers, and the
  // passes after this one rely on it being back on.
  GlStateScope enables(kGlEnables);
  glDisable(GL_DEPTH_TEST);
  glPointSize(9.0f);
  glBegin(GL_POINTS);
  for (const Pin& pin : figure.tool.pins.All()) {
    // Green where the pin holds, orange where it is out of reach.
    if (pin.reached) {
      glColor3f(0.1f, 0.7f, 0.2f);
    } else {
      glColor3f(1.0f, 0.5f, 0.0f);
    }
    glVertex3f(pin.world[12], pin.world[13], pin.world[14]);
  }
  glEnd();
  glPointSize(1.0f);
}

void FigureDrawing::DrawSelectionOnTop() {
  if (!figure.current) return;
  // Only the selection's own parts: the highlighted child and the marker are not redrawn.
  class SelectedParts : public Branch::LeafFunc {
   public:
    explicit SelectedParts(bool outlines) : outlines(outlines) {}
    void operator()(Leaf& leaf) override {
      if (!leaf.selected) return;
      if (outlines) {
        leaf.DrawOutline();
      } else {
        leaf.Draw();
      }
    }
    bool outlines;
  };
  // The outline is tested against the selection's own depth alone: the edges it hides itself
  // stay hidden, those that other parts hide show through. The depth buffer is the
  // selection's afterwards; only the overlay comes after this.
  GlStateScope enables(kGlEnables);
  glDisable(GL_TEXTURE_2D);
  glClear(GL_DEPTH_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  // Pushed back a little, so that the lines along the part's own silhouette pass the test.
  glPolygonOffset(1.0f, 1.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  SelectedParts meshes(false);
  figure.current->ForEachLeaf(meshes);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glLineWidth(kHiddenSelectionWidth);
  SelectedParts outlines(true);
  figure.current->ForEachLeaf(outlines);
  glLineWidth(1.0f);
}

void FigureDrawing::DrawRings() {
  if (!figure.current || !figure.camera) return;
  const RingDrag& rings = figure.input.rings;
  DrawRotationRings(rings.RingsOf(figure.current, *figure.camera, figure.clientHeight),
                    rings.Highlighted());
}
