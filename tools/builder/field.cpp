// The field: an octagonal arena around the launcher. The launcher stands on a low mound, the
// floor dips into a valley round it and rises gently to the walls, and blocks, pillars and a
// ramp stand on it. Every drawn face is a convex planar polygon, and the
// collision mesh is made of exactly those polygons.
#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "builder/canvas.h"
#include "builder/content.h"
#include "field/geometry.h"
#include "format/collision_writer.h"
#include "format/image_writer.h"
#include "format/mesh_writer.h"

namespace {

/// Texture slots of the field group.
enum FieldMaterial : int { MatFloor = 0, MatWall = 1, MatBlock = 2, MatRamp = 3, MatPillar = 4 };
constexpr int FieldMaterialCount = 5;

/// Texture repeats per unit, by material.
constexpr double MaterialScale[FieldMaterialCount] = {0.25, 0.5, 0.6, 0.5, 0.7};

/// A drawn face: a convex planar loop wound as a front face.
struct Face {
  std::vector<D3> loop;
  int material;
};

/// A closed convex solid: its corners and its faces as loops of corner indices, wound as
/// front faces seen from outside. Hidden faces close the solid for its shadow volume only.
struct Solid {
  std::vector<D3> corners;
  struct SolidFace {
    std::vector<int> index;
    int material;
    bool drawn;
  };
  std::vector<SolidFace> faces;
};

/// The loop, reversed when its winding faces against outward.
std::vector<D3> Oriented(std::vector<D3> loop, D3 outward) {
  if (Dot(PolygonNormal(loop), outward) < 0) std::reverse(loop.begin(), loop.end());
  return loop;
}

// --- The octagonal plan ------------------------------------------------------------------------

/// Apothems (distance of the sides from the centre) of the rings of the plan.
constexpr double WallInner = 8.0, WallOuter = 8.6, WallTop = 2.6, WallBottom = -0.7;

/// The point at fraction f along side s (0..7) of the octagon of apothem a, at height y. Side
/// s faces the direction 45 s degrees from +x towards +z.
D3 OctagonPoint(int s, double f, double a, double y) {
  const double half = Pi / 8;
  const double c0 = s * Pi / 4 - half, c1 = s * Pi / 4 + half;
  const double r = a / std::cos(half);
  const double x0 = r * std::cos(c0), z0 = r * std::sin(c0);
  const double x1 = r * std::cos(c1), z1 = r * std::sin(c1);
  return D3{x0 + (x1 - x0) * f, y, z0 + (z1 - z0) * f};
}

/// Height of the floor at apothem a: a valley at 2.6, rising to a mound of 0.38 at the
/// centre and gently (0.58 at 8) towards the wall.
double FloorHeight(double a) {
  const double valley = 2.6;
  const double d = a - valley;
  return -0.3 + (a < valley ? 0.1 : 0.03) * d * d;
}

/// The apothems of the floor's rings, from the mound's top triangles out to the wall.
constexpr double FloorRings[] = {0.5, 1.0, 1.5, 2.0, 2.6, 3.0, 3.6, 4.3, 5.0, 5.7, 6.4, 7.2, 8.0};

/// A ring solid segment between apothems ai and ao on side s from fraction f0 to f1.
Solid RingSegment(int s, double f0, double f1, double ai, double ao, double yb, double yt,
                  int material) {
  Solid solid;
  solid.corners = {OctagonPoint(s, f0, ai, yb), OctagonPoint(s, f1, ai, yb),
                   OctagonPoint(s, f1, ao, yb), OctagonPoint(s, f0, ao, yb),
                   OctagonPoint(s, f0, ai, yt), OctagonPoint(s, f1, ai, yt),
                   OctagonPoint(s, f1, ao, yt), OctagonPoint(s, f0, ao, yt)};
  solid.faces = {{{4, 5, 6, 7}, material, true},   // top
                 {{0, 1, 5, 4}, material, true},   // inner face
                 {{2, 3, 7, 6}, material, true},   // outer face
                 {{0, 3, 2, 1}, material, false},  // bottom
                 {{0, 4, 7, 3}, material, false},  // end caps, inside the ring
                 {{1, 2, 6, 5}, material, false}};
  return solid;
}

/// A prism over a convex footprint (x, z pairs) from yb to yt; the bottom is hidden.
Solid Prism(const std::vector<std::pair<double, double>>& footprint, double yb, double yt,
            int material) {
  Solid solid;
  const int n = static_cast<int>(footprint.size());
  for (auto [x, z] : footprint) solid.corners.push_back(D3{x, yb, z});
  for (auto [x, z] : footprint) solid.corners.push_back(D3{x, yt, z});
  std::vector<int> top, bottom;
  for (int i = 0; i < n; ++i) {
    top.push_back(n + i);
    bottom.push_back(i);
    solid.faces.push_back({{i, (i + 1) % n, n + (i + 1) % n, n + i}, material, true});
  }
  solid.faces.push_back({top, material, true});
  solid.faces.push_back({bottom, material, false});
  return solid;
}

/// A rectangle footprint of the given size centred at (cx, cz), turned by yaw radians.
std::vector<std::pair<double, double>> Rectangle(double cx, double cz, double sx, double sz,
                                                 double yaw) {
  const double c = std::cos(yaw), s = std::sin(yaw);
  std::vector<std::pair<double, double>> out;
  for (auto [a, b] : {std::pair{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {-1.0, 1.0}}) {
    const double x = a * sx / 2, z = b * sz / 2;
    out.push_back({cx + x * c - z * s, cz + x * s + z * c});
  }
  return out;
}

/// A regular octagon footprint of apothem a around (cx, cz).
std::vector<std::pair<double, double>> OctagonFootprint(double cx, double cz, double a) {
  std::vector<std::pair<double, double>> out;
  for (int s = 0; s < 8; ++s) {
    D3 p = OctagonPoint(s, 0, a, 0);
    out.push_back({cx + p.x, cz + p.z});
  }
  return out;
}

/// A wedge: a rectangle footprint of width w along the direction angle heading from the low
/// end (centre cx, cz minus half the length) to the high end, its top rising from yl to yh.
Solid Ramp(double cx, double cz, double width, double length, double heading, double yb, double yl,
           double yh, int material) {
  const D3 along{std::cos(heading), 0, std::sin(heading)};
  const D3 side{-along.z, 0, along.x};
  const D3 centre{cx, 0, cz};
  const D3 lowL = centre - along * (length / 2) - side * (width / 2);
  const D3 lowR = centre - along * (length / 2) + side * (width / 2);
  const D3 highR = centre + along * (length / 2) + side * (width / 2);
  const D3 highL = centre + along * (length / 2) - side * (width / 2);
  auto at = [](D3 p, double y) { return D3{p.x, y, p.z}; };
  Solid solid;
  solid.corners = {at(lowL, yb), at(lowR, yb), at(highR, yb), at(highL, yb),
                   at(lowL, yl), at(lowR, yl), at(highR, yh), at(highL, yh)};
  solid.faces = {{{4, 5, 6, 7}, material, true},                                    // the slope
                 {{0, 1, 5, 4}, material, true},                                    // low lip
                 {{1, 2, 6, 5}, material, true},                                    // sides
                 {{2, 3, 7, 6}, material, true},                                    // high end
                 {{3, 0, 4, 7}, material, true}, {{0, 3, 2, 1}, material, false}};  // bottom
  return solid;
}

/// Every face and solid of the field.
struct FieldModel {
  std::vector<Face> faces;    ///< drawn faces, in drawing and collision order
  std::vector<Solid> solids;  ///< the occluders, for the shadow volume
};

D3 Centroid(const std::vector<D3>& points) {
  D3 c;
  for (const D3& p : points) c = c + p;
  return c * (1.0 / static_cast<double>(points.size()));
}

void AddSolid(FieldModel* model, Solid solid) {
  const D3 centre = Centroid(solid.corners);
  for (auto& f : solid.faces) {
    std::vector<D3> loop;
    for (int i : f.index) loop.push_back(solid.corners[static_cast<size_t>(i)]);
    const D3 outward = Centroid(loop) - centre;
    if (Dot(PolygonNormal(loop), outward) < 0) std::reverse(f.index.begin(), f.index.end());
    if (f.drawn) model->faces.push_back({Oriented(loop, outward), f.material});
  }
  model->solids.push_back(std::move(solid));
}

FieldModel MakeField() {
  FieldModel m;
  const D3 up{0, 1, 0};
  // The mound under the launcher: eight sides of four triangles each meeting at the top, so
  // that no ball can come to rest where the next one is launched.
  constexpr int FloorPieces = 4;
  const D3 top{0, FloorHeight(0), 0};
  for (int s = 0; s < 8; ++s) {
    for (int k = 0; k < FloorPieces; ++k) {
      const double f0 = static_cast<double>(k) / FloorPieces;
      const double f1 = static_cast<double>(k + 1) / FloorPieces;
      const double a = FloorRings[0], h = FloorHeight(a);
      std::vector<D3> t = {top, OctagonPoint(s, f0, a, h), OctagonPoint(s, f1, a, h)};
      m.faces.push_back({Oriented(t, up), MatFloor});
    }
  }
  // The floor rings, four pieces a side.
  const int rings = static_cast<int>(std::size(FloorRings));
  for (int r = 0; r + 1 < rings; ++r) {
    const double ai = FloorRings[r], ao = FloorRings[r + 1];
    const double hi = FloorHeight(ai), ho = FloorHeight(ao);
    for (int s = 0; s < 8; ++s) {
      for (int k = 0; k < FloorPieces; ++k) {
        const double f0 = static_cast<double>(k) / FloorPieces;
        const double f1 = static_cast<double>(k + 1) / FloorPieces;
        std::vector<D3> q = {OctagonPoint(s, f0, ai, hi), OctagonPoint(s, f1, ai, hi),
                             OctagonPoint(s, f1, ao, ho), OctagonPoint(s, f0, ao, ho)};
        m.faces.push_back({Oriented(q, up), MatFloor});
      }
    }
  }
  // The wall at the rim: a ring of solid segments.
  for (int s = 0; s < 8; ++s) {
    for (int k = 0; k < FloorPieces; ++k) {
      AddSolid(&m, RingSegment(s, static_cast<double>(k) / FloorPieces,
                               static_cast<double>(k + 1) / FloorPieces, WallInner, WallOuter,
                               WallBottom, WallTop, MatWall));
    }
  }
  // Obstacles: blocks struck on faces, edges and corners, pillars and a ramp.
  const double base = -0.5;  // below the floor everywhere under them
  AddSolid(&m, Prism(Rectangle(3.9, 2.2, 1.6, 0.9, 0.52), base, 0.55, MatBlock));
  AddSolid(&m, Prism(Rectangle(-3.2, -3.4, 1.1, 2.0, -0.35), base, 0.9, MatBlock));
  AddSolid(&m, Prism(Rectangle(0.6, -4.7, 0.8, 0.8, 0.785), base, 0.45, MatBlock));
  AddSolid(&m, Prism(OctagonFootprint(-5.0, 0.8, 0.42), base, 1.9, MatPillar));
  AddSolid(&m, Prism(OctagonFootprint(3.6, -4.4, 0.42), base, 1.5, MatPillar));
  AddSolid(&m, Prism(OctagonFootprint(-1.6, 5.5, 0.36), base, 1.1, MatPillar));
  {
    const double heading = std::atan2(3.8, -2.5);  // rising away from the centre
    const double cx = -2.5, cz = 3.8, length = 2.2;
    const double lowA = std::hypot(cx, cz) - length / 2;
    AddSolid(&m, Ramp(cx, cz, 1.4, length, heading, base, FloorHeight(lowA) + 0.06, 0.75, MatRamp));
  }
  return m;
}

// --- Drawn mesh ------------------------------------------------------------------------------

MeshVertex FaceVertex(D3 p, D3 n, int material) {
  const double s = MaterialScale[material];
  MeshVertex v;
  v.position = p;
  v.normal = n;
  if (std::fabs(n.y) > 0.7) {
    v.u = p.x * s;
    v.v = p.z * s;
  } else {
    const D3 t = Normalize(D3{n.z, 0, -n.x});
    v.u = Dot(p, t) * s;
    v.v = -p.y * s;
  }
  return v;
}

/// The field's materials: diffuse 0.8 (the metal blocks 0.9) and ambient 0.6, no specular
/// (the light has none) and no emission.
DeviceMaterial FieldMaterialOf(int material) {
  const float d = material == MatBlock ? 0.9f : 0.8f;
  return DeviceMaterial{{d, d, d, 1.0f}, {0.6f, 0.6f, 0.6f, 1.0f}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0};
}

/// Longest edge of the pieces a drawn quad is cut into, so that the light (computed at the
/// vertices) varies smoothly across large faces.
constexpr double MaxPieceEdge = 0.6;

/// A corner's place, for finding the faces that share it.
using CornerKey = std::tuple<int64_t, int64_t, int64_t>;
CornerKey KeyOf(D3 p) {
  return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

/// Shading normals of the floor's corners: the mean of the normals of the floor faces that
/// meet there, so that the light runs smoothly over the bowl's facets. The facets themselves,
/// and the collision mesh, stay as they are.
std::map<CornerKey, D3> FloorCornerNormals(const FieldModel& model) {
  std::map<CornerKey, D3> sums;
  for (const Face& f : model.faces) {
    if (f.material != MatFloor) continue;
    const D3 n = PolygonNormal(f.loop);
    for (const D3& p : f.loop) sums[KeyOf(p)] = sums[KeyOf(p)] + n;
  }
  for (auto& [key, n] : sums) n = Normalize(n);
  return sums;
}

/// Draws a face: a quad as a grid of coplanar pieces, one strip a row; any other polygon whole.
/// Corner normals come from corners (when given and holding the corner), else the face's own.
void AddFace(StripBuilder* strip, const Face& f, const std::map<CornerKey, D3>* corners) {
  const D3 n = PolygonNormal(f.loop);
  auto cornerNormal = [&](D3 p) {
    if (corners) {
      auto it = corners->find(KeyOf(p));
      if (it != corners->end()) return it->second;
    }
    return n;
  };
  if (f.loop.size() != 4) {
    std::vector<MeshVertex> loop;
    for (const D3& p : f.loop) {
      MeshVertex v = FaceVertex(p, n, f.material);
      v.normal = cornerNormal(p);
      loop.push_back(v);
    }
    strip->AddPolygon(loop);
    return;
  }
  const D3 a = f.loop[0], b = f.loop[1], c = f.loop[2], d = f.loop[3];
  const int nu = std::max(
      1, static_cast<int>(std::ceil(std::max(Length(b - a), Length(c - d)) / MaxPieceEdge)));
  const int nv = std::max(
      1, static_cast<int>(std::ceil(std::max(Length(d - a), Length(c - b)) / MaxPieceEdge)));
  // Bilinear points of a planar quad stay on its plane.
  const D3 na = cornerNormal(a), nb = cornerNormal(b), nc = cornerNormal(c), nd = cornerNormal(d);
  auto at = [&](int i, int j) {
    const double u = static_cast<double>(i) / nu, v = static_cast<double>(j) / nv;
    const D3 p = (a * (1 - u) + b * u) * (1 - v) + (d * (1 - u) + c * u) * v;
    MeshVertex m = FaceVertex(p, n, f.material);
    m.normal = Normalize((na * (1 - u) + nb * u) * (1 - v) + (nd * (1 - u) + nc * u) * v);
    return m;
  };
  for (int j = 0; j < nv; ++j) {
    std::vector<MeshVertex> row;
    for (int i = 0; i <= nu; ++i) {
      row.push_back(at(i, j));
      row.push_back(at(i, j + 1));
    }
    // Keep the face's winding: the first triangle must face along the normal.
    const D3 first = Cross(row[1].position - row[0].position, row[2].position - row[0].position);
    if (Dot(first, n) < 0) {
      for (size_t k = 0; k + 1 < row.size(); k += 2) std::swap(row[k], row[k + 1]);
    }
    strip->Add(row);
  }
}

Bytes FieldMesh(const FieldModel& model) {
  std::vector<MeshBatchData> batches;
  const uint32_t format = FvfXyz | FvfNormal | FvfTex1;
  const std::map<CornerKey, D3> floorNormals = FloorCornerNormals(model);
  for (int material = 0; material < FieldMaterialCount; ++material) {
    StripBuilder strip;
    for (const Face& f : model.faces) {
      if (f.material == material)
        AddFace(&strip, f, material == MatFloor ? &floorNormals : nullptr);
    }
    if (strip.Vertices().empty()) continue;
    MeshBatchData b;
    b.vertexFormat = static_cast<uint16_t>(format);
    b.commands = {RenderStateCommand(RsLighting, 1), TextureCommand(0, material)};
    b.material = FieldMaterialOf(material);
    b.vertices = PackVertices(strip.Vertices(), format);
    b.vertexCount = static_cast<int32_t>(strip.Vertices().size());
    if (b.vertexCount > MeshMaxBatchVertices) throw std::runtime_error("field batch too large");
    batches.push_back(std::move(b));
  }
  return WriteMesh(batches);
}

// --- Collision mesh ----------------------------------------------------------------------------

constexpr double CollisionCell = 1.5;

Bytes FieldCollision(const FieldModel& model) {
  std::vector<CollisionPolygonData> polygons;
  double minX = 1e9, minZ = 1e9, maxX = -1e9, maxZ = -1e9;
  for (const Face& f : model.faces) {
    std::vector<Vec3> vertices;
    for (const D3& p : f.loop) {
      vertices.push_back(ToVec3(p));
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minZ = std::min(minZ, p.z);
      maxZ = std::max(maxZ, p.z);
    }
    CollisionPolygonData polygon = CollisionPolygonFromVertices(vertices);
    // The plane from the exact geometry, rounded once.
    const D3 n = PolygonNormal(f.loop);
    polygon.normal = ToVec3(n);
    polygon.dist = static_cast<float>(-Dot(n, Centroid(f.loop)));
    polygons.push_back(std::move(polygon));
  }
  CollisionGrid grid;
  const double ox = std::floor(minX / CollisionCell) * CollisionCell;
  const double oz = std::floor(minZ / CollisionCell) * CollisionCell;
  grid.columns = static_cast<uint32_t>(std::ceil((maxX - ox) / CollisionCell));
  grid.rows = static_cast<uint32_t>(std::ceil((maxZ - oz) / CollisionCell));
  grid.originX = static_cast<float>(ox);
  grid.originZ = static_cast<float>(oz);
  grid.cellSizeX = grid.cellSizeZ = static_cast<float>(CollisionCell);
  const auto cells = BucketCollisionPolygons(grid, polygons, 0.01f);
  CollisionMeshImage image;
  std::string error;
  if (!WriteCollisionMesh(grid, polygons, cells, &image, &error))
    throw std::runtime_error("field collision mesh: " + error);
  return image.bytes;
}

// --- Shadow volume -----------------------------------------------------------------------------

/// Depth to which shadow volumes reach, well below every surface of the field.
constexpr double ShadowFloor = -3.0;
/// How far the near cap of a volume is pulled towards the light, inside its occluder, so that
/// it never fights the occluder's dark faces for depth.
constexpr double ShadowInset = 0.01;

/// The closed volume of space that a convex solid darkens: its dark faces (pulled a little
/// towards the light, wound facing the light), the sides along its silhouette, and the dark
/// faces projected from the light onto the plane y = ShadowFloor.
void AddShadowVolume(const Solid& solid, StripBuilder* strip) {
  const size_t nc = solid.corners.size();
  std::vector<D3> nearP(nc), farP(nc);
  for (size_t i = 0; i < nc; ++i) {
    const D3 p = solid.corners[i];
    if (!(p.y < LightPosition.y - 0.1)) throw std::runtime_error("occluder above the light");
    nearP[i] = p + Normalize(LightPosition - p) * ShadowInset;
    const double s = (LightPosition.y - ShadowFloor) / (LightPosition.y - p.y);
    farP[i] = LightPosition + (p - LightPosition) * s;
  }
  std::vector<bool> lit(solid.faces.size());
  for (size_t f = 0; f < solid.faces.size(); ++f) {
    std::vector<D3> loop;
    for (int i : solid.faces[f].index) loop.push_back(solid.corners[static_cast<size_t>(i)]);
    lit[f] = Dot(PolygonNormal(loop), LightPosition - Centroid(loop)) > 0;
  }
  auto polygon = [&](const std::vector<D3>& loop) {
    std::vector<MeshVertex> v;
    for (const D3& p : loop) v.push_back(MeshVertex{p, {}, 0, 0, 0, 0});
    strip->AddPolygon(v);
  };
  for (size_t f = 0; f < solid.faces.size(); ++f) {
    if (lit[f]) continue;
    const std::vector<int>& idx = solid.faces[f].index;
    std::vector<D3> nearCap, farCap;
    for (int i : idx) {
      nearCap.push_back(nearP[static_cast<size_t>(i)]);
      farCap.push_back(farP[static_cast<size_t>(i)]);
    }
    std::reverse(nearCap.begin(), nearCap.end());
    polygon(nearCap);
    polygon(farCap);
    // Sides: edges a -> b of this dark face whose neighbour (holding b -> a) is lit.
    for (size_t k = 0; k < idx.size(); ++k) {
      const int a = idx[k], b = idx[(k + 1) % idx.size()];
      int neighbour = -1;
      for (size_t g = 0; g < solid.faces.size() && neighbour < 0; ++g) {
        const std::vector<int>& o = solid.faces[g].index;
        for (size_t j = 0; j < o.size(); ++j) {
          if (o[j] == b && o[(j + 1) % o.size()] == a) {
            neighbour = static_cast<int>(g);
            break;
          }
        }
      }
      if (neighbour < 0) throw std::runtime_error("occluder is not closed");
      if (!lit[static_cast<size_t>(neighbour)]) continue;
      polygon({nearP[static_cast<size_t>(a)], nearP[static_cast<size_t>(b)],
               farP[static_cast<size_t>(b)], farP[static_cast<size_t>(a)]});
    }
  }
}

Bytes FieldShadow(const FieldModel& model) {
  StripBuilder strip;
  for (const Solid& s : model.solids) AddShadowVolume(s, &strip);
  MeshBatchData b;
  b.vertexFormat = FvfXyz;
  b.vertices = PackVertices(strip.Vertices(), FvfXyz);
  b.vertexCount = static_cast<int32_t>(strip.Vertices().size());
  if (b.vertexCount > MeshMaxBatchVertices) throw std::runtime_error("field shadow too large");
  return WriteMesh({b});
}

// --- Textures ----------------------------------------------------------------------------------

constexpr int FieldTextureSize = 128;

/// Floor: two by two stone tiles of two tones with grout, faint veins and worn edges.
Image FloorTexture() {
  const int n = FieldTextureSize;
  Canvas c(n, n);
  const Rgba light{0.80, 0.76, 0.68, 1}, dark{0.60, 0.60, 0.58, 1}, grout{0.30, 0.28, 0.26, 1};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const int tx = x / 64, ty = y / 64;
      const double lx = (x % 64) + 0.5, ly = (y % 64) + 0.5;
      const double edge = std::min(std::min(lx, 64 - lx), std::min(ly, 64 - ly));
      Rgba base = ((tx + ty) % 2 == 0) ? light : dark;
      const double grain = TileFractal(x / 8.0, y / 8.0, 16, 4, 11 + tx + 2 * ty);
      base = Shade(base, 0.88 + 0.2 * grain);
      const double bevel = SmoothStep(1.5, 4.0, edge);
      Rgba p = Mix(grout, Shade(base, 0.9 + 0.1 * SmoothStep(4, 10, edge)), bevel);
      c.At(x, y) = p;
    }
  }
  return c.ToImage();
}

/// Wall: courses of terracotta bricks in running bond with pale mortar.
Image WallTexture() {
  const int n = FieldTextureSize;
  Canvas c(n, n);
  const Rgba mortar{0.72, 0.68, 0.60, 1};
  const int brickW = 32, brickH = 16;
  for (int y = 0; y < n; ++y) {
    const int row = y / brickH;
    for (int x = 0; x < n; ++x) {
      const int shifted = x + (row % 2) * (brickW / 2);
      const int col = (shifted / brickW) % (n / brickW);
      const double lx = (shifted % brickW) + 0.5, ly = (y % brickH) + 0.5;
      const double edge = std::min(std::min(lx, brickW - lx), std::min(ly, brickH - ly));
      const double tone = Hash01(col, row, 5);
      Rgba brick{0.62 + 0.12 * tone, 0.30 + 0.08 * tone, 0.22 + 0.05 * tone, 1};
      brick = Shade(brick, 0.85 + 0.25 * TileFractal(x / 4.0, y / 4.0, 32, 3, 21));
      c.At(x, y) = Mix(mortar, brick, SmoothStep(0.8, 2.2, edge));
    }
  }
  return c.ToImage();
}

/// Blocks: teal metal panels with a raised border and rivets.
Image BlockTexture() {
  const int n = FieldTextureSize;
  Canvas c(n, n);
  const Rgba panel{0.20, 0.55, 0.60, 1}, rim{0.75, 0.80, 0.78, 1};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double lx = (x % 64) + 0.5, ly = (y % 64) + 0.5;
      const double edge = std::min(std::min(lx, 64 - lx), std::min(ly, 64 - ly));
      Rgba p = Shade(panel, 0.9 + 0.15 * TileFractal(x / 16.0, y / 2.0, 8, 3, 31));
      p = Mix(rim, p, SmoothStep(3, 5, edge));
      if (edge < 1.2) p = Shade(rim, 0.5);
      for (double cx : {8.0, 56.0}) {
        for (double cy : {8.0, 56.0}) {
          const double d = std::hypot(lx - cx, ly - cy);
          if (d < 2.8) p = Shade(rim, 1.05 - 0.12 * d);
        }
      }
      c.At(x, y) = p;
    }
  }
  return c.ToImage();
}

