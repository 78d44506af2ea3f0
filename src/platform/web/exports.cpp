// Web backend: the WebGL 2 device (namespace webgl, webgl_internal.h) as the game's display
// and 3D device. Each function passes its call on as it is.
#include "platform/web/webgl_internal.h"

PlatformDisplay* PlatformCreateDisplay() { return webgl::CreateDisplay(); }
void PlatformReleaseDisplay(PlatformDisplay* display) { webgl::ReleaseDisplay(display); }
bool PlatformEnumDisplayModes(PlatformDisplay* display, DisplayModeCallback callback,
                              void* context) {
  return webgl::EnumDisplayModes(display, callback, context);
}
bool PlatformSetCooperativeLevel(PlatformDisplay* display, PlatformWindow* window, uint32_t flags) {
  return webgl::SetCooperativeLevel(display, window, flags);
}
bool PlatformSetDisplayMode(PlatformDisplay* display, int32_t width, int32_t height,
                            int32_t bitsPerPixel, int32_t refresh, uint32_t flags) {
  return webgl::SetDisplayMode(display, width, height, bitsPerPixel, refresh, flags);
}
bool PlatformRestoreDisplayMode(PlatformDisplay* display) {
  return webgl::RestoreDisplayMode(display);
}
PlatformSurface* PlatformCreateSurface(PlatformDisplay* display, const SurfaceDesc* desc) {
  return webgl::CreateSurface(display, desc);
}
void PlatformReleaseSurface(PlatformSurface* surface) { webgl::ReleaseSurface(surface); }
PlatformSurface* PlatformGetAttachedSurface(PlatformSurface* surface, uint32_t caps) {
  return webgl::GetAttachedSurface(surface, caps);
}
bool PlatformAddAttachedSurface(PlatformSurface* surface, PlatformSurface* attached) {
  return webgl::AddAttachedSurface(surface, attached);
}
bool PlatformDeleteAttachedSurfaces(PlatformSurface* surface) {
  return webgl::DeleteAttachedSurfaces(surface);
}
bool PlatformSetClipWindow(PlatformDisplay* display, PlatformSurface* primary,
                           PlatformWindow* window) {
  return webgl::SetClipWindow(display, primary, window);
}
bool PlatformSurfaceIsLost(PlatformSurface* surface) { return webgl::SurfaceIsLost(surface); }
bool PlatformRestoreSurface(PlatformSurface* surface) { return webgl::RestoreSurface(surface); }
bool PlatformRestoreAllSurfaces(PlatformDisplay* display) {
  return webgl::RestoreAllSurfaces(display);
}
bool PlatformFlip(PlatformSurface* primary, uint32_t flags) { return webgl::Flip(primary, flags); }
bool PlatformBlit(PlatformSurface* primary, const WindowRect* dest, PlatformSurface* source,
                  uint32_t flags) {
  return webgl::Blit(primary, dest, source, flags);
}
bool PlatformGetSurfaceDesc(PlatformSurface* surface, SurfaceDesc* out) {
  return webgl::GetSurfaceDesc(surface, out);
}
bool PlatformLockSurface(PlatformSurface* surface, uint32_t flags, SurfaceLock* out) {
  return webgl::LockSurface(surface, flags, out);
}
bool PlatformUnlockSurface(PlatformSurface* surface) { return webgl::UnlockSurface(surface); }
PlatformPalette* PlatformCreatePalette(PlatformDisplay* display, uint32_t caps,
                                       const uint8_t entries[4 * PaletteEntryCount]) {
  return webgl::CreatePalette(display, caps, entries);
}
void PlatformReleasePalette(PlatformPalette* palette) { webgl::ReleasePalette(palette); }
bool PlatformSetSurfacePalette(PlatformSurface* surface, PlatformPalette* palette) {
  return webgl::SetSurfacePalette(surface, palette);
}
Platform3D* PlatformGet3D(PlatformDisplay* display) { return webgl::Get3D(display); }
void PlatformRelease3D(Platform3D* object) { webgl::Release3D(object); }
bool PlatformEnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                              void* context) {
  return webgl::EnumDepthFormats(object, deviceType, callback, context);
}
PlatformDevice* PlatformCreateDevice(Platform3D* object, int32_t deviceType,
                                     PlatformSurface* target) {
  return webgl::CreateDevice(object, deviceType, target);
}
void PlatformReleaseDevice(PlatformDevice* device) { webgl::ReleaseDevice(device); }
bool PlatformGetDeviceCaps(PlatformDevice* device, DeviceCaps* out) {
  return webgl::GetDeviceCaps(device, out);
}
bool PlatformEnumTextureFormats(PlatformDevice* device, PixelFormatCallback callback,
                                void* context) {
  return webgl::EnumTextureFormats(device, callback, context);
}
bool PlatformSetRenderState(PlatformDevice* device, uint32_t state, uint32_t value) {
  return webgl::SetRenderState(device, state, value);
}
bool PlatformSetTextureStageState(PlatformDevice* device, uint32_t stage, uint32_t state,
                                  uint32_t value) {
  return webgl::SetTextureStageState(device, stage, state, value);
}
bool PlatformSetTexture(PlatformDevice* device, uint32_t stage, PlatformSurface* texture) {
  return webgl::SetTexture(device, stage, texture);
}
bool PlatformSetTransform(PlatformDevice* device, uint32_t slot, const float matrix[16]) {
  return webgl::SetTransform(device, slot, matrix);
}
bool PlatformSetLight(PlatformDevice* device, uint32_t index, const DeviceLight* light) {
  return webgl::SetLight(device, index, light);
}
bool PlatformLightEnable(PlatformDevice* device, uint32_t index, bool enable) {
  return webgl::LightEnable(device, index, enable);
}
bool PlatformSetMaterial(PlatformDevice* device, const DeviceMaterial* material) {
  return webgl::SetMaterial(device, material);
}
bool PlatformSetViewport(PlatformDevice* device, const DeviceViewport* viewport) {
  return webgl::SetViewport(device, viewport);
}
bool PlatformClear(PlatformDevice* device, uint32_t flags, uint32_t color, float z,
                   uint32_t stencil) {
  return webgl::Clear(device, flags, color, z, stencil);
}
bool PlatformBeginScene(PlatformDevice* device) { return webgl::BeginScene(device); }
bool PlatformEndScene(PlatformDevice* device) { return webgl::EndScene(device); }
bool PlatformDrawPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                           const void* vertices, uint32_t vertexCount, uint32_t flags) {
  return webgl::DrawPrimitive(device, primitive, vertexFormat, vertices, vertexCount, flags);
}
bool PlatformDrawIndexedPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                                  const void* vertices, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t flags) {
  return webgl::DrawIndexedPrimitive(device, primitive, vertexFormat, vertices, vertexCount,
                                     indices, indexCount, flags);
}
