// SDL backend: the 3D device's entry points. The state calls record values; each draw sends
// GL what it needs through the state cache (fixed_function.cpp). Vertices come from the
// vertex store: meshes from their kept buffer objects, everything else through the stream.
// Pre-transformed strips wait in a batch while the state stays the same and are drawn
// together (screen_batch.h); any call that changes a state, clears, presents, reads pixels
// or changes a texture draws the waiting batch first.
#include <cstring>

#include "platform/common/device_defaults.h"
#include "platform/common/device_rules.h"
#include "platform/gl_shared/gl_states.h"
#include "platform/sdl/device_internal.h"
#include "platform/sdl/vertex_store.h"

namespace gl {

struct Platform3D {
  int32_t refs;
};

namespace {

/// Most vertices of one pre-transformed draw.
constexpr uint32_t ScreenVertexCapacity = 65536;

/// The device whose batch is waiting, if any (one at a time keeps every draw in order).
PlatformDevice* Waiting = nullptr;

void SetDefaults(PlatformDevice* d) {
  SetDefaultDeviceStates(d->target->attachedDepth != nullptr, d->rs, d->ts);
  std::memcpy(d->world, IdentityTransform, sizeof IdentityTransform);
  std::memcpy(d->view, IdentityTransform, sizeof IdentityTransform);
  std::memcpy(d->projection, IdentityTransform, sizeof IdentityTransform);
  d->viewport = DeviceViewport{0,
                               0,
                               static_cast<uint32_t>(d->target->desc.width),
                               static_cast<uint32_t>(d->target->desc.height),
                               0.0f,
                               1.0f};
}

/// Points the arrays at a draw's vertices: at place, stride bytes apart, each vertex's
/// attributes from attributes bytes in (after a gathered position) and its position there
/// too, or at the start for a gathered one.
void SetArrays(PlatformDevice* d, uint32_t format, const VertexLayout& layout,
               const GlVertexPlace& place, GLsizei stride, uint32_t attributes, bool screen,
               int32_t colour, uint32_t stages) {
  auto at = [&](int32_t offset) {
    return reinterpret_cast<const void*>(place.offset + attributes + static_cast<uint32_t>(offset));
  };
  if (screen) {
    GlArrayOn(GlArray::Vertex, place.buffer, 4, GL_FLOAT, stride,
              reinterpret_cast<const void*>(place.offset));
  } else {
    GlArrayOn(GlArray::Vertex, place.buffer, 3, GL_FLOAT, stride, at(0));
  }
  if (layout.normal >= 0 && !screen) {
    GlArrayOn(GlArray::Normal, place.buffer, 3, GL_FLOAT, stride, at(layout.normal));
  } else {
    GlArrayOff(GlArray::Normal);
    GlCurrentNormal(0, 0, 0);
  }
  if (colour >= 0) {
    GlArrayOn(GlArray::Color, place.buffer, GL_BGRA, GL_UNSIGNED_BYTE, stride, at(colour));
  } else {
    GlArrayOff(GlArray::Color);
    GlCurrentColour(1, 1, 1, 1);  // no diffuse colour: white
  }
  bool lit = d->rs[RsLighting] && !screen;
  if (d->rs[RsSpecularEnable] && layout.specular >= 0 && !lit) {
    GlSetCap(GlCap::ColorSum, true);
    GlArrayOn(GlArray::SecondaryColor, place.buffer, GL_BGRA, GL_UNSIGNED_BYTE, stride,
              at(layout.specular));
  } else {
    GlSetCap(GlCap::ColorSum, false);
    GlArrayOff(GlArray::SecondaryColor);
  }
  for (uint32_t s = 0; s < TextureStageCount; ++s) {
    GlClientUnit(static_cast<int>(s));
    uint32_t set = d->ts[s][TsTexCoordIndex] & 0xFFFFu;
    if (s < stages && set < static_cast<uint32_t>(layout.texCoordCount)) {
      GlTexCoordArrayOn(place.buffer, static_cast<GLint>(VertexTexCoordFloats(format, set)), stride,
                        at(layout.texCoord[set]));
    } else {
      GlTexCoordArrayOff();
      GlCurrentTexCoord(static_cast<int>(s), 0, 0, 0, 1);
    }
  }
  GlClientUnit(0);
}

/// Draws count gathered pre-transformed vertices at place as mode.
void DrawGathered(PlatformDevice* d, GLenum mode, uint32_t format, uint32_t stride,
                  const GlVertexPlace& place, uint32_t count) {
  const VertexLayout layout = VertexFormatLayout(format);
  const DrawTarget target = BindTarget(d, false);
  ApplyFixedState(d, target);
  int32_t colour = ApplyLighting(d, layout, true);
  uint32_t stages = ApplyStages(d);
  ApplyScreenTransforms(target);
  SetArrays(d, format, layout, place, static_cast<GLsizei>(GatheredStride(stride)),
            GatheredPositionBytes, true, colour, stages);
  glDrawArrays(mode, 0, static_cast<GLsizei>(count));
}

/// Draws the device's waiting batch, if it has one.
void DrawBatch(PlatformDevice* d) {
  ScreenBatch& b = d->batch;
  if (Waiting == d) Waiting = nullptr;
  if (b.count == 0) return;
  const uint32_t count = b.count;
  b.count = 0;
  if (!SdlGlLive()) return;
  const size_t bytes = static_cast<size_t>(count) * GatheredStride(b.stride);
  GlVertexPlace place = {};
  std::memcpy(VertexStoreStream(bytes, &place), b.data, bytes);
  DrawGathered(d, GL_TRIANGLE_STRIP, b.format, b.stride, place, count);
}

/// Draws whatever batch is waiting.
void DrawWaiting() {
  if (Waiting) DrawBatch(Waiting);
}

/// A pre-transformed draw: strips join the batch; anything else is drawn at once, its
/// vertices picked by the indices first.
void DrawScreen(PlatformDevice* d, uint32_t primitive, GLenum mode, uint32_t format,
                const uint8_t* vertices, uint32_t stride, const uint16_t* indices, uint32_t n) {
  if (primitive == PrimitiveTriangleStrip) {
    if (n < 3) return;  // no triangle
    if (Waiting && Waiting != d) DrawWaiting();
    if (!ScreenBatchTakes(d->batch, format, stride, n)) DrawBatch(d);
    if (ScreenBatchTakes(d->batch, format, stride, n)) {
      ScreenBatchAdd(&d->batch, format, vertices, stride, indices, n);
      Waiting = d;
      return;
    }
  }
  DrawWaiting();
  const uint32_t size = GatheredStride(stride);
  GlVertexPlace place = {};
  uint8_t* out = static_cast<uint8_t*>(VertexStoreStream(static_cast<size_t>(n) * size, &place));
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t v = indices ? indices[i] : i;
    GatherScreenVertex(out + static_cast<size_t>(i) * size,
                       vertices + static_cast<size_t>(v) * stride, stride);
  }
  DrawGathered(d, mode, format, stride, place, n);
}

/// A draw of vertices that go through the transforms; large ones may be kept on the device by
/// their address (vertex_store.h).
void DrawTransformed(PlatformDevice* d, GLenum mode, uint32_t format, const uint8_t* vertices,
                     uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
  DrawWaiting();
  const VertexLayout layout = VertexFormatLayout(format);
  const size_t bytes = static_cast<size_t>(vertexCount) * static_cast<size_t>(layout.stride);
  GlVertexPlace place = {};
  if (vertexCount >= KeptVertexMinimum) {
    place = VertexStorePlace(vertices, bytes);
  } else {
    std::memcpy(VertexStoreStream(bytes, &place), vertices, bytes);
  }
  const DrawTarget target = BindTarget(d, false);
  ApplyFixedState(d, target);
  int32_t colour = ApplyLighting(d, layout, false);
  uint32_t stages = ApplyStages(d);
  ApplyTransforms(d, target);
  SetArrays(d, format, layout, place, layout.stride, 0, false, colour, stages);
  if (indices) {
    glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
  } else {
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
  }
}

/// Carries out a clear.
void ClearNow(PlatformDevice* d, uint32_t flags, uint32_t color, float z, uint32_t stencil,
              bool everything) {
  DrawWaiting();
  const DrawTarget target = BindTarget(d, everything);
  GLbitfield bits = 0;
  if (flags & ClearTarget) {
    float c[4];
    Argb(color, c);
    // A back buffer has no alpha: where the window's framebuffer has, it is kept at 1.
    if (target.frame.maskAlpha) c[3] = 1.0f;
    GlColorMask(true, true, true, true);
    GlClearColor(c);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & ClearZBuffer) {
    GlDepthMask(true);
    GlClearDepth(z);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & ClearStencil) {
    GlStencilMask(0xFF);
    GlClearStencil(static_cast<GLint>(stencil & 0xFF));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (bits) glClear(bits);
}

bool Draw(PlatformDevice* d, uint32_t primitive, uint32_t format, const void* vertices,
          uint32_t vertexCount, bool indexed, const uint16_t* indices, uint32_t indexCount) {
  if (!d || !SdlGlLive()) return false;
  if (!DeviceDrawValid(primitive, format, vertices, vertexCount, indexed, indices, indexCount))
    return false;
  if (vertexCount == 0 || (indexed && indexCount == 0)) return true;  // nothing to draw
  VertexLayout layout = VertexFormatLayout(format);
  GLenum mode = PrimitiveOf(primitive);
  if ((format & FvfPositionMask) == FvfXyzRhw && vertexCount > ScreenVertexCapacity) return false;
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  if ((format & FvfPositionMask) == FvfXyzRhw) {
    DrawScreen(d, primitive, mode, format, base, static_cast<uint32_t>(layout.stride), indices,
               indices ? indexCount : vertexCount);
  } else {
    DrawTransformed(d, mode, format, base, vertexCount, indices, indices ? indexCount : 0);
  }
  return true;
}

/// Called before a state the waiting batch was gathered under changes.
void Changing(PlatformDevice* d) {
  if (Waiting == d) DrawBatch(d);
}

}  // namespace

void SdlFlushDrawing() { DrawWaiting(); }

void SdlDropDrawing() {
  if (Waiting) Waiting->batch.count = 0;
  Waiting = nullptr;
}

namespace {

/// The device's hooks of gl_shared/device_record.h.
struct DeviceHooks {
  using Device = PlatformDevice;
  static void Changing(PlatformDevice* d) { gl::Changing(d); }
  static void ReleaseSurface(PlatformSurface* s) { gl::ReleaseSurface(s); }
};

}  // namespace

Platform3D* Get3D(PlatformDisplay* display) {
  if (!display) return nullptr;
  return new Platform3D{1};
}

void Release3D(Platform3D* object) {
  if (object && --object->refs == 0) delete object;
}

bool EnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                      void* context) {
  return glshared::EnumDepthFormats(object, deviceType, callback, context);
}

