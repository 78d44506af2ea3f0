// The five balls, the launcher and the ball shadow volume, with their texture group: a look
// per ball kind, the glint ramp and the launcher's metal.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "builder/canvas.h"
#include "builder/content.h"
#include "field/geometry.h"
#include "format/archive_writer.h"
#include "format/image_writer.h"
#include "format/mesh_writer.h"

namespace {

constexpr double BallRadius = 0.5;
constexpr int BallKinds = 5;
/// Texture slots of the ball group.
constexpr int GlintSlot = 5;
constexpr int LauncherSlot = 6;

// --- Meshes ------------------------------------------------------------------------------------

/// The point of the unit sphere at polar angle phi (0 at +y) and longitude lambda.
D3 SpherePoint(double phi, double lambda) {
  return D3{std::sin(phi) * std::cos(lambda), std::cos(phi), std::sin(phi) * std::sin(lambda)};
}

/// A band strip from row a to row b: pairs (a_j, b_j), the pair order chosen so that the band
/// faces away from centre.
std::vector<MeshVertex> Band(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b,
                             D3 centre) {
  std::vector<MeshVertex> piece;
  for (size_t j = 0; j < a.size(); ++j) {
    piece.push_back(a[j]);
    piece.push_back(b[j]);
  }
  if (!StripFacesAwayFrom(piece, centre, nullptr)) {
    piece.clear();
    for (size_t j = 0; j < a.size(); ++j) {
      piece.push_back(b[j]);
      piece.push_back(a[j]);
    }
  }
  return piece;
}

/// The ball: a sphere of 16 bands of 32 segments, coordinates longitude by latitude in the
/// first set; the second set's u is the highlight coordinate, written by the drawing.
std::vector<MeshVertex> BallStrip() {
  constexpr int Bands = 16, Segments = 32;
  StripBuilder strip;
  std::vector<MeshVertex> previous;
  for (int i = 0; i <= Bands; ++i) {
    const double phi = Pi * i / Bands;
    std::vector<MeshVertex> row;
    for (int j = 0; j <= Segments; ++j) {
      const double lambda = 2 * Pi * (j % Segments) / Segments;  // the seam repeats column 0
      const D3 n = SpherePoint(phi, lambda);
      MeshVertex v;
      v.position = n * BallRadius;
      v.normal = n;
      v.u = static_cast<double>(j) / Segments;
      v.v = static_cast<double>(i) / Bands;
      v.u2 = 0.5;
      v.v2 = 0.5;
      row.push_back(v);
    }
    if (i > 0) strip.Add(Band(previous, row, D3{}));
    previous = std::move(row);
  }
  return strip.Vertices();
}

/// A ring of vertices at height y and radius r, normals given by normal(angle), u by angle.
std::vector<MeshVertex> Ring(double r, double y, int segments, double v,
                             D3 (*normal)(double angle)) {
  std::vector<MeshVertex> row;
  for (int j = 0; j <= segments; ++j) {
    const double a = 2 * Pi * (j % segments) / segments;
    MeshVertex m;
    m.position = D3{r * std::cos(a), y, r * std::sin(a)};
    m.normal = normal(a);
    m.u = static_cast<double>(j) / segments;
    m.v = v;
    row.push_back(m);
  }
  return row;
}

D3 Outward(double a) { return D3{std::cos(a), 0, std::sin(a)}; }
D3 Inward(double a) { return D3{-std::cos(a), 0, -std::sin(a)}; }
D3 Up(double) { return D3{0, 1, 0}; }

/// The launcher: a tube round the origin with its bore along +y, wide enough for a ball, a
/// rim at the top and a floor at the bottom of the bore.
std::vector<MeshVertex> LauncherStrip() {
  constexpr int Segments = 24;
  constexpr double Outer = 0.68, Inner = 0.56, Top = 1.0, Bottom = -0.6, BoreFloor = -0.58;
  StripBuilder strip;
  // Outer wall (v runs down the texture from the rim).
  strip.Add(Band(Ring(Outer, Top, Segments, 0.0, Outward),
                 Ring(Outer, Bottom, Segments, 1.0, Outward), D3{0, (Top + Bottom) / 2, 0}));
  // Rim: the annulus at the top, facing up.
  {
    auto outer = Ring(Outer, Top, Segments, 0.0, Up), inner = Ring(Inner, Top, Segments, 0.06, Up);
    std::vector<MeshVertex> piece;
    for (size_t j = 0; j < outer.size(); ++j) {
      piece.push_back(outer[j]);
      piece.push_back(inner[j]);
    }
    if (!StripFacesAwayFrom(piece, D3{0, Top - 1, 0}, nullptr)) {
      piece.clear();
      for (size_t j = 0; j < outer.size(); ++j) {
        piece.push_back(inner[j]);
        piece.push_back(outer[j]);
      }
    }
    strip.Add(piece);
  }
  // Bore: the inner wall, facing the axis. Seen from the axis it faces "away from" a centre
  // far outside, so it is oriented against a point beyond the wall.
  {
    auto top = Ring(Inner, Top, Segments, 0.06, Inward),
         bottom = Ring(Inner, BoreFloor, Segments, 1.0, Inward);
    std::vector<MeshVertex> piece;
    for (size_t j = 0; j < top.size(); ++j) {
      piece.push_back(top[j]);
      piece.push_back(bottom[j]);
    }
    // Facing the axis: every triangle's normal points towards the axis.
    int n = 0;
    bool away = StripFacesAwayFrom(piece, D3{0, 0.2, 0}, &n);
    if (away) {
      piece.clear();
      for (size_t j = 0; j < top.size(); ++j) {
        piece.push_back(bottom[j]);
        piece.push_back(top[j]);
      }
    }
    strip.Add(piece);
  }
  // Bore floor: a disc facing up.
  {
    std::vector<MeshVertex> loop;
    for (int j = 0; j < Segments; ++j) {
      const double a = 2 * Pi * j / Segments;
      MeshVertex m;
      m.position = D3{Inner * std::cos(a), BoreFloor, Inner * std::sin(a)};
      m.normal = D3{0, 1, 0};
      m.u = 0.5 + 0.5 * std::cos(a);
      m.v = 0.9;
      loop.push_back(m);
    }
    std::vector<D3> points;
    for (auto& m : loop) points.push_back(m.position);
    if (PolygonNormal(points).y < 0) std::reverse(loop.begin(), loop.end());
    strip.AddPolygon(loop);
  }
  return strip.Vertices();
}

/// The ball's shadow volume in its own frame: a closed cylinder of the ball's radius along +z
/// (away from the light), long enough to pass any part of the field. It starts a little
/// behind the centre, where the ball is already narrower than the cylinder: the cylinder's
/// wall then never grazes the ball's facets, and the shadow on the ball's dark side ends in a
/// clean line instead of a saw-tooth.
std::vector<MeshVertex> BallShadowStrip() {
  constexpr int Segments = 24;
  constexpr double Start = 0.1, Length = 30.0;
  std::vector<MeshVertex> nearRing, farRing;
  for (int j = 0; j <= Segments; ++j) {
    const double a = 2 * Pi * (j % Segments) / Segments;
    MeshVertex m;
    m.position = D3{BallRadius * std::cos(a), BallRadius * std::sin(a), Start};
    nearRing.push_back(m);
    m.position.z = Length;
    farRing.push_back(m);
  }
  StripBuilder strip;
  strip.Add(Band(nearRing, farRing, D3{0, 0, Length / 2}));
  std::vector<MeshVertex> nearCap(nearRing.begin(), nearRing.end() - 1);
  std::vector<MeshVertex> farCap(farRing.begin(), farRing.end() - 1);
  auto facing = [](std::vector<MeshVertex> loop, D3 dir) {
    std::vector<D3> p;
    for (auto& m : loop) p.push_back(m.position);
    if (Dot(PolygonNormal(p), dir) < 0) std::reverse(loop.begin(), loop.end());
    return loop;
  };
  strip.AddPolygon(facing(nearCap, D3{0, 0, -1}));
  strip.AddPolygon(facing(farCap, D3{0, 0, 1}));
  return strip.Vertices();
}

/// A lit, textured batch.
MeshBatchData LitBatch(const std::vector<MeshVertex>& strip, uint32_t format, int slot,
                       DeviceMaterial material) {
  MeshBatchData b;
  b.vertexFormat = static_cast<uint16_t>(format);
  b.commands = {RenderStateCommand(RsLighting, 1), TextureCommand(0, slot)};
  b.material = material;
  b.vertices = PackVertices(strip, format);
  b.vertexCount = static_cast<int32_t>(strip.size());
  return b;
}

Bytes BallMesh(int kind, const std::vector<MeshVertex>& strip) {
  const uint32_t format = FvfXyz | FvfNormal | FvfTex2;
  MeshBatchData b =
      LitBatch(strip, format, kind,
               DeviceMaterial{
                   {0.85f, 0.85f, 0.85f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0});
  // Stage 1 adds the glint ramp, looked up by the highlight coordinate in the second set.
  b.commands.push_back(TextureCommand(1, GlintSlot));
  b.commands.push_back(StageStateCommand(1, TsColorOp, TexOpAdd));
  b.commands.push_back(StageStateCommand(1, TsColorArg1, TexArgTexture));
  b.commands.push_back(StageStateCommand(1, TsColorArg2, TexArgCurrent));
  b.commands.push_back(StageStateCommand(1, TsAlphaOp, TexOpSelectArg2));
  b.commands.push_back(StageStateCommand(1, TsAlphaArg2, TexArgCurrent));
  b.commands.push_back(StageStateCommand(1, TsTexCoordIndex, 1));
  b.commands.push_back(StageStateCommand(1, TsAddressU, TexAddressClamp));
  const VertexLayout layout = VertexFormatLayout(format);
  b.highlight =
      HighlightLayoutData{static_cast<uint16_t>(layout.stride), static_cast<uint8_t>(layout.normal),
                          static_cast<uint8_t>(layout.texCoord[1])};
  return WriteMesh({b});
}

// --- Textures ----------------------------------------------------------------------------------

constexpr int BallTexW = 256, BallTexH = 128;

/// A ball's look, computed on the sphere itself: the texel at (x, y) shows direction d.
Image BallTexture(int kind) {
  Canvas c(BallTexW, BallTexH);
  // Dot centres for the spotted kind: the 12 corners of an icosahedron.
  std::vector<D3> dots;
  const double g = (1 + std::sqrt(5.0)) / 2;
  for (double s1 : {-1.0, 1.0}) {
    for (double s2 : {-1.0, 1.0}) {
      dots.push_back(Normalize(D3{0, s1, s2 * g}));
      dots.push_back(Normalize(D3{s1, s2 * g, 0}));
      dots.push_back(Normalize(D3{s2 * g, 0, s1}));
    }
  }
  // Each texel is the mean of 2 x 2 samples, so that the patterns' edges are smooth.
  auto look = [&](double phi, double lambda) {
    const D3 d = SpherePoint(phi, lambda);
    const double lat = Pi / 2 - phi;  // +pi/2 at the top
    Rgba p;
    switch (kind) {
      case 0: {  // red with a white band round the middle and white caps
        const Rgba red{0.85, 0.12, 0.10, 1}, white{0.96, 0.95, 0.92, 1};
        const double band = 1 - SmoothStep(0.20, 0.24, std::fabs(lat));
        const double cap = SmoothStep(1.22, 1.26, std::fabs(lat));
        p = Mix(red, white, std::max(band, cap));
        break;
      }
      case 1: {  // deep blue with twelve yellow spots
        const Rgba blue{0.10, 0.22, 0.80, 1}, yellow{1.0, 0.85, 0.15, 1};
        double nearest = -1;
        for (const D3& e : dots) nearest = std::max(nearest, Dot(d, e));
        p = Mix(blue, yellow, SmoothStep(0.905, 0.925, nearest));
        break;
      }
      case 2: {  // green and white checks, eight round and four down
        const Rgba green{0.10, 0.62, 0.25, 1}, white{0.94, 0.97, 0.92, 1};
        const int cx = static_cast<int>(std::floor(lambda / (Pi / 4)));
        const int cy = static_cast<int>(std::floor(phi / (Pi / 4)));
        p = ((cx + cy) % 2 == 0) ? green : white;
        break;
      }
      case 3: {  // beach ball: six wedges, yellow, white and orange in turn, white poles
        const Rgba wedge[3] = {{1.0, 0.82, 0.10, 1}, {0.97, 0.96, 0.92, 1}, {0.98, 0.45, 0.08, 1}};
        const int w = static_cast<int>(std::floor(lambda / (Pi / 3))) % 6;
        p = wedge[w % 3];
        p = Mix(p, wedge[1], SmoothStep(1.30, 1.34, std::fabs(lat)));
        break;
      }
      default: {  // purple with three thin white rings
        const Rgba purple{0.50, 0.12, 0.62, 1}, white{0.97, 0.94, 0.98, 1};
        double ring = 0;
        for (double at : {-0.55, 0.0, 0.55})
          ring = std::max(ring, 1 - SmoothStep(0.05, 0.08, std::fabs(lat - at)));
        p = Mix(purple, white, ring);
        break;
      }
    }
    return p;
  };
  for (int y = 0; y < BallTexH; ++y) {
    for (int x = 0; x < BallTexW; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < 2; ++sy) {
        for (int sx = 0; sx < 2; ++sx) {
          const Rgba p = look(Pi * (y + 0.25 + 0.5 * sy) / BallTexH,
                              2 * Pi * (x + 0.25 + 0.5 * sx) / BallTexW);
          sum = Rgba{sum.r + p.r / 4, sum.g + p.g / 4, sum.b + p.b / 4, sum.a + p.a / 4};
        }
      }
      c.At(x, y) = Shade(sum, 0.96 + 0.06 * TileFractal(x / 16.0, y / 16.0, 16, 3, 60 + kind));
    }
  }
  return c.ToImage();
}

/// The glint ramp: black up to the middle, then a steep rise to warm white at u = 1, where
/// the mirrored light points along the view.
Image GlintTexture() {
  constexpr int W = 128, H = 4;
  Canvas c(W, H);
  for (int x = 0; x < W; ++x) {
    const double u = (x + 0.5) / W;
    const double cosine = std::max(0.0, 2 * u - 1);
    const double s = 0.9 * std::pow(cosine, 40.0);
    for (int y = 0; y < H; ++y) c.At(x, y) = Rgba{s, s * 0.97, s * 0.92, 1};
  }
  return c.ToImage();
}

/// The launcher's metal: dark brushed steel with an orange band near the top.
Image LauncherTexture() {
  constexpr int N = 64;
  Canvas c(N, N);
  const Rgba steel{0.42, 0.45, 0.50, 1}, orange{0.95, 0.50, 0.10, 1};
  for (int y = 0; y < N; ++y) {
    for (int x = 0; x < N; ++x) {
      const double v = (y + 0.5) / N;
      Rgba p = Shade(steel, 0.85 + 0.3 * TileFractal(x / 2.0, y / 16.0, 32, 3, 71));
      const double band = SmoothStep(0.10, 0.12, v) - SmoothStep(0.20, 0.22, v);
      p = Mix(p, orange, band);
      if (v < 0.06) p = Shade(steel, 1.3);  // the rim
      c.At(x, y) = p;
    }
  }
  return c.ToImage();
}

}  // namespace

