// The 3D device of the OpenGL device (sdl/) and the WebGL 2 device (web/): the record of
// states both keep, and the entry points that only check and record a state, alike in both.
// A backend passes a hooks type with, as static members: `using Device` (its PlatformDevice,
// derived from DeviceRecord), `void Changing(Device*)` (a state a waiting draw depends on is
// about to change) and `void ReleaseSurface(Surface*)` (its display's).
#pragma once
#include <cstdint>
#include <cstring>

#include "platform/common/device_rules.h"
#include "platform/gl_shared/gl_states.h"
#include "platform/gl_shared/surfaces.h"
#include "platform/platform_device.h"

namespace glshared {

/// What every GL device holds; a backend's PlatformDevice derives from it and adds its own.
template <typename Surface>
struct DeviceRecord {
  int32_t refs;
  Surface* target;  ///< holds a reference
  uint32_t rs[RenderStateCount];
  uint32_t ts[TextureStageCount][TextureStageStateCount];
  Surface* textures[TextureStageCount];  ///< each holds a reference
  float world[16], view[16], projection[16];
  DeviceLight light;
  bool lightSet, lightOn;
  DeviceMaterial material;
  DeviceViewport viewport;
  bool inScene;
  GLuint white;  ///< 1 x 1 white texture: what a stage without texture reads
};

/// The device's SetRenderState.
template <typename H>
bool SetRenderState(typename H::Device* d, uint32_t state, uint32_t value) {
  if (!d || !DeviceRenderStateValid(state)) return false;
  if (d->rs[state] != value) H::Changing(d);
  d->rs[state] = value;
  return true;
}

/// The device's SetTextureStageState; TsAddress sets both directions.
template <typename H>
bool SetTextureStageState(typename H::Device* d, uint32_t stage, uint32_t state, uint32_t value) {
  if (!d || !DeviceStageStateValid(stage, state)) return false;
  uint32_t* t = d->ts[stage];
  if (t[state] != value ||
      (state == TsAddress && (t[TsAddressU] != value || t[TsAddressV] != value)))
    H::Changing(d);
  t[state] = value;
  if (state == TsAddress) t[TsAddressU] = t[TsAddressV] = value;
  return true;
}

/// The device's SetTexture: the stage holds a reference to a texture surface (or none).
template <typename H, typename Surface>
bool SetTexture(typename H::Device* d, uint32_t stage, Surface* texture) {
  if (!d || !DeviceStageValid(stage)) return false;
  if (texture && texture->kind != SurfaceKind::Texture) return false;
  if (d->textures[stage] == texture) return true;
  H::Changing(d);
  if (texture) ++texture->refs;
  H::ReleaseSurface(d->textures[stage]);
  d->textures[stage] = texture;
  return true;
}

/// The device's SetTransform.
template <typename Device>
bool SetTransform(Device* d, uint32_t slot, const float matrix[16]) {
  if (!d || !DeviceTransformValid(slot, matrix)) return false;
  float* to = slot == TransformWorld ? d->world : slot == TransformView ? d->view : d->projection;
  std::memcpy(to, matrix, 16 * sizeof(float));
  return true;
}

/// The device's SetLight (its one light).
template <typename Device>
bool SetLight(Device* d, uint32_t index, const DeviceLight* light) {
  if (!d || !DeviceLightValid(index, light)) return false;
  d->light = *light;
  d->lightSet = true;
  return true;
}

/// The device's LightEnable.
template <typename Device>
bool LightEnable(Device* d, uint32_t index, bool enable) {
  if (!d || !DeviceLightIndexValid(index)) return false;
  d->lightOn = enable;
  return true;
}

/// The device's SetMaterial.
template <typename Device>
bool SetMaterial(Device* d, const DeviceMaterial* material) {
  if (!d || !DeviceMaterialValid(material)) return false;
  d->material = *material;
  return true;
}

/// The device's SetViewport: a rectangle inside the target.
template <typename H>
bool SetViewport(typename H::Device* d, const DeviceViewport* v) {
  if (!d || !DeviceViewportValid(v, d->target->desc.width, d->target->desc.height)) return false;
  if (std::memcmp(&d->viewport, v, sizeof *v) != 0) H::Changing(d);
  d->viewport = *v;
  return true;
}

/// The device's BeginScene.
template <typename Device>
bool BeginScene(Device* d) {
  if (!d || d->inScene) return false;
  d->inScene = true;
  return true;
}

/// The device's EndScene.
template <typename Device>
bool EndScene(Device* d) {
  if (!d || !d->inScene) return false;
  d->inScene = false;
  return true;
}

/// The device's EnumDepthFormats: every device type renders with the same depth-stencil
/// buffer.
template <typename Object>
bool EnumDepthFormats(Object* object, int32_t deviceType, PixelFormatCallback callback,
                      void* context) {
  if (!object || !callback || deviceType < 1 || deviceType > DeviceTypeCount) return false;
  const PixelFormat f = DepthStencilFormat();
  callback(&f, context);
  return true;
}

/// The device's EnumTextureFormats: every format is expanded to 8-bit RGBA when uploaded.
template <typename Device>
bool EnumTextureFormats(Device* d, PixelFormatCallback callback, void* context) {
  if (!d || !callback) return false;
  const PixelFormat formats[] = {
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {PixelFormatSize, PfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
      {PixelFormatSize, PfRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
      {PixelFormatSize, PfRgb | PfPaletteIndexed8, 0, 8, 0, 0, 0, 0},
  };
  for (const PixelFormat& f : formats)
    if (callback(&f, context) == EnumStop) break;
  return true;
}

/// The device's GetDeviceCaps while the context lives.
template <typename Device>
bool GetDeviceCaps(Device* d, DeviceCaps* out, bool live) {
  if (!d || !out || !live) return false;
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  *out = DeviceCaps{BitDepth8 | BitDepth16 | BitDepth32, BitDepth16 | BitDepth24 | BitDepth32, most,
                    most};
  return true;
}

}  // namespace glshared
