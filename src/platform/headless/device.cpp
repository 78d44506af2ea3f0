// Headless backend: the 3D object and one device. It offers the configured depth and texture
// formats and device types, keeps the state it is given, and records every call (draws with
// copies of their vertices) for tests to read back. It draws no pixels; with a graphics mirror,
// every call of KULO01_DEVICE_CALL (platform_device_entries.h) also goes to the mirrored
// device, which does.
#include <cstring>

#include "platform/common/device_defaults.h"
#include "platform/common/device_rules.h"
#include "platform/common/forwarding.h"
#include "platform/headless/display_internal.h"
#include "platform/headless/headless_device.h"
#include "platform/platform_device.h"

// Implements one 3D object and one device as static storage in State, beside a bounded log of
// device calls. An entry generated at the end of the file passes its call to the mirrored device,
// if there is one, and then runs the matching Record function, which logs the arguments, checks
// them and changes the current state only on success. The handles given out are addresses inside
// State, and calls compare against them and test the live flag before acting. A 3D object has to
// be obtained from a live display before a device can be created, and the device holds a reference
// on its render target until its last release.
struct Platform3D {
  bool live;
  int32_t refs;
  PlatformDisplay* display;
};

struct PlatformDevice {
  bool live;
  int32_t refs;
};

namespace {

struct DeviceState {
  Platform3D object;
  PlatformDevice device;
  HeadlessDeviceState current;
  // Device types count from 1, so the per-type arrays have one extra element and index 0 stays
  // unused.
  PixelFormat depthFormats[DeviceTypeCount + 1][HeadlessFormatCapacity];
  int depthCount[DeviceTypeCount + 1];
  PixelFormat textureFormats[HeadlessFormatCapacity];
  int textureCount;
  uint32_t renderBitDepth;
  bool available[DeviceTypeCount + 1];
  bool failGet3D;
  bool failKind[static_cast<int>(DeviceCallKind::Count)];
  int callCount;
  int vertexUsed;
  int indexUsed;
  MirrorDevice* mirrorDevice;  ///< the live device's mirrored device, or none
};

/// The call record's storage; only the counts in DeviceState say what of it is in use.
struct CallStore {
  DeviceCall calls[HeadlessCallCapacity];
  uint8_t vertices[HeadlessVertexStoreBytes];
  uint16_t indices[HeadlessIndexStoreCount];
};

DeviceState State;
CallStore Store;

void ResetDevice() {
  // All zero means nothing live, no injected failures and an empty call record, so only the
  // defaults that are not zero are set below.
  std::memset(&State, 0, sizeof State);
  for (int t = 1; t <= DeviceTypeCount; ++t) {
    State.depthFormats[t][0] = HeadlessDepthFormat(24, 8);
    State.depthCount[t] = 1;
    State.available[t] = true;
  }
  State.textureFormats[0] = HeadlessFormatA8R8G8B8();
  State.textureFormats[1] = HeadlessFormatA1R5G5B5();
  State.textureFormats[2] = HeadlessFormatA4R4G4B4();
  State.textureFormats[3] = HeadlessFormatPalette8();
  State.textureCount = 4;
  State.renderBitDepth = BitDepth8 | BitDepth16 | BitDepth32;
}

HeadlessResetHook DeviceHook(ResetDevice);
/// The defaults hold before any HeadlessReset too (the headless runner may not call it).
struct StartDefaults {
  StartDefaults() { ResetDevice(); }
} Defaults;

// The address is compared first, so a null or foreign pointer is never read through.
bool LiveDevice(const PlatformDevice* d) { return d == &State.device && d->live; }

/// The mirror the live device's calls go to as well, or none.
const GraphicsMirror* Mirror() { return State.mirrorDevice ? HeadlessMirror() : nullptr; }

bool Fails(DeviceCallKind kind) { return State.failKind[static_cast<int>(kind)]; }

/// A new record of kind (or a scratch one when the record is full), with failed preset.
DeviceCall& Record(DeviceCallKind kind) {
  static DeviceCall scratch;
  DeviceCall* c = &scratch;
  // Once the record is full the count stops and further calls share the scratch record. They still
  // take effect on the current state; they just cannot be read back.
  if (State.callCount < HeadlessCallCapacity) c = &Store.calls[State.callCount++];
  // Slots are used again after HeadlessClearCalls, so values from an earlier call must not show
  // through in fields this kind leaves unset.
  std::memset(c, 0, sizeof *c);
  c->kind = kind;
  c->failed = Fails(kind);
  // Minus one means nothing was kept, since 0 is a valid offset into the stores.
  c->vertexStart = -1;
  c->indexStart = -1;
  return *c;
}

// Puts the current state to what a new device starts with. The count of devices created is carried
// across the clearing, so it reads 1 after the first device and 2 after the second.
void DefaultState(int32_t type, PlatformSurface* target) {
  HeadlessDeviceState& s = State.current;
  int32_t created = s.devicesCreated;
  std::memset(&s, 0, sizeof s);
  s.live = true;
  s.deviceType = type;
  s.target = target;
  s.devicesCreated = created + 1;
  // Whether a depth buffer is attached is looked up once, here. Attaching one after the device
  // exists does not change these states.
  SetDefaultDeviceStates(HeadlessAttachedDepth(target) != nullptr, s.renderState, s.stageState);
  for (auto& m : s.transform) std::memcpy(m, IdentityTransform, sizeof m);
  SurfaceDesc desc = {};
  // The first viewport covers the whole target with depth 0 to 1, so a 640 by 480 target gives 0,
  // 0, 640, 480.
  if (PlatformGetSurfaceDesc(target, &desc)) {
    s.viewport = DeviceViewport{
        0, 0, static_cast<uint32_t>(desc.width), static_cast<uint32_t>(desc.height), 0.0f, 1.0f};
  }
}

/// Copies a draw's vertices and indices into the stores when they fit.
void KeepVertices(DeviceCall& c, const void* vertices, uint32_t count, const uint16_t* indices,
                  uint32_t indexCount) {
  // Widened before multiplying: a stride of 32 with 200,000,000 vertices is 6,400,000,000 bytes,
  // which would wrap in 32 bits and could then seem to fit.
  int64_t bytes = static_cast<int64_t>(VertexFormatLayout(c.vertexFormat).stride) * count;
  // A draw's vertices are kept whole or not at all. When they do not fit, vertexStart stays -1
  // while the call itself still counts as a success.
  if (vertices && bytes > 0 && bytes <= HeadlessVertexStoreBytes - State.vertexUsed) {
    c.vertexStart = State.vertexUsed;
    std::memcpy(Store.vertices + State.vertexUsed, vertices, static_cast<size_t>(bytes));
    State.vertexUsed += static_cast<int>(bytes);
  }
  // Judged apart from the vertices, so a record can have one without the other and a reader has to
  // check both.
  if (indices && indexCount > 0 &&
      static_cast<int64_t>(indexCount) <= HeadlessIndexStoreCount - State.indexUsed) {
    c.indexStart = State.indexUsed;
    std::memcpy(Store.indices + State.indexUsed, indices, indexCount * sizeof(uint16_t));
    State.indexUsed += static_cast<int>(indexCount);
  }
}

}  // namespace

