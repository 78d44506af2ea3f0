// What the swept collision tests report, and the plane a ball's last contact leaves behind.
#pragma once
#include <cstdint>

#include "math/types.h"

/// A polygon of the collision mesh: a pointer to its record inside the loaded block, or none.
using PolygonRef = uint8_t*;

/// The plane of a ball's last contact: p is in front when p . normal - dist > 0. A dist of
/// exactly 0 stands for no plane.
struct CullPlane {
  Vec3 normal;  ///< unit normal
  float dist;   ///< plane constant; 0: no plane
};

/// The first contact of a swept test.
struct Contact {
  Vec3 centre;         ///< centre of the (first) moving sphere at the contact
  Vec3 otherCentre;    ///< centre of the second sphere (sphere tests only)
  Vec3 point;          ///< contact point
  Vec3 normal;         ///< unit normal from the obstacle towards the (first) sphere
  float time;          ///< order of the contact (negative: overlap at the start)
  float resolveTime;   ///< when the contact is resolved (sphere tests only)
  PolygonRef polygon;  ///< the polygon touched (field query only)
};
