// Small builders of images, containers, compressed blocks and meshes for the graphics tests,
// a 16-byte aligned home for their bytes, and a context started on the headless device.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "graphics/d3d_context.h"
#include "graphics/mesh_format.h"
#include "platform/headless/headless_device.h"

using Bytes = std::vector<uint8_t>;

inline void PutU32(Bytes& b, size_t at, uint32_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
inline void PutU16(Bytes& b, size_t at, uint16_t v) {
  if (b.size() < at + 2) b.resize(at + 2);
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void PutF32(Bytes& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, at, v);
}
inline void PadTo16(Bytes& b) { b.resize((b.size() + 15) & ~size_t{15}, 0); }

/// Bytes at a 16-byte aligned address in an allocation of exactly their size, so that the
/// sanitizer sees any read past the end.
class Placed {
 public:
  explicit Placed(const Bytes& bytes) : size_(bytes.size()) {
    data_ = static_cast<uint8_t*>(::operator new (size_ ? size_ : 1, std::align_val_t{16}));
    if (size_) std::memcpy(data_, bytes.data(), size_);
  }
  ~Placed() { ::operator delete (data_, std::align_val_t{16}); }
  Placed(const Placed&) = delete;
  Placed& operator=(const Placed&) = delete;
  Extent extent() const { return Extent{data_, static_cast<int32_t>(size_)}; }
  uint8_t* data() const { return data_; }

 private:
  size_t size_;
  uint8_t* data_;
};

/// One test image: 32-bit pixels (0xAARRGGBB) or 8-bit indices with a 256-entry palette
/// (0xAARRGGBB, stored blue, green, red, alpha).
struct TestImage {
  uint16_t width = 1, height = 1;
  uint8_t format = 1;
  std::vector<uint32_t> argb;
  std::vector<uint8_t> indices;
  std::vector<uint32_t> palette;
  uint32_t headerSize = 32;
};

inline TestImage Solid32(uint16_t w, uint16_t h, uint32_t argb) {
  TestImage i;
  i.width = w;
  i.height = h;
  i.argb.assign(static_cast<size_t>(w) * h, argb);
  return i;
}

/// The images as one chain: each header directly followed by its pixels (and palette), the
/// next image after that.
inline Bytes ImageChain(const std::vector<TestImage>& images) {
  Bytes out;
  for (size_t n = 0; n < images.size(); ++n) {
    const TestImage& im = images[n];
    Bytes b(32, 0);
    PutU32(b, 0, im.headerSize);
    PutU16(b, 4, im.width);
    PutU16(b, 6, im.height);
    b[8] = im.format;
    PutU32(b, 16, 32);
    if (im.format == 8) {
      PutU32(b, 20, 32);
      for (int e = 0; e < 256; ++e)
        PutU32(b, 32 + 4 * e, e < static_cast<int>(im.palette.size()) ? im.palette[e] : 0);
      PutU32(b, 16, 32 + 1024);
      b.insert(b.end(), im.indices.begin(), im.indices.end());
    } else {
      for (uint32_t px : im.argb) PutU32(b, b.size(), px);
    }
    PadTo16(b);
    if (n + 1 < images.size()) PutU32(b, 12, static_cast<uint32_t>(b.size()));
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

/// A container: a count, the offsets, then the entries.
inline Bytes Container(const std::vector<Bytes>& entries) {
  Bytes out;
  PutU32(out, 0, static_cast<uint32_t>(entries.size()));
  size_t at = 4 + 4 * entries.size();
  out.resize(at, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    PadTo16(out);
    PutU32(out, 4 + 4 * i, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), entries[i].begin(), entries[i].end());
  }
  return out;
}

/// A compressed block holding bytes as literals only.
inline Bytes Compress(const Bytes& raw) {
  Bytes out(8, 0);
  PutU32(out, 0, static_cast<uint32_t>(raw.size()));
  for (size_t i = 0; i < raw.size(); ++i) {
    if (i % 8 == 0) out.push_back(0);
    out.push_back(raw[i]);
  }
  return out;
}

/// One test batch; the builder places the material and layout where the format says.
struct TestBatch {
  uint16_t format = FvfXyz | FvfNormal | FvfTex1;
  std::vector<MeshCommand> commands;
  bool material = false;
  DeviceMaterial mat = {};
  bool highlight = false;
  uint16_t stride = 32;
  uint8_t normalOffset = 12, texCoordOffset = 24;
  Bytes vertices;
  int16_t vertexCount = 0;
  uint32_t padding = 0;  ///< extra bytes after the batch (BatchSize covers them)
};

/// Vertices of the default layout (x, y, z, normal, u, v): one per normal, positions 0.
inline Bytes NormalVertices(const std::vector<Vec3>& normals) {
  Bytes b;
  for (const Vec3& n : normals) {
    size_t at = b.size();
    b.resize(at + 32, 0);
    PutF32(b, at + 12, n.x);
    PutF32(b, at + 16, n.y);
    PutF32(b, at + 20, n.z);
    PutF32(b, at + 24, -7.0f);  // the highlight coordinate, before any draw
  }
  return b;
}

/// Where a batch's parts land, relative to the mesh start.
struct BatchPlace {
  size_t start, material, highlight, vertices;
};

/// The mesh of the batches; places (when given) receives where each batch's parts are.
inline Bytes MeshOf(const std::vector<TestBatch>& batches,
                    std::vector<BatchPlace>* places = nullptr) {
  Bytes out(16, 0xEE);  // the reserved bytes are never read
  PutU32(out, 8, static_cast<uint32_t>(batches.size()));
  PutU32(out, 12, 16);
  for (const TestBatch& tb : batches) {
    BatchPlace place = {out.size(), 0, 0, 0};
    size_t s = out.size();
    out.resize(s + 16, 0);
    PutU16(out, s + 4, tb.format);
    out[s + 6] = static_cast<uint8_t>(tb.commands.size());
    out[s + 7] = static_cast<uint8_t>((tb.material ? 1 : 0) | (tb.highlight ? 2 : 0));
    PutU16(out, s + 12, static_cast<uint16_t>(tb.vertexCount));
    for (const MeshCommand& c : tb.commands) {
      size_t at = out.size();
      out.resize(at + 8, 0);
      out[at] = static_cast<uint8_t>(c.stage);
      PutU16(out, at + 2, c.state);
      PutU32(out, at + 4, c.value);
    }
    PadTo16(out);
    if (tb.material) {
      place.material = out.size() - s;
      const float* f = &tb.mat.diffuse.r;
      for (int i = 0; i < 17; ++i) PutF32(out, out.size(), f[i]);
    }
    if (tb.highlight) {
      place.highlight = out.size() - s;
      size_t at = out.size();
      out.resize(at + 12, 0);
      PutU16(out, at + 4, tb.stride);
      out[at + 7] = tb.normalOffset;
      out[at + 10] = tb.texCoordOffset;
    }
    PadTo16(out);
    place.vertices = out.size() - s;
    PutU16(out, s + 14, static_cast<uint16_t>((out.size() - s) / 16));
    out.insert(out.end(), tb.vertices.begin(), tb.vertices.end());
    out.resize(out.size() + tb.padding, 0xCD);
    PadTo16(out);
    PutU32(out, s, static_cast<uint32_t>(out.size() - s));
    if (places) places->push_back(place);
  }
  return out;
}

/// The recorded calls of one kind, in order.
inline std::vector<DeviceCall> CallsOf(DeviceCallKind kind) {
  std::vector<DeviceCall> out;
  for (int i = 0; i < HeadlessCallCount(); ++i)
    if (HeadlessCall(i).kind == kind) out.push_back(HeadlessCall(i));
  return out;
}

/// A fresh headless platform and a context made on it (not started).
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override {
    if (ctx) ctx->Shutdown();
  }

  /// Makes the context (after the desktop and driver are configured).
  CD3DContext& Make() {
    ctx = std::make_unique<CD3DContext>();
    return *ctx;
  }

  /// The start-up sequence: window, display and modes, device.
  bool Start(int32_t preference = 0) {
    if (!ctx) Make();
    return ctx->CreateMainWindow(0, "CGraphicsTestClass", "Kulo01", 0) && ctx->InitDirectDraw() &&
           ctx->SetDevicePreference(preference) && ctx->CreateDevice();
  }

  std::unique_ptr<CD3DContext> ctx;
};

/// A started context inside a scene with an empty call record: for tests that draw.
class DrawingTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(Start());
    ASSERT_TRUE(PlatformBeginScene(ctx->Device));
    HeadlessClearCalls();
  }
};