// --- Controls ---------------------------------------------------------------------------------

PixelFormat HeadlessDepthFormat(uint32_t depthBits, uint32_t stencilBits) {
  // Depth formats reuse the colour mask fields: redMask holds the number of stencil bits,
  // greenMask the depth mask and blueMask the stencil mask. For 24 and 8 bits this gives bitCount
  // 32, a depth mask of 0x00FFFFFF and a stencil mask of 0xFF000000.
  PixelFormat f = {};
  f.size = PixelFormatSize;
  f.flags = PfZBuffer | (stencilBits ? PfStencilBuffer : 0u);
  // The total is rounded up to a whole format size: 15 + 1 gives 16, and 24 + 0 gives 32.
  f.bitCount = depthBits + stencilBits > 16 ? 32 : 16;
  f.redMask = stencilBits;
  // Shifting a 32-bit value by 32 is undefined, so a full 32-bit depth gets its mask directly.
  f.greenMask = depthBits >= 32 ? 0xFFFFFFFFu : (1u << depthBits) - 1u;
  f.blueMask = stencilBits ? ((1u << stencilBits) - 1u) << depthBits : 0u;
  return f;
}

namespace {
PixelFormat Rgba(uint32_t bits, uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  PixelFormat f = {};
  f.size = PixelFormatSize;
  // The alpha flag follows the mask, so a format made with a zero alpha mask does not claim to
  // have alpha.
  f.flags = PfRgb | (a ? PfAlphaPixels : 0u);
  f.bitCount = bits;
  f.redMask = r;
  f.greenMask = g;
  f.blueMask = b;
  f.alphaMask = a;
  return f;
}
}  // namespace

