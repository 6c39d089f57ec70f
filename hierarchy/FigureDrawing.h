// The figure's GL drawing: its meshes at a grey level, their outlines, the pins' markers and
// the selection once more over everything, and its rotation rings. The tree and the selection are XMLHierarchy's.
#pragma once

class XMLHierarchy;

class FigureDrawing {
 public:
  // figure outlives the drawing (it owns it).
  explicit FigureDrawing(XMLHierarchy& figure) : figure(figure) {}
  FigureDrawing(const FigureDrawing&) = delete;
  FigureDrawing& operator=(const FigureDrawing&) = delete;

  // See XMLHierarchy for each; all need the GL context current.
  void Draw(float grey);
  void DrawModels(float grey);
  void DrawOutlines();
  void DrawSelectionOnTop();
  void DrawRings();

 private:
  // A point at each pin's pivot, drawn over the figure.
  void DrawPins();

  XMLHierarchy& figure;
};
