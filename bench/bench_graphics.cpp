// Speed of the graphics context's per-frame and per-upload work on the headless device: a mesh
// draw with the highlight pass, and a texture upload with pixel conversion.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "graphics/d3d_context.h"
#include "graphics/mesh_format.h"
#include "platform/headless/headless_device.h"

namespace {

/// A started context on a fresh headless platform, inside a scene.
std::unique_ptr<CD3DContext> StartContext() {
  // The benchmark library may call a benchmark function several times while it settles the
  // iteration count, so each call starts from a reset platform.
  HeadlessReset();
  auto context = std::make_unique<CD3DContext>();
  // Window, DirectDraw and device are made in this order, and the first failure ends the chain
  // with a null context.
  if (!context->CreateMainWindow(0, "CBench", "Kulo01", 0) || !context->InitDirectDraw() ||
      !context->CreateDevice())
    return nullptr;
  PlatformBeginScene(context->Device);
  return context;
}

// Copies in host byte order to an offset of any alignment. There is no bounds check, so at + 4
// must not exceed the vector's size.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

/// A mesh of batches strips of vertices each in the lit layout with a normal, a material and
/// a highlight layout.
std::vector<uint8_t> HighlightMesh(int batches, int vertices) {
  const uint32_t format = FvfXyz | FvfNormal | FvfTex1;
  const int stride = 32;
  // Header, commands and material with layout take 16 + 16 + 80 = 112 bytes. With 64 vertices a
  // batch is 112 + 32 * 64 = 2160 bytes.
  const size_t batchBytes = 16 + 16 /* 2 commands */ + 80 /* material + layout, padded */ +
                            static_cast<size_t>(stride) * vertices;
  std::vector<uint8_t> m(16 + batchBytes * batches, 0);
  Put32(m, 8, static_cast<uint32_t>(batches));
  Put32(m, 12, 16);
  for (int b = 0; b < batches; ++b) {
    size_t s = 16 + batchBytes * b;
    Put32(m, s, static_cast<uint32_t>(batchBytes));
    // Two-byte fields are stored low byte first; the vertex count below is one of them, so
    // vertices must stay within 65535.
    m[s + 4] = static_cast<uint8_t>(format);
    m[s + 5] = static_cast<uint8_t>(format >> 8);
    m[s + 6] = 2;
    m[s + 7] = MeshBatchMaterial | MeshBatchHighlight;
    m[s + 12] = static_cast<uint8_t>(vertices);
    m[s + 13] = static_cast<uint8_t>(vertices >> 8);
    // The vertex offset is counted in units of 16 bytes: 7 * 16 = 112.
    m[s + 14] = 7;  // vertices at 112
    m[s + 16] = 0xFF;
    m[s + 18] = static_cast<uint8_t>(RsLighting);
    m[s + 24] = 0;  // bind slot 0 to stage 0
    // The layout is the last 12 of the 80 bytes: 32 + 68 = 100, ending at 112 where the vertices
    // begin.
    size_t layout = s + 32 + 68;
    m[layout + 4] = stride;
    m[layout + 7] = 12;
    m[layout + 10] = 24;
    for (int v = 0; v < vertices; ++v) {
      // A unit normal (0.36 + 0.64 = 1), written at offset 12 as the layout says. Positions stay
      // zero.
      float n[3] = {0.6f, 0.0f, 0.8f};
      std::memcpy(&m[s + 112 + static_cast<size_t>(stride) * v + 12], n, 12);
    }
  }
  return m;
}

void BM_DrawMeshWithHighlight(benchmark::State& state) {
  auto context = StartContext();
  if (!context) {
    state.SkipWithError("no headless device");
    return;
  }
  std::vector<uint8_t> bytes = HighlightMesh(8, static_cast<int>(state.range(0)));
  // The vector promises no alignment of its own for bytes, so the mesh is copied to a block
  // aligned to 16.
  auto* data = static_cast<uint8_t*>(::operator new (bytes.size(), std::align_val_t{16}));
  std::memcpy(data, bytes.data(), bytes.size());
  const Extent mesh = {data, static_cast<int32_t>(bytes.size())};
  context->SetLightPosition(Vec3{3, 10, 4});
  for (auto _ : state) {
    HeadlessClearCalls();
    benchmark::DoNotOptimize(context->DrawMesh(mesh, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * 8 * state.range(0));
  // Shut down while the mesh bytes still exist. The delete has to name the same alignment as the
  // new.
  context->Shutdown();
  ::operator delete (data, std::align_val_t{16});
}
BENCHMARK(BM_DrawMeshWithHighlight)->Arg(64)->Arg(1024);

void BM_UploadConvertingTo16Bits(benchmark::State& state) {
  const PixelFormat format = HeadlessFormatA4R4G4B4();
  auto context = StartContext();
  if (!context) {
    state.SkipWithError("no headless device");
    return;
  }
  // Set after StartContext, which resets the platform. With this as the one format given, the
  // texels of 4 bytes must be converted.
  HeadlessSetTextureFormats(&format, 1);
  const int side = static_cast<int>(state.range(0));
  std::vector<uint8_t> image(32 + 4 * static_cast<size_t>(side) * side, 0x5A);
  Put32(image, 0, 32);
  image[4] = static_cast<uint8_t>(side);
  image[5] = static_cast<uint8_t>(side >> 8);
  image[6] = static_cast<uint8_t>(side);
  image[7] = static_cast<uint8_t>(side >> 8);
  image[8] = 1;
  Put32(image, 12, 0);
  Put32(image, 16, 32);
  const Extent source = {image.data(), static_cast<int32_t>(image.size())};
  TextureGroup* group = context->RegisterTexture(source, 1);
  for (auto _ : state) {
    // Without the release, later passes would start with the surfaces of the previous upload. Its
    // cost is part of the measured time.
    context->ReleaseTextureSurfaces(group);
    benchmark::DoNotOptimize(context->UploadTexture(group));
  }
  state.SetItemsProcessed(state.iterations() * side * side);
  context->Shutdown();
}
BENCHMARK(BM_UploadConvertingTo16Bits)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