PixelFormat HeadlessFormatA8R8G8B8() { return Rgba(32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF); }
PixelFormat HeadlessFormatX8R8G8B8() { return Rgba(32, 0, 0xFF0000, 0xFF00, 0xFF); }
PixelFormat HeadlessFormatA1R5G5B5() { return Rgba(16, 0x8000, 0x7C00, 0x03E0, 0x001F); }
PixelFormat HeadlessFormatA4R4G4B4() { return Rgba(16, 0xF000, 0x0F00, 0x00F0, 0x000F); }
PixelFormat HeadlessFormatR5G6B5() { return Rgba(16, 0, 0xF800, 0x07E0, 0x001F); }
PixelFormat HeadlessFormatPalette8() {
  PixelFormat f = {};
  f.size = PixelFormatSize;
  // The colour comes from the palette, so the channel masks stay zero.
  f.flags = PfRgb | PfPaletteIndexed8;
  f.bitCount = 8;
  return f;
}

void HeadlessSetDepthFormats(int32_t deviceType, const PixelFormat* formats, int count) {
  if (deviceType < 1 || deviceType > DeviceTypeCount) return;
  // A negative count gives an empty list and one that is too large is cut to the capacity. With an
  // empty list the enumeration still succeeds, without calling back.
  if (count < 0) count = 0;
  if (count > HeadlessFormatCapacity) count = HeadlessFormatCapacity;
  State.depthCount[deviceType] = count;
  for (int i = 0; i < count; ++i) State.depthFormats[deviceType][i] = formats[i];
}

void HeadlessSetTextureFormats(const PixelFormat* formats, int count) {
  if (count < 0) count = 0;
  if (count > HeadlessFormatCapacity) count = HeadlessFormatCapacity;
  State.textureCount = count;
  for (int i = 0; i < count; ++i) State.textureFormats[i] = formats[i];
}

void HeadlessSetRenderBitDepth(uint32_t flags) { State.renderBitDepth = flags; }

void HeadlessSetDeviceTypeAvailable(int32_t deviceType, bool available) {
  if (deviceType >= 1 && deviceType <= DeviceTypeCount) State.available[deviceType] = available;
}

void HeadlessFailGet3D(bool fail) { State.failGet3D = fail; }

void HeadlessFailDeviceCalls(DeviceCallKind kind, bool fail) {
  int k = static_cast<int>(kind);
  if (k >= 0 && k < static_cast<int>(DeviceCallKind::Count)) State.failKind[k] = fail;
}