/// Ramp: yellow and black diagonal warning stripes.
Image RampTexture() {
  const int n = FieldTextureSize;
  Canvas c(n, n);
  const Rgba yellow{0.95, 0.78, 0.15, 1}, black{0.12, 0.12, 0.13, 1};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double t = std::fmod((x + y) + 0.5, 32.0) / 32.0;
      const double s =
          SmoothStep(0.46, 0.54, t) - SmoothStep(0.96, 1.0, t) + (1 - SmoothStep(0.0, 0.04, t));
      Rgba p = Mix(yellow, black, std::clamp(s, 0.0, 1.0));
      c.At(x, y) = Shade(p, 0.9 + 0.15 * TileFractal(x / 8.0, y / 8.0, 16, 3, 41));
    }
  }
  return c.ToImage();
}

/// Pillars: pale stone with darker horizontal bands.
Image PillarTexture() {
  const int n = FieldTextureSize;
  Canvas c(n, n);
  const Rgba stone{0.86, 0.84, 0.80, 1}, band{0.45, 0.36, 0.52, 1};
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const double ly = std::fmod(y + 0.5, 64.0);
      const double inBand = SmoothStep(40, 42, ly) - SmoothStep(54, 56, ly);
      Rgba p = Mix(stone, band, inBand);
      c.At(x, y) = Shade(p, 0.88 + 0.18 * TileFractal(x / 8.0, y / 8.0, 16, 4, 51));
    }
  }
  return c.ToImage();
}

}  // namespace

FieldParts BuildField() {
  const FieldModel model = MakeField();
  FieldParts parts;
  parts.mesh = FieldMesh(model);
  parts.texture = WriteCompressedChainArchive(
      {{FloorTexture()}, {WallTexture()}, {BlockTexture()}, {RampTexture()}, {PillarTexture()}});
  parts.collision = FieldCollision(model);
  parts.shadow = FieldShadow(model);
  return parts;
}
