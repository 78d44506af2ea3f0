// Win32 backend: the 3D device on Direct3D 7. The layer's state numbers, vertex formats,
// matrices, light, material and viewport are Direct3D's own, so most calls pass straight
// through. What the layer adds: device types by number (1 to 4, the interface identifiers
// below), a new device starting from the shared default state table, and the range checks
// the layer promises before Direct3D sees a call.
#include <cstddef>
#include <cstring>
#include <initializer_list>

#include "platform/common/device_defaults.h"
#include "platform/common/device_rules.h"
#include "platform/failure.h"
#include "platform/win32/device_types.h"
#include "platform/win32/directx_handles.h"
#include "platform/win32/surface_desc.h"

namespace d3d7 {

namespace {

// The layer's records are Direct3D's.
static_assert(sizeof(DeviceLight) == sizeof(D3DLIGHT7) &&
              offsetof(D3DLIGHT7, dvPosition) == offsetof(DeviceLight, position) &&
              offsetof(D3DLIGHT7, dvRange) == offsetof(DeviceLight, range) &&
              offsetof(D3DLIGHT7, dvPhi) == offsetof(DeviceLight, phi));
// SetMaterial copies the whole record with memcpy, so any drift in layout has to stop the build.
// Equal size plus an equal offset for the power, the last field, catches a member added, dropped
// or resized before it.
static_assert(sizeof(DeviceMaterial) == sizeof(D3DMATERIAL7) &&
              offsetof(D3DMATERIAL7, dvPower) == offsetof(DeviceMaterial, power));
// SetViewport copies this record the same way. Four 32-bit fields come before dvMinZ, so minZ has
// to sit at byte 16.
static_assert(sizeof(DeviceViewport) == sizeof(D3DVIEWPORT7) &&
              offsetof(D3DVIEWPORT7, dvMinZ) == offsetof(DeviceViewport, minZ));
// SetRenderState casts the layer's number straight to Direct3D's enumeration, so a state numbered
// differently would silently set another one. Only a sample of the states is checked here; a new
// one needs its number compared by hand or added.
static_assert(uint32_t{RsZEnable} == D3DRENDERSTATE_ZENABLE &&
              uint32_t{RsStencilEnable} == D3DRENDERSTATE_STENCILENABLE &&
              uint32_t{RsLighting} == D3DRENDERSTATE_LIGHTING &&
              uint32_t{RsEmissiveMaterialSource} == D3DRENDERSTATE_EMISSIVEMATERIALSOURCE &&
              uint32_t{RsTextureFactor} == D3DRENDERSTATE_TEXTUREFACTOR);
static_assert(uint32_t{TsColorOp} == D3DTSS_COLOROP &&
              uint32_t{TsTexCoordIndex} == D3DTSS_TEXCOORDINDEX &&
              uint32_t{TsMinFilter} == D3DTSS_MINFILTER &&
              uint32_t{TsTextureTransformFlags} == D3DTSS_TEXTURETRANSFORMFLAGS);
static_assert(uint32_t{TransformWorld} == D3DTRANSFORMSTATE_WORLD &&
              uint32_t{TransformView} == D3DTRANSFORMSTATE_VIEW &&
              uint32_t{TransformProjection} == D3DTRANSFORMSTATE_PROJECTION);
// Clear hands its flags on without translating them, so the bits themselves have to agree.
static_assert(uint32_t{ClearTarget} == D3DCLEAR_TARGET &&
              uint32_t{ClearZBuffer} == D3DCLEAR_ZBUFFER &&
              uint32_t{ClearStencil} == D3DCLEAR_STENCIL);
static_assert(uint32_t{PrimitiveTriangleStrip} == D3DPT_TRIANGLESTRIP &&
              uint32_t{FvfLitVertex} == D3DFVF_LVERTEX && uint32_t{FvfXyzRhw} == D3DFVF_XYZRHW &&
              uint32_t{FvfTex2} == D3DFVF_TEX2);

// The device most recently created and not yet released through ReleaseDevice. It holds no
// reference of its own, so it must be cleared before that device is released.
IDirect3DDevice7* LastDevice = nullptr;

// Carries the layer's callback and its context through the single context pointer Direct3D offers.
// It lives on the stack of the enumerating function, which is enough because Direct3D makes all
// the calls before the enumeration returns.
struct FormatWalk {
  PixelFormatCallback callback;
  void* context;
};

// Adapter shared by the depth and texture format enumerations: turns each DirectDraw pixel format
// into the layer's and passes it on.
HRESULT WINAPI EachFormat(DDPIXELFORMAT* format, void* context) {
  auto* walk = static_cast<FormatWalk*>(context);
  if (!format) return D3DENUMRET_OK;
  // The converted format is a local, so the callback has to copy what it wants to keep.
  PixelFormat f = PixelFormatOf(*format);
  // Only EnumStop ends the walk; any other answer asks for the next format.
  return walk->callback(&f, walk->context) == EnumStop ? D3DENUMRET_CANCEL : D3DENUMRET_OK;
}

/// Starts a new device from the shared default table: every named state the table gives.
void ApplyDefaults(IDirect3DDevice7* device, bool depthAttached) {
  static uint32_t rs[RenderStateCount];
  static uint32_t ts[TextureStageCount][TextureStageStateCount];
  // Fills both tables before anything is sent. Whether a depth buffer is attached is an input to
  // the defaults, so the caller has to find that out first.
  SetDefaultDeviceStates(depthAttached, rs, ts);
  // The tables are indexed by state number, but only the numbers listed as defaulted are sent; the
  // other entries are not settings for the device.
  for (uint32_t state : DefaultedRenderStates)
    device->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), rs[state]);
  for (uint32_t s = 0; s < TextureStageCount; ++s)
    for (uint32_t state : DefaultedStageStates)
      device->SetTextureStageState(s, static_cast<D3DTEXTURESTAGESTATETYPE>(state), ts[s][state]);
  D3DMATRIX identity;
  std::memcpy(&identity, IdentityTransform, sizeof identity);
  for (D3DTRANSFORMSTATETYPE slot :
       {D3DTRANSFORMSTATE_WORLD, D3DTRANSFORMSTATE_VIEW, D3DTRANSFORMSTATE_PROJECTION})
    device->SetTransform(slot, &identity);
}

}  // namespace

