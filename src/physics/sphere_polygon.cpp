// The swept sphere against one convex polygon: the face first, then, when the foot point lies
// outside, every edge line and the vertices beyond an edge's ends.
#include <cmath>

#include "math/vector.h"
#include "physics/collision_mesh.h"
#include "physics/dvec.h"
#include "platform/platform_debug.h"

namespace {

Vec3 LoadVec3(const uint8_t* p) { return Vec3{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)}; }

Vec3 Vertex(PolygonRef polygon, int32_t i) { return LoadVec3(polygon + PolygonVertexAt(i)); }

}  // namespace

bool ZubHitChkSphere1Poly(PolygonRef polygon, const float* segment, float radius, Contact* out,
                          const CullPlane& cull) {
  const Vec3 n = LoadVec3(polygon + PolygonNormalAt);
  const float dist = LoadF32(polygon + PolygonDistAt);
  const int32_t count = LoadU16(polygon + PolygonVertexCountAt);
  const Vec3 start = {segment[0], segment[1], segment[2]};
  const Vec3 end = {segment[3], segment[4], segment[5]};
  const double r = radius;
  const DVec3 wn = Wide(n), ws = Wide(start), we = Wide(end);

  // Skip a polygon wholly on or behind the plane of the last contact.
  if (cull.dist != 0.0f) {
    bool inFront = false;
    for (int32_t i = 0; i < count && !inFront; ++i) {
      inFront = Dot(Wide(Vertex(polygon, i)), Wide(cull.normal)) - cull.dist > 0.0;
    }
    if (!inFront) return false;
  }

  // The face: where the sphere first reaches the plane, and the foot of its centre there.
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

  // Is the foot point inside? The first non-zero side sets the sign; zeros never decide.
  bool inside = true;
  float reference = 0.0f;
  const DVec3 wp = Wide(p);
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
  if (inside) {
    out->centre = Round(wp + Wide(normal) * r);
    out->point = p;
    out->normal = normal;
    out->time = t;
    return true;
  }

  // Edges and vertices: where the sphere's surface first reaches each edge line.
  const Vec3 d = Round(we - ws);
  const float length = static_cast<float>(std::sqrt(LengthSq(Wide(d))));
  const Vec3 dir = Round(Wide(d) / length);
  const DVec3 wdir = Wide(dir);
  const double r2 = r * r;
  float best = 2.0f;
  bool found = false;
  for (int32_t i = 0; i < count; ++i) {
    const Vec3 vi = Vertex(polygon, i);
    const Vec3 vj = Vertex(polygon, (i + 1) % count);
    const Vec3 e = Round(Wide(vj) - Wide(vi));
    const Vec3 u = Round(Wide(e) / std::sqrt(LengthSq(Wide(e))));
    const DVec3 wu = Wide(u);
    const float lenE = static_cast<float>(Dot(Wide(e), wu));
    const Vec3 a = Round(ws - Wide(vi));
    const DVec3 wa = Wide(a);
    const float k = static_cast<float>(Dot(wu, wdir));
    const double across = 1.0 - static_cast<double>(k) * k;
    if (across == 0.0 || std::isnan(across)) {
      PlatformDebugOutput("ZubHitChkSphere1Poly::");
      continue;
    }
    const double au = Dot(wa, wu), ad = Dot(wa, wdir);
    const float s = static_cast<float>((k * au - ad) / across);
    const float w = static_cast<float>((au - k * ad) / across);
    const float h = static_cast<float>(r2 - LengthSq(wa + wdir * s - wu * w));
    if (h <= 0.0f) continue;
    const double rootAcross = std::sqrt(across);
    const float q = rootAcross == 0.0 ? 0.0f : static_cast<float>(std::sqrt(h) / rootAcross);
    const float wq = static_cast<float>(static_cast<double>(w) - static_cast<double>(k) * q);
    float sq = static_cast<float>(static_cast<double>(s) - q);
    if (sq > length) continue;

    Vec3 feature, centre;
    if (wq < 0.0f || wq > lenE) {
      feature = wq < 0.0f ? vi : vj;
      const Vec3 v = Round(Wide(feature) - ws);
      const float sv = static_cast<float>(Dot(Wide(v), wdir));
      const float hv = static_cast<float>(r2 - LengthSq(Wide(v) - wdir * sv));
      if (hv <= 0.0f) continue;
      sq = static_cast<float>(sv - std::sqrt(static_cast<double>(hv)));
      if (sq > length) continue;
      centre = Round(ws + wdir * sq);
    } else {
      feature = Round(Wide(vi) + wu * wq);
      centre = Round(ws + wdir * sq);
    }

    float time;
    if (sq >= 0.0f) {
      time = static_cast<float>(static_cast<double>(sq) / length);
    } else {
      // The sphere already overlaps the feature at the start.
      const Vec3 x = Round(ws - Wide(feature));
      const double x2 = LengthSq(Wide(x));
      if (x2 > r2) continue;
      centre = start;
      time = static_cast<float>(std::sqrt(x2) - r);
    }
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
