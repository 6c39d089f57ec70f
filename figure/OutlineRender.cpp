// The per-part outline: edge list built once from the mesh, visible edges chosen per step.
#include "figure/OutlineRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "mesh/DynamicMesh.h"
#include "mesh/VertexMatch.h"
#include "platform/GL.h"
#include "platform/LogSink.h"
#include "view/Matrix.h"

namespace {

bool IsZero(V3D v) { return ApproxEqual(v, kZero); }

// Unit normal of the face, or zero for a face without area (it has no normal).
V3D FaceNormal(V3D p, V3D q, V3D r) {
  V3D cross = Cross(q - p, r - p);
  float length = Length(cross);
  if (!(length > 0.0f) || !std::isfinite(length)) return kZero;
  return cross / length;
}

// The equality of lines: end points approximately equal in the same order or swapped.
bool SameEdge(const V3D* ends, V3D a, V3D b) {
  return (ApproxEqual(ends[0], a) && ApproxEqual(ends[1], b)) ||
         (ApproxEqual(ends[0], b) && ApproxEqual(ends[1], a));
}

}  // namespace

bool OutlineRender::MyLine::operator==(const MyLine& other) const {
  return SameEdge(vertex, other.vertex[0], other.vertex[1]);
}

OutlineRender::OutlineRender() = default;

OutlineRender::~OutlineRender() {
  lines.Clear();
  delete[] vertices;
}

void OutlineRender::CreateLineList(const DynamicMesh* mesh, LogSink* dialog) {
  if (!mesh) return;
  LogStart(mesh, dialog);
  lines.Clear();
  BuildFromIndices(mesh, dialog);
}

void OutlineRender::FinishLines() {
  // The end points' room comes with the first update: a figure loaded only to be printed
  // never needs it.
  delete[] vertices;
  vertices = nullptr;
  capacity = 0;
  lineCount = lines.Count();
  vertexCount = 0;
  updated = false;
  arraysValid = false;
}