int HeadlessCallCount() { return State.callCount; }
// An index out of range gives an all-zero record, not a failure. A valid one gives a reference to
// the slot itself, whose contents change if the record is cleared and filled again.
const DeviceCall& HeadlessCall(int i) {
  static const DeviceCall none = {};
  return i >= 0 && i < State.callCount ? Store.calls[i] : none;
}
// Only the counts are reset. Pointers taken earlier from HeadlessCallVertices or
// HeadlessCallIndices will see new data once later draws are recorded.
void HeadlessClearCalls() {
  State.callCount = 0;
  State.vertexUsed = 0;
  State.indexUsed = 0;
}
const uint8_t* HeadlessCallVertices(const DeviceCall& call) {
  return call.vertexStart >= 0 ? Store.vertices + call.vertexStart : nullptr;
}
const uint16_t* HeadlessCallIndices(const DeviceCall& call) {
  return call.indexStart >= 0 ? Store.indices + call.indexStart : nullptr;
}

const HeadlessDeviceState& HeadlessDevice() { return State.current; }

// --- The 3D object ----------------------------------------------------------------------------

Platform3D* PlatformGet3D(PlatformDisplay* display) {
  if (State.failGet3D || !HeadlessDisplayLive(display)) return nullptr;
  // A second request shares the one object and adds a reference, so each successful call needs its
  // own PlatformRelease3D.
  if (State.object.live) {
    ++State.object.refs;
  } else {
    State.object = Platform3D{true, 1, display};
  }
  return &State.object;
}

void PlatformRelease3D(Platform3D* object) {
  if (object != &State.object || !object->live) return;
  // After the last release the object is no longer live, so a further release is ignored and does
  // not take the count below zero.
  if (--object->refs == 0) object->live = false;
}

bool PlatformEnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                              void* context) {
  if (object != &State.object || !object->live || !callback) return false;
  if (deviceType < 1 || deviceType > DeviceTypeCount) return false;
  for (int i = 0; i < State.depthCount[deviceType]; ++i) {
    // The callback gets a copy, so it cannot alter the configured list.
    PixelFormat f = State.depthFormats[deviceType][i];
    // Stopping early is the callback's choice and still counts as a successful enumeration.
    if (callback(&f, context) == EnumStop) break;
  }
  return true;
}

PlatformDevice* PlatformCreateDevice(Platform3D* object, int32_t deviceType,
                                     PlatformSurface* target) {
  // There is storage for one device, so a second is refused until the first has had its last
  // release.
  if (object != &State.object || !object->live || State.device.live) return nullptr;
  if (deviceType < 1 || deviceType > DeviceTypeCount || !State.available[deviceType])
    return nullptr;
  if (!HeadlessIsRenderTarget(target) || PlatformSurfaceIsLost(target)) return nullptr;
  // This is the device's own reference, so the target outlives the caller's release of it for as
  // long as the device is live.
  HeadlessRetainSurface(target);
  State.device = PlatformDevice{true, 1};
  DefaultState(deviceType, target);
  // Comes after the device is set up. If the mirror gives no device, mirrorDevice stays null,
  // Mirror() answers none and the headless device works alone.
  if (const GraphicsMirror* mirror = HeadlessMirror())
    State.mirrorDevice = mirror->createDevice(deviceType, HeadlessMirrorSurface(target));
  return &State.device;
}

void PlatformReleaseDevice(PlatformDevice* device) {
  if (!LiveDevice(device)) return;
  if (--device->refs > 0) return;
  device->live = false;
  // Must come before mirrorDevice is cleared, because Mirror() answers none without it.
  if (const GraphicsMirror* mirror = Mirror()) mirror->releaseDevice(State.mirrorDevice);
  State.mirrorDevice = nullptr;
  HeadlessDeviceState& s = State.current;
  // Saved before the field is cleared, since it is needed for the release at the end. That release
  // matches the retain in PlatformCreateDevice.
  PlatformSurface* target = s.target;
  s.live = false;
  s.target = nullptr;
  // Bound textures are plain pointers without a reference, so they are dropped and not released.
  for (PlatformSurface*& t : s.texture) t = nullptr;
  PlatformReleaseSurface(target);
}

bool PlatformGetDeviceCaps(PlatformDevice* device, DeviceCaps* out) {
  // This query and the texture format enumeration can be made to fail, but neither leaves a
  // record.
  if (!LiveDevice(device) || !out || Fails(DeviceCallKind::GetCaps)) return false;
  *out = DeviceCaps{State.renderBitDepth, BitDepth16 | BitDepth24 | BitDepth32, 4096, 4096};
  return true;
}

