// The swept sphere against one convex polygon, in three steps: the face (where the sphere first
// reaches the polygon's plane), inside (whether that touching point lies within the polygon),
// and, when it does not, the edges (every edge line, or the vertex beyond an edge's end).
#include <cmath>

#include "math/vector.h"
#include "physics/collision_mesh.h"
#include "physics/dvec.h"
#include "platform/platform_debug.h"

namespace {

Vec3 LoadVec3(const uint8_t* p) { return Vec3{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)}; }

Vec3 Vertex(PolygonRef polygon, int32_t i) { return LoadVec3(polygon + PolygonVertexAt(i)); }

/// Where the sphere first touches the polygon's plane.
struct PlaneTouch {
  float time;   ///< along the segment, 0 to 1; negative: overlapping at the start by that much
  Vec3 normal;  ///< the plane's normal turned towards the side the sphere comes from
  Vec3 foot;    ///< the touching point on the plane
};

/// True when some vertex lies in front of the plane of the last contact: a polygon wholly on
/// or behind it cannot be met again before the sphere has left that contact.
bool InFrontOfLastContact(PolygonRef polygon, int32_t count, const CullPlane& cull) {
  bool inFront = false;
  for (int32_t i = 0; i < count && !inFront; ++i) {
    inFront = Dot(Wide(Vertex(polygon, i)), Wide(cull.normal)) - cull.dist > 0.0;
  }
  return inFront;
}

/// The face step. With ds and de the signed distances of the centre from the plane
/// (n . x + dist) at the segment's start and end, the sphere touches the plane from the front
/// where the distance falls to r: at t = (r - ds) / (de - ds) by linear interpolation, when it
/// starts at r or more in front and does not end there (codes 1 and 9); from behind likewise
/// at -r (codes 2 and 6), with the normal turned round. The foot is the centre moved by r
/// against the normal. A sphere already within r of the plane at the start (codes 0, 4, 8)
/// overlaps it there: its time is minus the depth of the overlap and its foot the start
/// projected onto the plane. Every other code keeps the sphere r away on one side: no touch.
bool TouchPlane(const Vec3& n, float dist, const Vec3& start, const Vec3& end, float radius,
                PlaneTouch* out) {
  const double r = radius;
  const DVec3 wn = Wide(n), ws = Wide(start), we = Wide(end);
  const float ds = static_cast<float>(Dot(wn, ws) + dist);
  const float de = static_cast<float>(Dot(wn, we) + dist);
  const int code = (ds >= radius ? 1 : 0) | (ds <= -radius ? 2 : 0) | (de >= radius ? 4 : 0) |
                   (de <= -radius ? 8 : 0);
  float t;
  Vec3 c, normal, p;
  switch (code) {
    case 1:
    case 9:
      t = static_cast<float>((r - ds) / (static_cast<double>(de) - ds));
      c = Round(ws + (we - ws) * t);
      normal = n;
      p = Round(Wide(c) - Wide(normal) * r);
      break;
    case 2:
    case 6:
      t = static_cast<float>((-r - ds) / (static_cast<double>(de) - ds));
      c = Round(ws + (we - ws) * t);
      normal = Vec3{-n.x, -n.y, -n.z};
      p = Round(Wide(c) - Wide(normal) * r);
      break;
    case 0:
    case 4:
    case 8:
      c = start;
      if (ds >= 0.0f) {
        t = static_cast<float>(ds - r);
        normal = n;
      } else {
        t = static_cast<float>(-(ds + r));
        normal = Vec3{-n.x, -n.y, -n.z};
      }
      p = Round(Wide(c) - wn * static_cast<double>(ds));
      break;
    default:
      return false;  // wholly on one side for the whole segment
  }
  *out = PlaneTouch{t, normal, p};
  return true;
}

/// The inside step. A point of the plane lies inside the convex polygon when it lies on the
/// same side of every edge: the side of edge (vi, vj) is the sign of
/// (p - vi) . ((vj - vi) x n). The first side that is not zero sets the sign; a point on an
/// edge's line (zero) never decides.
bool FootInside(PolygonRef polygon, int32_t count, const Vec3& n, const Vec3& foot) {
  bool inside = true;
  float reference = 0.0f;
  const DVec3 wp = Wide(foot), wn = Wide(n);
  for (int32_t i = 0; i < count && inside; ++i) {
    const DVec3 vi = Wide(Vertex(polygon, i));
    const DVec3 vj = Wide(Vertex(polygon, (i + 1) % count));
    const float side = static_cast<float>(Dot(wp - vi, Cross(vj - vi, wn)));
    if (reference == 0.0f) {
      reference = side;
    } else if (static_cast<double>(side) * reference < 0.0) {
      inside = false;
    }
  }
  return inside;
}

/// The straight motion of the centre: start + dir s for s from 0 to length.
struct Motion {
  Vec3 start;
  DVec3 ws, wdir;
  float length;
  double r, r2;  ///< the radius and its square
};

