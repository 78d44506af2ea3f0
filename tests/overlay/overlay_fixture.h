// A graphics context on the headless display with a live device, and readers of the device
// calls the overlay records: quads as glyphs or rectangles, frames, and pixel coverage.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_device.h"

/// One recorded draw of the overlay with its vertices (indexed draws expanded).
struct RecordedDraw {
  const DeviceCall* call;
  std::vector<ScreenVertex> vertices;  ///< in strip order
};

/// A glyph as drawn: the byte it shows and its cell in overlay units at 640 x 480.
struct DrawnGlyph {
  int32_t code;
  float left, top, right, bottom;
  uint32_t colour;
  bool operator==(const DrawnGlyph&) const = default;
};

class OverlayTest : public ::testing::Test {
 protected:
  void SetUp() override { HeadlessReset(); }
  void TearDown() override {
    // The font group belongs to this context: forget it before the context goes.
    if (context) SetFontTexture(context.get(), Extent{nullptr, 0});
    if (context) context->Shutdown();
    context.reset();
  }

  /// Starts a windowed context (640 x 480 on the default desktop) with the device in a
  /// scene; modes
  /// are the full-screen 32-bit modes the display offers besides the windowed entry.
  void Start(const std::vector<std::pair<int32_t, int32_t>>* fullScreenModes = nullptr) {
    if (fullScreenModes) {
      std::vector<SurfaceDesc> descs;
      for (auto [w, h] : *fullScreenModes) descs.push_back(HeadlessModeDesc(w, h, 32));
      HeadlessSetDisplayModes(descs.data(), static_cast<int>(descs.size()));
    }
    context = std::make_unique<CD3DContext>();
    ASSERT_TRUE(context->CreateMainWindow(1, "OverlayTest", "OverlayTest", 0));
    ASSERT_TRUE(context->InitDirectDraw());
    ASSERT_TRUE(context->CreateDevice());
    ASSERT_NE(context->Device, nullptr);
    ASSERT_TRUE(PlatformBeginScene(context->Device));  // the overlay draws inside a scene
    HeadlessClearCalls();
  }

  /// The draws recorded since the last clear.
  static std::vector<RecordedDraw> Draws() {
    std::vector<RecordedDraw> out;
    for (int i = 0; i < HeadlessCallCount(); ++i) {
      const DeviceCall& c = HeadlessCall(i);
      if (c.kind != DeviceCallKind::Draw && c.kind != DeviceCallKind::DrawIndexed) continue;
      EXPECT_EQ(c.vertexFormat, FvfScreenVertex);
      EXPECT_EQ(c.primitive, PrimitiveTriangleStrip);
      RecordedDraw d{&c, {}};
      const uint8_t* bytes = HeadlessCallVertices(c);
      std::vector<ScreenVertex> v(c.vertexCount);
      if (bytes) std::memcpy(v.data(), bytes, v.size() * sizeof(ScreenVertex));
      if (c.kind == DeviceCallKind::DrawIndexed) {
        const uint16_t* idx = HeadlessCallIndices(c);
        for (uint32_t k = 0; idx && k < c.indexCount; ++k) d.vertices.push_back(v[idx[k]]);
      } else {
        d.vertices = v;
      }
      out.push_back(d);
    }
    return out;
  }

  /// The glyph a four-vertex draw shows, read from its texture rectangle, with its corners
  /// divided by the scale (1 at 640 x 480).
  static DrawnGlyph AsGlyph(const RecordedDraw& d, float sx = 1.0f, float sy = 1.0f) {
    const ScreenVertex* v = d.vertices.data();
    int32_t column = static_cast<int32_t>(v[0].tu * 16.0f + 0.5f);
    int32_t row = static_cast<int32_t>(v[0].tv * 16.0f + 0.5f);
    return DrawnGlyph{row * 16 + column, v[0].x / sx, v[0].y / sy,
                      v[3].x / sx,       v[3].y / sy, v[0].diffuse};
  }

  /// The glyphs among the recorded draws.
  static std::vector<DrawnGlyph> Glyphs() {
    std::vector<DrawnGlyph> out;
    for (const RecordedDraw& d : Draws()) {
      if (d.call->kind == DeviceCallKind::Draw && d.vertices.size() == 4) {
        out.push_back(AsGlyph(d));
      }
    }
    return out;
  }

  /// Whether the strip's triangles cover the point (px, py) in pixels.
  static bool Covers(const RecordedDraw& d, float px, float py) {
    const auto& v = d.vertices;
    for (size_t i = 2; i < v.size(); ++i) {
      const ScreenVertex &a = v[i - 2], &b = v[i - 1], &c = v[i];
      auto edge = [&](const ScreenVertex& p, const ScreenVertex& q) {
        return (q.x - p.x) * (py - p.y) - (q.y - p.y) * (px - p.x);
      };
      float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
      if (area == 0.0f) continue;
      float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
      if (area < 0) e0 = -e0, e1 = -e1, e2 = -e2;
      if (e0 >= 0 && e1 >= 0 && e2 >= 0) return true;
    }
    return false;
  }

  std::unique_ptr<CD3DContext> context;
};