bool PlatformEnumTextureFormats(PlatformDevice* device, PixelFormatCallback callback,
                                void* context) {
  if (!LiveDevice(device) || !callback || Fails(DeviceCallKind::EnumTextureFormats)) return false;
  for (int i = 0; i < State.textureCount; ++i) {
    PixelFormat f = State.textureFormats[i];
    if (callback(&f, context) == EnumStop) break;
  }
  return true;
}

namespace {

// --- State --------------------------------------------------------------------------------------

bool RecordSetRenderState(PlatformDevice* device, uint32_t state, uint32_t value) {
  // The Record functions share one pattern. A handle that is not live leaves no trace; on a live
  // device the call is recorded first, even when it is then refused, and a refused call leaves the
  // current state as it was.
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::RenderState);
  c.state = state;
  c.value = value;
  // The check has to come before the store below, because state is used directly as an array
  // index.
  if (!DeviceRenderStateValid(state)) c.failed = true;
  if (c.failed) return false;
  State.current.renderState[state] = value;
  return true;
}

bool RecordSetTextureStageState(PlatformDevice* device, uint32_t stage, uint32_t state,
                                uint32_t value) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::TextureStageState);
  c.stage = stage;
  c.state = state;
  c.value = value;
  if (!DeviceStageStateValid(stage, state)) c.failed = true;
  if (c.failed) return false;
  State.current.stageState[stage][state] = value;
  return true;
}

bool RecordSetTexture(PlatformDevice* device, uint32_t stage, PlatformSurface* texture) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::SetTexture);
  c.stage = stage;
  c.texture = texture;
  // A null texture is accepted and unbinds the stage; any other must be a live texture surface.
  if (!DeviceStageValid(stage) || (texture && !HeadlessIsTexture(texture))) c.failed = true;
  if (c.failed) return false;
  // No reference is taken, so binding does not keep the texture alive.
  State.current.texture[stage] = texture;
  return true;
}

bool RecordSetTransform(PlatformDevice* device, uint32_t slot, const float matrix[16]) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Transform);
  c.state = slot;
  if (matrix) std::memcpy(c.matrix, matrix, sizeof c.matrix);
  if (!DeviceTransformValid(slot, matrix)) c.failed = true;
  if (c.failed) return false;
  // The size is taken from the record because matrix is a pointer here, and sizeof matrix would
  // give the size of a pointer.
  std::memcpy(State.current.transform[slot], matrix, sizeof c.matrix);
  return true;
}

bool RecordSetLight(PlatformDevice* device, uint32_t index, const DeviceLight* light) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Light);
  c.stage = index;
  if (light) c.light = *light;
  if (!DeviceLightValid(index, light)) c.failed = true;
  if (c.failed) return false;
  // One light is stored, whatever the index; the index itself can be read from the record's stage
  // field.
  State.current.light = *light;
  return true;
}

bool RecordLightEnable(PlatformDevice* device, uint32_t index, bool enable) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::LightEnable);
  c.stage = index;
  c.value = enable ? 1 : 0;
  if (!DeviceLightIndexValid(index)) c.failed = true;
  if (c.failed) return false;
  State.current.lightEnabled = enable;
  return true;
}

bool RecordSetMaterial(PlatformDevice* device, const DeviceMaterial* material) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Material);
  if (material) c.material = *material;
  if (!DeviceMaterialValid(material)) c.failed = true;
  if (c.failed) return false;
  State.current.material = *material;
  return true;
}

bool RecordSetViewport(PlatformDevice* device, const DeviceViewport* viewport) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Viewport);
  if (viewport) c.viewport = *viewport;
  // Starts at zero, so if the target cannot be described the viewport is checked against a size of
  // 0 by 0.
  SurfaceDesc target = {};
  PlatformGetSurfaceDesc(State.current.target, &target);
  if (!DeviceViewportValid(viewport, target.width, target.height)) c.failed = true;
  if (c.failed) return false;
  State.current.viewport = *viewport;
  return true;
}