// QueryInterface adds a reference that goes to the caller with the handle; Release3D gives it
// back.
Platform3D* Get3D(PlatformDisplay* display) {
  if (!display) return nullptr;
  IDirect3D7* object = nullptr;
  if (FAILED(Native(display)->QueryInterface(IID_IDirect3D7, reinterpret_cast<void**>(&object))))
    return nullptr;
  return Handle(object);
}

void Release3D(Platform3D* object) {
  if (object) Native(object)->Release();
}

// An unknown device type number has no identifier and is refused before Direct3D is asked.
bool EnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                      void* context) {
  const GUID* type = DeviceTypeGuid(deviceType);
  if (!object || !callback || !type) return false;
  FormatWalk walk = {callback, context};
  return SUCCEEDED(Native(object)->EnumZBufferFormats(*type, EachFormat, &walk));
}

// A depth buffer has to be attached to the target before this call: the default states are chosen
// from what is attached now and are not revisited here if one is added later.
PlatformDevice* CreateDevice(Platform3D* object, int32_t deviceType, PlatformSurface* target) {
  const GUID* type = DeviceTypeGuid(deviceType);
  if (!object || !type || !target) return nullptr;
  IDirect3DDevice7* device = nullptr;
  if (FAILED(Native(object)->CreateDevice(*type, Native(target), &device))) return nullptr;
  DDSCAPS2 caps = {};
  caps.dwCaps = DDSCAPS_ZBUFFER;
  IDirectDrawSurface7* depth = nullptr;
  bool depthAttached = SUCCEEDED(Native(target)->GetAttachedSurface(&caps, &depth));
  // GetAttachedSurface returned a counted reference. Only the surface's presence matters, so the
  // reference is dropped at once.
  if (depth) depth->Release();
  ApplyDefaults(device, depthAttached);
  LastDevice = device;
  return Handle(device);
}

void ReleaseDevice(PlatformDevice* device) {
  if (!device) return;
  // The game's release ends its use of the device, whatever references Direct3D itself still
  // holds: a screenshot must not read a device the game has let go.
  if (Native(device) == LastDevice) LastDevice = nullptr;
  Native(device)->Release();
}

// Lends the pointer without adding a reference; null before the first device and after the latest
// one is released.
IDirect3DDevice7* Win32LastDevice() { return LastDevice; }

// The output is written only on success, so a failed call leaves the caller's record as it was.
bool GetDeviceCaps(PlatformDevice* device, DeviceCaps* out) {
  if (!device || !out) return false;
  D3DDEVICEDESC7 desc = {};
  if (FAILED(Native(device)->GetCaps(&desc))) return false;
  *out = DeviceCaps{desc.dwDeviceRenderBitDepth, desc.dwDeviceZBufferBitDepth,
                    static_cast<int32_t>(desc.dwMaxTextureWidth),
                    static_cast<int32_t>(desc.dwMaxTextureHeight)};
  return true;
}

bool EnumTextureFormats(PlatformDevice* device, PixelFormatCallback callback, void* context) {
  if (!device || !callback) return false;
  FormatWalk walk = {callback, context};
  return SUCCEEDED(Native(device)->EnumTextureFormats(EachFormat, &walk));
}

bool SetRenderState(PlatformDevice* device, uint32_t state, uint32_t value) {
  if (!device || !DeviceRenderStateValid(state)) return false;
  return SUCCEEDED(Native(device)->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value));
}

