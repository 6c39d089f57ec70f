// The frame every 3D export is written in: +Y up, the figure's front towards +Z, in metres.
// The figure's own frame is Z up with its front towards +x, in the figure file's units.
#pragma once

#include "view/V3D.h"

struct ExportAxes {
  float metresPerUnit = 1.0f;  // the figure's unit (FigureDescription::metresPerUnit)

  // A figure point in the export's frame: (x, y, z) becomes (y, z, x) times the unit, so the
  // figure's left is +X.
  V3D Point(V3D figure) const;
  // A figure direction turned the same way, not scaled.
  V3D Direction(V3D figure) const;
  // A length in metres.
  float Length(float figure) const { return figure * metresPerUnit; }
  // A rigid figure matrix (a world matrix, or a local one between two such) seen from the
  // export's frame: its rotation turned into the new axes and its translation made a Point,
  // so a node at rest stays aligned with the axes.
  void Matrix(const float* figure, float* out) const;
};