bool RecordClear(PlatformDevice* device, uint32_t flags, uint32_t color, float z,
                 uint32_t stencil) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Clear);
  c.value = flags;
  c.color = color;
  c.z = z;
  c.stencil = stencil;
  // Clearing changes no current state and needs no open scene, so only an injected failure refuses
  // it.
  return !c.failed;
}

bool RecordBeginScene(PlatformDevice* device) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::BeginScene);
  // Scenes do not nest: a second begin fails and leaves the first scene open. In the same way an
  // end without a begin fails.
  if (State.current.inScene) c.failed = true;
  if (c.failed) return false;
  State.current.inScene = true;
  return true;
}

bool RecordEndScene(PlatformDevice* device) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::EndScene);
  if (!State.current.inScene) c.failed = true;
  if (c.failed) return false;
  State.current.inScene = false;
  return true;
}

// --- Drawing ------------------------------------------------------------------------------------

bool RecordDrawPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                         const void* vertices, uint32_t vertexCount, uint32_t) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::Draw);
  c.primitive = primitive;
  c.vertexFormat = vertexFormat;
  c.vertexCount = vertexCount;
  // A draw must fall between a successful BeginScene and its EndScene, and its arguments must pass
  // the shared rules.
  if (!State.current.inScene ||
      !DeviceDrawValid(primitive, vertexFormat, vertices, vertexCount, false, nullptr, 0))
    c.failed = true;
  if (c.failed) return false;
  // Copied during the call and only once the arguments are accepted, so the caller may reuse its
  // memory as soon as this returns.
  KeepVertices(c, vertices, vertexCount, nullptr, 0);
  return true;
}

bool RecordDrawIndexedPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                                const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                                uint32_t indexCount, uint32_t) {
  if (!LiveDevice(device)) return false;
  DeviceCall& c = Record(DeviceCallKind::DrawIndexed);
  c.primitive = primitive;
  c.vertexFormat = vertexFormat;
  c.vertexCount = vertexCount;
  c.indexCount = indexCount;
  if (!State.current.inScene ||
      !DeviceDrawValid(primitive, vertexFormat, vertices, vertexCount, true, indices, indexCount))
    c.failed = true;
  if (c.failed) return false;
  KeepVertices(c, vertices, vertexCount, indices, indexCount);
  return true;
}

// --- Passed on to the mirror, then recorded -----------------------------------------------------

/// A headless handle as the mirror's; any other argument as it is.
MirrorDevice* Mirrored(PlatformDevice*) { return State.mirrorDevice; }
MirrorSurface* Mirrored(PlatformSurface* surface) { return HeadlessMirrorSurface(surface); }
// For the two handle types above, the plain overloads win over this template, so handles are
// translated and the remaining arguments pass through unchanged.
template <class T>
T Mirrored(T value) {
  return value;
}

/// Calls the mirror's fn with the arguments as the mirror's; what it answers does not count.
template <class Fn, class... Args>
void PassToMirror(Fn fn, Args... args) {
  fn(Mirrored(args)...);
}

}  // namespace

// Expands to nothing, so entries listed with this macro generate no code here.
#define KULO01_DEVICE_ENTRY(ret, name, params, args)
// The mirror is called first and its answer is dropped, so a call that the Record function then
// refuses has still reached it. The args parameter brings its own brackets: Record##name args is a
// complete call, while KULO01_MORE_ARGS has to turn it into the rest of an argument list that is
// already open.
#define KULO01_DEVICE_CALL(ret, name, params, args)                  \
  ret Platform##name params {                                        \
    if (const GraphicsMirror* m = Mirror(); m && LiveDevice(device)) \
      PassToMirror(m->device->name KULO01_MORE_ARGS args);           \
    return Record##name args;                                        \
  }
#include "platform/platform_device_entries.h"