PlatformDevice* CreateDevice(Platform3D* object, int32_t deviceType, PlatformSurface* target) {
  if (!object || deviceType < 1 || deviceType > DeviceTypeCount || !target ||
      target->kind != SurfaceKind::RenderTarget || !SdlEnsureGl())
    return nullptr;
  auto* d = new PlatformDevice{};
  d->refs = 1;
  d->target = target;
  ++target->refs;
  SetDefaults(d);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d->white);
  GlActiveUnit(0);
  GlBindTexture(d->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  SdlSetCaptureTarget(target);
  return d;
}

void ReleaseDevice(PlatformDevice* d) {
  if (!d || --d->refs > 0) return;
  if (Waiting == d) DrawBatch(d);
  for (PlatformSurface*& t : d->textures) {
    ReleaseSurface(t);
    t = nullptr;
  }
  if (SdlGlLive() && d->white) GlDeleteTexture(d->white);
  ReleaseSurface(d->target);
  delete d;
}

bool GetDeviceCaps(PlatformDevice* d, DeviceCaps* out) {
  return glshared::GetDeviceCaps(d, out, SdlGlLive());
}

bool EnumTextureFormats(PlatformDevice* d, PixelFormatCallback callback, void* context) {
  return glshared::EnumTextureFormats(d, callback, context);
}

