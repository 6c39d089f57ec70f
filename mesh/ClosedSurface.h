// Whether a triangle surface is closed and wound one way throughout, and which way it faces:
// from outside such a surface only its front faces can be seen, so drawing may cull the back
// faces and the picture stays the same. The mesh decides once when it is built.
#pragma once

#include <cstdint>

#include "mesh/Vertex.h"

enum class SurfaceFacing {
  kOpen,     // an edge without its partner, or two neighbours wound against each other
  kOutward,  // closed, corners counter-clockwise seen from outside (OpenGL's front faces)
  kInward,   // closed, wound the other way round
};

// indices: 3 * triangleCount corners into vertices. Corners are compared by position alone,
// within the merging tolerance, so that an edge along a crease, where the two faces have
// corners of their own with different normals, still joins them. Closed: every edge is crossed from a to b as
// often as from b to a. Triangles with two corners at one position are passed over.
SurfaceFacing FacingOfSurface(const Vertex* vertices, uint32_t vertexCount,
                              const uint32_t* indices, uint32_t triangleCount);
// The facing of the surface once its positions went through a linear part whose determinant
// is determinant: a mirroring turns the winding round.
SurfaceFacing FacingAfterTransform(SurfaceFacing facing, float determinant);