BallParts BuildBalls() {
  BallParts parts;
  const std::vector<MeshVertex> ball = BallStrip();
  if (!StripFacesAwayFrom(ball, D3{}, nullptr)) throw std::runtime_error("ball faces inward");
  std::vector<Bytes> meshes;
  for (int kind = 0; kind < BallKinds; ++kind) meshes.push_back(BallMesh(kind, ball));
  meshes.push_back(WriteMesh({LitBatch(
      LauncherStrip(), FvfXyz | FvfNormal | FvfTex1, LauncherSlot,
      DeviceMaterial{
          {0.8f, 0.8f, 0.8f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, 0})}));
  parts.meshes = WriteContainer(meshes);

  std::vector<std::vector<Image>> images;
  for (int kind = 0; kind < BallKinds; ++kind) images.push_back({BallTexture(kind)});
  images.push_back({GlintTexture()});
  images.push_back({LauncherTexture()});
  parts.texture = WriteCompressedChainArchive(images);

  const std::vector<MeshVertex> shadow = BallShadowStrip();
  if (!StripFacesAwayFrom(shadow, D3{0, 0, 15}, nullptr))
    throw std::runtime_error("ball shadow volume faces inward");
  MeshBatchData b;
  b.vertexFormat = FvfXyz;
  b.vertices = PackVertices(shadow, FvfXyz);
  b.vertexCount = static_cast<int32_t>(shadow.size());
  parts.shadows = WriteContainer({WriteMesh({b})});
  return parts;
}