bool SetRenderState(PlatformDevice* d, uint32_t state, uint32_t value) {
  return glshared::SetRenderState<DeviceHooks>(d, state, value);
}

bool SetTextureStageState(PlatformDevice* d, uint32_t stage, uint32_t state, uint32_t value) {
  return glshared::SetTextureStageState<DeviceHooks>(d, stage, state, value);
}

bool SetTexture(PlatformDevice* d, uint32_t stage, PlatformSurface* texture) {
  return glshared::SetTexture<DeviceHooks>(d, stage, texture);
}

bool SetTransform(PlatformDevice* d, uint32_t slot, const float matrix[16]) {
  return glshared::SetTransform(d, slot, matrix);
}

bool SetLight(PlatformDevice* d, uint32_t index, const DeviceLight* light) {
  return glshared::SetLight(d, index, light);
}

bool LightEnable(PlatformDevice* d, uint32_t index, bool enable) {
  return glshared::LightEnable(d, index, enable);
}

bool SetMaterial(PlatformDevice* d, const DeviceMaterial* material) {
  return glshared::SetMaterial(d, material);
}

bool SetViewport(PlatformDevice* d, const DeviceViewport* v) {
  return glshared::SetViewport<DeviceHooks>(d, v);
}

bool Clear(PlatformDevice* d, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  if (!d || !SdlGlLive()) return false;
  bool depth = d->target->attachedDepth != nullptr;
  if ((flags & (ClearZBuffer | ClearStencil)) && !depth) return false;
  // A clear of all the target holds, all over it, leaves nothing of an earlier frame.
  const DeviceViewport& v = d->viewport;
  const bool everything =
      (flags & ClearTarget) &&
      (!depth || (flags & (ClearZBuffer | ClearStencil)) == (ClearZBuffer | ClearStencil)) &&
      v.x == 0 && v.y == 0 && v.width == static_cast<uint32_t>(d->target->desc.width) &&
      v.height == static_cast<uint32_t>(d->target->desc.height);
  ClearNow(d, flags, color, z, stencil, everything);
  return true;
}

bool BeginScene(PlatformDevice* d) { return glshared::BeginScene(d); }

bool EndScene(PlatformDevice* d) { return glshared::EndScene(d); }

bool DrawPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                   const void* vertices, uint32_t vertexCount, uint32_t) {
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, false, nullptr, 0);
}

bool DrawIndexedPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                          const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t) {
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, true, indices, indexCount);
}

}  // namespace gl