/// The first touch of the moving sphere with the edge from vi to vj, or with the vertex beyond
/// its end: *feature, *centre and *time (the share of the motion; negative: overlapping at the
/// start by that much). With a = start - vi, u the edge's unit direction and k = u . dir, the
/// centre line and the edge line come closest at s = (k (a.u) - a.dir) / (1 - k^2) along the
/// motion and w = (a.u - k (a.dir)) / (1 - k^2) along the edge, h = r^2 minus the square of
/// that distance. Moving back along the motion by q keeps the nearest edge point moving by
/// k q and adds (1 - k^2) q^2 to the squared distance, so the surface first reaches the line
/// at q = sqrt(h / (1 - k^2)): s - q along the motion, w - k q along the edge. When that
/// point lies beyond an end of the edge, the sphere meets the end vertex v instead, where
/// |start + dir s - v| = r: s = sv - sqrt(r^2 - |v - dir sv|^2) with sv = (v - start) . dir.
/// False when the sphere passes the edge (and its vertices) or touches them beyond the end of
/// the motion. A motion along the edge has no closest point: one diagnostic line, no touch.
bool TouchEdge(const Motion& m, const Vec3& vi, const Vec3& vj, Vec3* feature, Vec3* centre,
               float* time) {
  const Vec3 e = Round(Wide(vj) - Wide(vi));
  const Vec3 u = Round(Wide(e) / std::sqrt(LengthSq(Wide(e))));
  const DVec3 wu = Wide(u);
  const float lenE = static_cast<float>(Dot(Wide(e), wu));
  const Vec3 a = Round(m.ws - Wide(vi));
  const DVec3 wa = Wide(a);
  const float k = static_cast<float>(Dot(wu, m.wdir));
  const double across = 1.0 - static_cast<double>(k) * k;
  if (across == 0.0 || std::isnan(across)) {
    PlatformDebugOutput("ZubHitChkSphere1Poly::");
    return false;
  }
  const double au = Dot(wa, wu), ad = Dot(wa, m.wdir);
  const float s = static_cast<float>((k * au - ad) / across);
  const float w = static_cast<float>((au - k * ad) / across);
  const float h = static_cast<float>(m.r2 - LengthSq(wa + m.wdir * s - wu * w));
  if (h <= 0.0f) return false;
  const double rootAcross = std::sqrt(across);
  const float q = rootAcross == 0.0 ? 0.0f : static_cast<float>(std::sqrt(h) / rootAcross);
  const float wq = static_cast<float>(static_cast<double>(w) - static_cast<double>(k) * q);
  float sq = static_cast<float>(static_cast<double>(s) - q);
  if (sq > m.length) return false;

  if (wq < 0.0f || wq > lenE) {
    *feature = wq < 0.0f ? vi : vj;
    const Vec3 v = Round(Wide(*feature) - m.ws);
    const float sv = static_cast<float>(Dot(Wide(v), m.wdir));
    const float hv = static_cast<float>(m.r2 - LengthSq(Wide(v) - m.wdir * sv));
    if (hv <= 0.0f) return false;
    sq = static_cast<float>(sv - std::sqrt(static_cast<double>(hv)));
    if (sq > m.length) return false;
    *centre = Round(m.ws + m.wdir * sq);
  } else {
    *feature = Round(Wide(vi) + wu * wq);
    *centre = Round(m.ws + m.wdir * sq);
  }

  if (sq >= 0.0f) {
    *time = static_cast<float>(static_cast<double>(sq) / m.length);
  } else {
    // The sphere already overlaps the feature at the start.
    const Vec3 x = Round(m.ws - Wide(*feature));
    const double x2 = LengthSq(Wide(x));
    if (x2 > m.r2) return false;
    *centre = m.start;
    *time = static_cast<float>(std::sqrt(x2) - m.r);
  }
  return true;
}

/// The edge step: the earliest touch over every edge (TouchEdge); the normal points from the
/// touched feature to the centre.
bool TouchEdges(PolygonRef polygon, int32_t count, const Vec3& start, const Vec3& end, float radius,
                Contact* out) {
  Motion m;
  m.start = start;
  m.ws = Wide(start);
  const Vec3 d = Round(Wide(end) - m.ws);
  m.length = static_cast<float>(std::sqrt(LengthSq(Wide(d))));
  const Vec3 dir = Round(Wide(d) / m.length);
  m.wdir = Wide(dir);
  m.r = radius;
  m.r2 = m.r * m.r;
  float best = 2.0f;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    Vec3 feature, centre;
    float time;
    if (!TouchEdge(m, Vertex(polygon, i), Vertex(polygon, (i + 1) % count), &feature, &centre,
                   &time))
      continue;
    if (time < best) {
      const Vec3 away = Round(Wide(centre) - Wide(feature));
      out->point = feature;
      out->centre = centre;
      Vec3Normalize(&out->normal, &away);
      out->time = time;
      best = time;
      found = true;
    }
  }
  return found;
}

}  // namespace

bool ZubHitChkSphere1Poly(PolygonRef polygon, const float* segment, float radius, Contact* out,
                          const CullPlane& cull) {
  const Vec3 n = LoadVec3(polygon + PolygonNormalAt);
  const float dist = LoadF32(polygon + PolygonDistAt);
  const int32_t count = LoadU16(polygon + PolygonVertexCountAt);
  const Vec3 start = {segment[0], segment[1], segment[2]};
  const Vec3 end = {segment[3], segment[4], segment[5]};

  if (cull.dist != 0.0f && !InFrontOfLastContact(polygon, count, cull)) return false;
  PlaneTouch touch;
  if (!TouchPlane(n, dist, start, end, radius, &touch)) return false;
  if (FootInside(polygon, count, n, touch.foot)) {
    out->centre = Round(Wide(touch.foot) + Wide(touch.normal) * static_cast<double>(radius));
    out->point = touch.foot;
    out->normal = touch.normal;
    out->time = touch.time;
    return true;
  }
  return TouchEdges(polygon, count, start, end, radius, out);
}