// A line's end points are mesh positions, so "approximately equal to vertex a" is "the
// position of a vertex in a's neighbourhood", the vertices whose positions agree with a's
// within the tolerance (a itself among them when finite). Each live line is filed under the
// pair of vertex numbers of the face that added it; a live line's pair is unique, since an
// edge that finds a live line never adds one. The lookup visits the neighbourhood pairs and
// keeps the earliest line, as a walk of the list from the front does.
void OutlineRender::BuildFromIndices(const DynamicMesh* mesh, LogSink* dialog) {
  const uint32_t vertexCount = mesh->vertexCount;
  const Vertex* meshVertices = mesh->vertices;
  // Neighbourhoods through the position grid: each cell holds a chain of vertex numbers.
  std::vector<uint32_t> neighbourStart(vertexCount + 1, 0);
  std::vector<uint32_t> neighbours;
  {
    PositionGrid grid(vertexCount);
    std::vector<uint32_t> next(vertexCount, kNoEntry);
    for (uint32_t v = 0; v < vertexCount; ++v) {
      const V3D p = meshVertices[v].position;
      if (!IsFinite(p)) continue;
      uint32_t& head = grid.Head(p);
      next[v] = head;
      head = v;
    }
    for (uint32_t v = 0; v < vertexCount; ++v) {
      neighbourStart[v] = static_cast<uint32_t>(neighbours.size());
      const V3D p = meshVertices[v].position;
      if (!IsFinite(p)) continue;
      grid.ForEachCellNear(p, [&](uint32_t head) {
        for (uint32_t w = head; w != kNoEntry; w = next[w]) {
          if (ApproxEqual(meshVertices[w].position, p)) neighbours.push_back(w);
        }
      });
    }
    neighbourStart[vertexCount] = static_cast<uint32_t>(neighbours.size());
  }

  // Live lines by the smaller of their two vertex numbers, each chain listing the other one.
  // The live entries are also linked in list order, so that a removal knows the node before.
  struct Entry {
    MyList<MyLine, false>::Node* node;
    uint32_t low, high;
    int32_t next;  // next entry with the same low number
    int32_t liveBefore, liveAfter;
    bool alive;
  };
  std::vector<Entry> entryList;  // by insertion, so an entry's number is its list order
  const uint32_t triangleCount = mesh->triangleCount;
  entryList.reserve(static_cast<size_t>(triangleCount) * 3 / 2 + 16);
  // A closed surface has 3/2 edges per triangle: a small part's lines then fit one block of
  // their own size instead of the doubling blocks' twice as much. A large one's first block
  // stays bounded, the list's doubling takes over from there.
  lines.Reserve(std::min<size_t>(static_cast<size_t>(triangleCount) * 3 / 2, 1024));
  int32_t lastLive = -1;
  std::vector<int32_t> chainHead(vertexCount, -1);
  auto lookup = [&](uint32_t c, uint32_t d) {
    const uint32_t low = c < d ? c : d, high = c < d ? d : c;
    for (int32_t e = chainHead[low]; e >= 0; e = entryList[e].next) {
      if (entryList[e].high == high && entryList[e].alive) return e;
    }
    return -1;
  };
  auto addEdge = [&](uint32_t ia, uint32_t ib, V3D faceNormal) {
    const Vertex& va = meshVertices[ia];
    const Vertex& vb = meshVertices[ib];
    int32_t found = -1;
    for (uint32_t i = neighbourStart[ia]; i < neighbourStart[ia + 1]; ++i) {
      for (uint32_t j = neighbourStart[ib]; j < neighbourStart[ib + 1]; ++j) {
        int32_t e = lookup(neighbours[i], neighbours[j]);
        if (e >= 0 && (found < 0 || e < found)) found = e;
      }
    }
    const V3D a = va.position, b = vb.position;
    if (found < 0) {
      const uint32_t low = ia < ib ? ia : ib, high = ia < ib ? ib : ia;
      lines.Add(MyLine{{a, b}, {va.normal, vb.normal}, {faceNormal, kZero}, (a + b) / 2.0f});
      const int32_t added = static_cast<int32_t>(entryList.size());
      entryList.push_back(Entry{lines.last, low, high, chainHead[low], lastLive, -1, true});
      if (lastLive >= 0) entryList[lastLive].liveAfter = added;
      lastLive = added;
      chainHead[low] = added;
      return;
    }
    Entry& entry = entryList[found];
    if (AddFace(entry.node->value, a, va.normal, vb.normal, faceNormal)) return;
    entry.alive = false;
    lines.RemoveAfter(entry.liveBefore >= 0 ? entryList[entry.liveBefore].node : nullptr, entry.node);
    if (entry.liveBefore >= 0) entryList[entry.liveBefore].liveAfter = entry.liveAfter;
    if (entry.liveAfter >= 0) {
      entryList[entry.liveAfter].liveBefore = entry.liveBefore;
    } else {
      lastLive = entry.liveBefore;
    }
  };
  // A collision plane's normal is its face's unit normal, made by the same operations from
  // the same corners. Where the plane is zero the face is asked again: a cross product whose
  // length overflows gives a zero plane, but one of signed zeros.
  const MyList<CollisionPlane, false>::Node* plane = mesh->collisionTriangles.first;
  for (uint32_t t = 0; t < triangleCount; ++t, plane = plane ? plane->next : nullptr) {
    if (dialog) dialog->SetPosition(static_cast<int32_t>(t > INT32_MAX ? INT32_MAX : t));
    const uint32_t* corner = mesh->indices + 3 * static_cast<size_t>(t);
    const V3D faceNormal = plane && !(plane->value.plane.normal == kZero)
                               ? plane->value.plane.normal
                               : FaceNormal(meshVertices[corner[0]].position,
                                            meshVertices[corner[1]].position,
                                            meshVertices[corner[2]].position);
    addEdge(corner[0], corner[1], faceNormal);
    addEdge(corner[0], corner[2], faceNormal);
    addEdge(corner[1], corner[2], faceNormal);
  }
  FinishLines();
}

void OutlineRender::LogStart(const DynamicMesh* mesh, LogSink* dialog) {
  if (!dialog || !mesh) return;
  const uint32_t triangleCount = mesh->triangleCount;
  dialog->Log("creating line list for \"%s\"...", mesh->name);
  dialog->SetRange(0, static_cast<int32_t>(triangleCount > INT32_MAX ? INT32_MAX : triangleCount));
}

bool OutlineRender::AddFace(MyLine& line, V3D a, V3D normalA, V3D normalB, V3D faceNormal) {
  if (IsZero(line.faceNormal[0])) return true;  // already always drawn
  if (!IsZero(line.faceNormal[1])) {            // a third face
    line.faceNormal[0] = kZero;
    line.faceNormal[1] = kZero;
    return true;
  }
  if (ApproxEqual(line.faceNormal[0], faceNormal)) return false;  // coplanar: never on the outline
  V3D normalAtFirst = ApproxEqual(line.vertex[0], a) ? normalA : normalB;
  if (!ApproxEqual(line.normal[0], normalAtFirst)) {
    line.faceNormal[0] = kZero;  // the shading breaks along the edge
  } else {
    line.faceNormal[1] = faceNormal;
  }
  return true;
}

bool OutlineRender::NeedsUpdate(const float* matrix, const V3D& eye) const {
  return !(updated && MatrixEqual(matrix, lastMatrix) && std::memcmp(&eye, &lastEye, sizeof eye) == 0);
}

