// The turn and scale from the figure's frame to the export's.
#include "export/ExportAxes.h"

#include "view/Matrix.h"

namespace {
V3D Turned(V3D v) { return {v.y, v.z, v.x}; }
}  // namespace

V3D ExportAxes::Point(V3D figure) const { return Turned(figure) * metresPerUnit; }

V3D ExportAxes::Direction(V3D figure) const { return Turned(figure); }

void ExportAxes::Matrix(const float* figure, float* out) const {
  // C R C^-1 for the rotation: column j of the result is the turned image of the figure axis
  // that the turn carries to export axis j.
  const V3D axes[3] = {kAxisY, kAxisZ, kAxisX};  // the figure axes that become X, Y and Z
  MatrixIdentity(out);
  for (int j = 0; j < 3; ++j) {
    const V3D column = Turned(TransformDirection(figure, axes[j]));
    out[4 * j] = column.x;
    out[4 * j + 1] = column.y;
    out[4 * j + 2] = column.z;
  }
  const V3D t = Point(Translation(figure));
  out[12] = t.x;
  out[13] = t.y;
  out[14] = t.z;
}