bool SetTextureStageState(PlatformDevice* device, uint32_t stage, uint32_t state, uint32_t value) {
  if (!device || !DeviceStageStateValid(stage, state)) return false;
  return SUCCEEDED(Native(device)->SetTextureStageState(
      stage, static_cast<D3DTEXTURESTAGESTATETYPE>(state), value));
}

// A null texture is not refused, since Direct3D takes null as unbinding the stage.
bool SetTexture(PlatformDevice* device, uint32_t stage, PlatformSurface* texture) {
  if (!device || !DeviceStageValid(stage)) return false;
  return SUCCEEDED(Native(device)->SetTexture(stage, Native(texture)));
}

bool SetTransform(PlatformDevice* device, uint32_t slot, const float matrix[16]) {
  if (!device || !DeviceTransformValid(slot, matrix)) return false;
  // Copied because Direct3D 7 takes a pointer to a non-const D3DMATRIX; its 16 floats match the
  // array's 64 bytes.
  D3DMATRIX m;
  std::memcpy(&m, matrix, sizeof m);
  return SUCCEEDED(Native(device)->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(slot), &m));
}

bool SetLight(PlatformDevice* device, uint32_t index, const DeviceLight* light) {
  if (!device || !DeviceLightValid(index, light)) return false;
  D3DLIGHT7 l;
  std::memcpy(&l, light, sizeof l);
  return SUCCEEDED(Native(device)->SetLight(index, &l));
}

bool LightEnable(PlatformDevice* device, uint32_t index, bool enable) {
  return device && DeviceLightIndexValid(index) &&
         SUCCEEDED(Native(device)->LightEnable(index, enable ? TRUE : FALSE));
}

bool SetMaterial(PlatformDevice* device, const DeviceMaterial* material) {
  if (!device || !DeviceMaterialValid(material)) return false;
  D3DMATERIAL7 m;
  std::memcpy(&m, material, sizeof m);
  return SUCCEEDED(Native(device)->SetMaterial(&m));
}

// Checks the viewport against the size of the current render target, which is asked for on each
// call, so no stored size can go stale.
bool SetViewport(PlatformDevice* device, const DeviceViewport* viewport) {
  if (!device) return false;
  IDirectDrawSurface7* target = nullptr;
  DDSURFACEDESC2 desc = {};
  // DirectDraw refuses a description whose dwSize is not set.
  desc.dwSize = sizeof desc;
  const bool known = SUCCEEDED(Native(device)->GetRenderTarget(&target)) && target &&
                     SUCCEEDED(target->GetSurfaceDesc(&desc));
  // GetRenderTarget adds a reference. Dropping it before the checks covers the refusing path as
  // well; desc already holds the size.
  if (target) target->Release();
  if (!known || !DeviceViewportValid(viewport, static_cast<int32_t>(desc.dwWidth),
                                     static_cast<int32_t>(desc.dwHeight)))
    return false;
  D3DVIEWPORT7 v;
  std::memcpy(&v, viewport, sizeof v);
  return SUCCEEDED(Native(device)->SetViewport(&v));
}

// No rectangles are given (count 0, null list), so the clear covers the whole viewport.
bool Clear(PlatformDevice* device, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  return device && SUCCEEDED(Native(device)->Clear(0, nullptr, flags, color, z, stencil));
}

// Drawing belongs between this call and EndScene, and scenes do not nest.
bool BeginScene(PlatformDevice* device) {
  return device && SUCCEEDED(Native(device)->BeginScene());
}

bool EndScene(PlatformDevice* device) { return device && SUCCEEDED(Native(device)->EndScene()); }

bool DrawPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                   const void* vertices, uint32_t vertexCount, uint32_t flags) {
  if (!device ||
      !DeviceDrawValid(primitive, vertexFormat, vertices, vertexCount, false, nullptr, 0))
    return false;
  // Tested after validation, so an empty draw with an invalid primitive or vertex format still
  // fails, while a valid one succeeds without reaching Direct3D.
  if (vertexCount == 0) return true;  // nothing to draw
  // The const_cast is there only because Direct3D 7 declares the vertex pointer non-const.
  return SUCCEEDED(Native(device)->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(primitive),
                                                 vertexFormat, const_cast<void*>(vertices),
                                                 vertexCount, flags));
}

bool DrawIndexedPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                          const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t flags) {
  if (!device ||
      !DeviceDrawValid(primitive, vertexFormat, vertices, vertexCount, true, indices, indexCount))
    return false;
  // Either count being zero is enough: 4 vertices with 0 indices succeeds and draws nothing.
  if (vertexCount == 0 || indexCount == 0) return true;  // nothing to draw
  return SUCCEEDED(Native(device)->DrawIndexedPrimitive(
      static_cast<D3DPRIMITIVETYPE>(primitive), vertexFormat, const_cast<void*>(vertices),
      vertexCount, const_cast<uint16_t*>(indices), indexCount, flags));
}

}  // namespace d3d7