void OutlineRender::MakeRoom() {
  if (capacity >= 2 * lineCount) return;
  delete[] vertices;
  capacity = 2 * lineCount;
  vertices = new V3D[capacity]();
}

void OutlineRender::UpdateByWalk(const float* matrix, const V3D& eye) {
  MakeRoom();
  vertexCount = 0;
  for (MyList<MyLine, false>::Node* node = lines.first; node; node = node->next) {
    const MyLine& line = node->value;
    bool drawn = true;
    if (!IsZero(line.faceNormal[1])) {
      V3D toMiddle = TransformPoint(matrix, line.middle) - eye;
      V3D v = toMiddle / Length(toMiddle);
      V3D f0 = TransformDirection(matrix, line.faceNormal[0]);
      V3D f1 = TransformDirection(matrix, line.faceNormal[1]);
      // Not-a-number compares false, so such a line is not drawn.
      drawn = Dot(v, f0) * Dot(v, f1) <= 0.0f;
    }
    if (drawn) {
      vertices[vertexCount++] = TransformPoint(matrix, line.vertex[0]);
      vertices[vertexCount++] = TransformPoint(matrix, line.vertex[1]);
    }
  }
  MatrixCopy(matrix, lastMatrix);
  lastEye = eye;
  updated = true;
}

void OutlineRender::BuildArrays() {
  // Made on the first update: a figure loaded only to be printed never needs them.
  arrays.reset(new Arrays());
  uint32_t place = 0;
  for (MyList<MyLine, false>::Node* node = lines.first; node; node = node->next, ++place) {
    const MyLine& line = node->value;
    if (IsZero(line.faceNormal[1])) {
      arrays->alwaysEnds.push_back(line.vertex[0]);
      arrays->alwaysEnds.push_back(line.vertex[1]);
      arrays->alwaysPlace.push_back(place);
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      arrays->middle[k].push_back((&line.middle.x)[k]);
      arrays->face0[k].push_back((&line.faceNormal[0].x)[k]);
      arrays->face1[k].push_back((&line.faceNormal[1].x)[k]);
    }
    arrays->candidateEnds.push_back(line.vertex[0]);
    arrays->candidateEnds.push_back(line.vertex[1]);
    arrays->candidatePlace.push_back(place);
  }
  // Padding to whole groups of four, so the silhouette loop needs no scalar tail.
  const size_t count = arrays->candidatePlace.size();
  const size_t padded = (count + 3) / 4 * 4;
  for (int k = 0; k < 3; ++k) {
    arrays->middle[k].resize(padded, 0.0f);
    arrays->face0[k].resize(padded, 0.0f);
    arrays->face1[k].resize(padded, 0.0f);
  }
  arrays->drawn.assign(padded, 0);
  arrays->alwaysWorld.resize(arrays->alwaysEnds.size());
  arraysValid = true;
}

namespace {
// The silhouette test of four candidates at once, with exactly the operations and the order
// of the single-edge test (TransformPoint, the division by the length, TransformDirection,
// the two dot products), so every result is bit for bit the one the walk computes.
#if defined(__SSE2__)
void SilhouetteTest(const float* m, V3D eye, const std::vector<float>* middle,
                    const std::vector<float>* face0, const std::vector<float>* face1,
                    uint8_t* drawn, size_t count) {
  const __m128 m0 = _mm_set1_ps(m[0]), m1 = _mm_set1_ps(m[1]), m2 = _mm_set1_ps(m[2]);
  const __m128 m4 = _mm_set1_ps(m[4]), m5 = _mm_set1_ps(m[5]), m6 = _mm_set1_ps(m[6]);
  const __m128 m8 = _mm_set1_ps(m[8]), m9 = _mm_set1_ps(m[9]), m10 = _mm_set1_ps(m[10]);
  const __m128 m12 = _mm_set1_ps(m[12]), m13 = _mm_set1_ps(m[13]), m14 = _mm_set1_ps(m[14]);
  const __m128 ex = _mm_set1_ps(eye.x), ey = _mm_set1_ps(eye.y), ez = _mm_set1_ps(eye.z);
  const __m128 zero = _mm_setzero_ps();
  auto rotate = [&](__m128 x, __m128 y, __m128 z, __m128& ox, __m128& oy, __m128& oz) {
    ox = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m0, x), _mm_mul_ps(m4, y)), _mm_mul_ps(m8, z));
    oy = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m1, x), _mm_mul_ps(m5, y)), _mm_mul_ps(m9, z));
    oz = _mm_add_ps(_mm_add_ps(_mm_mul_ps(m2, x), _mm_mul_ps(m6, y)), _mm_mul_ps(m10, z));
  };
  auto dot = [](__m128 ax, __m128 ay, __m128 az, __m128 bx, __m128 by, __m128 bz) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(ax, bx), _mm_mul_ps(ay, by)), _mm_mul_ps(az, bz));
  };
  for (size_t i = 0; i < count; i += 4) {
    __m128 px, py, pz;
    rotate(_mm_loadu_ps(&middle[0][i]), _mm_loadu_ps(&middle[1][i]), _mm_loadu_ps(&middle[2][i]), px, py,
           pz);
    __m128 tx = _mm_sub_ps(_mm_add_ps(px, m12), ex);
    __m128 ty = _mm_sub_ps(_mm_add_ps(py, m13), ey);
    __m128 tz = _mm_sub_ps(_mm_add_ps(pz, m14), ez);
    __m128 length = _mm_sqrt_ps(dot(tx, ty, tz, tx, ty, tz));
    __m128 vx = _mm_div_ps(tx, length), vy = _mm_div_ps(ty, length), vz = _mm_div_ps(tz, length);
    __m128 ax, ay, az, bx, by, bz;
    rotate(_mm_loadu_ps(&face0[0][i]), _mm_loadu_ps(&face0[1][i]), _mm_loadu_ps(&face0[2][i]), ax, ay, az);
    rotate(_mm_loadu_ps(&face1[0][i]), _mm_loadu_ps(&face1[1][i]), _mm_loadu_ps(&face1[2][i]), bx, by, bz);
    __m128 product = _mm_mul_ps(dot(vx, vy, vz, ax, ay, az), dot(vx, vy, vz, bx, by, bz));
    // An ordered comparison: not-a-number is never drawn.
    int mask = _mm_movemask_ps(_mm_cmple_ps(product, zero));
    drawn[i] = mask & 1;
    drawn[i + 1] = (mask >> 1) & 1;
    drawn[i + 2] = (mask >> 2) & 1;
    drawn[i + 3] = (mask >> 3) & 1;
  }
}
#else
void SilhouetteTest(const float* m, V3D eye, const std::vector<float>* middle,
                    const std::vector<float>* face0, const std::vector<float>* face1,
                    uint8_t* drawn, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    V3D toMiddle = TransformPoint(m, {middle[0][i], middle[1][i], middle[2][i]}) - eye;
    V3D v = toMiddle / Length(toMiddle);
    V3D f0 = TransformDirection(m, {face0[0][i], face0[1][i], face0[2][i]});
    V3D f1 = TransformDirection(m, {face1[0][i], face1[1][i], face1[2][i]});
    drawn[i] = Dot(v, f0) * Dot(v, f1) <= 0.0f;
  }
}
#endif
}  // namespace

void OutlineRender::Update(const float* matrix, const V3D& eye, const V3D& /*viewDirection*/,
                           float /*nearPlane*/) {
  // The output depends on the matrix and the eye alone; a part at rest costs nothing.
  if (!NeedsUpdate(matrix, eye)) return;
  MakeRoom();
  if (!arraysValid) BuildArrays();
  const size_t candidates = arrays->candidatePlace.size();
  SilhouetteTest(matrix, eye, arrays->middle, arrays->face0, arrays->face1, arrays->drawn.data(),
                 arrays->drawn.size());
  // The always-drawn end points move only with the matrix, not with the eye.
  const size_t always = arrays->alwaysPlace.size();
  if (!arrays->alwaysValid || !MatrixEqual(matrix, arrays->alwaysMatrix)) {
    for (size_t k = 0; k < 2 * always; ++k) arrays->alwaysWorld[k] = TransformPoint(matrix, arrays->alwaysEnds[k]);
    MatrixCopy(matrix, arrays->alwaysMatrix);
    arrays->alwaysValid = true;
  }
  // Both kinds merged back into list order.
  vertexCount = 0;
  size_t c = 0, a = 0;
  while (c < candidates || a < always) {
    if (a < always && (c >= candidates || arrays->alwaysPlace[a] < arrays->candidatePlace[c])) {
      vertices[vertexCount++] = arrays->alwaysWorld[2 * a];
      vertices[vertexCount++] = arrays->alwaysWorld[2 * a + 1];
      ++a;
    } else {
      if (arrays->drawn[c]) {
        vertices[vertexCount++] = TransformPoint(matrix, arrays->candidateEnds[2 * c]);
        vertices[vertexCount++] = TransformPoint(matrix, arrays->candidateEnds[2 * c + 1]);
      }
      ++c;
    }
  }
  MatrixCopy(matrix, lastMatrix);
  lastEye = eye;
  updated = true;
}

void OutlineRender::Draw() const {
  if (vertexCount == 0) return;
  glEnableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(V3D), vertices);
  glDrawArrays(GL_LINES, 0, vertexCount);
}
