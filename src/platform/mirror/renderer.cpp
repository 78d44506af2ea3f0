// The mirror's renderer, the same for every backend: built into a backend's mirror library, it
// drives that backend's display and device (under the names of mirror_names.h) from what the
// headless display and device report, and keeps the latest presented frame.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device_constants.h"
#include "platform/failure.h"
#include "platform/mirror/graphics_mirror.h"
#include "platform/mirror/mirror_backend.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

namespace {

struct MirrorState {
  bool open = false;
  PlatformWindow* window = nullptr;
  PlatformDisplay* display = nullptr;
  Platform3D* object = nullptr;
  PixelFormat depthFormat = {};  ///< the first depth format with 8 stencil bits
  std::vector<uint8_t> frame;    ///< the latest frame, RGBA rows, top first
  int width = 0, height = 0;     ///< its size
  int64_t presents = 0;
  std::string failure;  ///< the first failure since opening
};

MirrorState State;

void Fail(const std::string& what) {
  if (State.failure.empty()) State.failure = what;
}

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

int32_t TakeStencilFormat(const PixelFormat* format, void* out) {
  constexpr uint32_t needed = PfZBuffer | PfStencilBuffer;
  if (!format || (format->flags & needed) != needed || PixelFormatStencilBits(*format) < 8)
    return EnumContinue;
  *static_cast<PixelFormat*>(out) = *format;
  return EnumStop;
}

PlatformSurface* CreateTarget(int32_t width, int32_t height) {
  if (!State.open) return nullptr;
  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight;
  desc.width = width;
  desc.height = height;
  desc.caps = CapsOffscreenPlain | Caps3DDevice;
  PlatformSurface* target = PlatformCreateSurface(State.display, &desc);
  PlatformSurface* depth = nullptr;
  if (target) {
    desc.flags |= SdPixelFormat;
    desc.caps = CapsZBuffer | CapsVideoMemory;
    desc.format = State.depthFormat;
    depth = PlatformCreateSurface(State.display, &desc);
  }
  const bool made = depth && PlatformAddAttachedSurface(target, depth);
  PlatformReleaseSurface(depth);  // the target holds the reference that counts
  if (!made) {
    PlatformReleaseSurface(target);
    Fail("cannot make a " + Size(width, height) + " back buffer with a depth-stencil buffer");
    return nullptr;
  }
  return target;
}

PlatformSurface* CreateTexture(const SurfaceDesc* desc) {
  if (!State.open || !desc) return nullptr;
  PlatformSurface* texture = PlatformCreateSurface(State.display, desc);
  if (!texture) Fail("cannot make a " + Size(desc->width, desc->height) + " texture");
  return texture;
}

void WriteTexture(PlatformSurface* texture, const SurfaceLock* pixels) {
  if (!texture || !pixels) return;
  SurfaceLock to = {};
  if (!PlatformLockSurface(texture, LockWait, &to)) {
    Fail("cannot write a texture's pixels");
    return;
  }
  const int32_t rows = std::min(to.height, pixels->height);
  const size_t bytes = static_cast<size_t>(std::min(to.pitch, pixels->pitch));
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to.bits + static_cast<size_t>(y) * static_cast<size_t>(to.pitch),
                pixels->bits + static_cast<size_t>(y) * static_cast<size_t>(pixels->pitch), bytes);
  PlatformUnlockSurface(texture);
}

void SetPalette(PlatformSurface* texture, uint32_t caps, const uint8_t* entries) {
  if (!texture) return;
  PlatformPalette* palette =
      entries ? PlatformCreatePalette(State.display, caps, entries) : nullptr;
  if (entries && !palette) Fail("cannot make a palette");
  PlatformSetSurfacePalette(texture, palette);
  PlatformReleasePalette(palette);  // the texture keeps its own reference
}

PlatformDevice* CreateDevice(int32_t deviceType, PlatformSurface* target) {
  if (!State.open || !target) return nullptr;
  PlatformDevice* device = PlatformCreateDevice(State.object, deviceType, target);
  for (int32_t type = 1; !device && type <= DeviceTypeCount; ++type)
    if (type != deviceType) device = PlatformCreateDevice(State.object, type, target);
  if (!device) Fail("cannot make a 3D device");
  return device;
}

void Present(PlatformSurface* target) {
  if (!target) return;
  if (!PlatformCaptureSurface(target, &State.frame, &State.width, &State.height)) {
    Fail("cannot read a frame back");
    State.width = State.height = 0;
    return;
  }
  ++State.presents;
}

// The device calls go straight to the backend's; none is harmless there.
const GraphicsMirror Table = {
    CreateTarget,
    CreateTexture,
    WriteTexture,
    SetPalette,
    PlatformReleaseSurface,
    CreateDevice,
    PlatformReleaseDevice,
    PlatformSetRenderState,
    PlatformSetTextureStageState,
    PlatformSetTexture,
    PlatformSetTransform,
    PlatformSetLight,
    PlatformLightEnable,
    PlatformSetMaterial,
    PlatformSetViewport,
    PlatformClear,
    PlatformBeginScene,
    PlatformEndScene,
    PlatformDrawPrimitive,
    PlatformDrawIndexedPrimitive,
    Present,
};

/// One small frame drawn and read back: a context that cannot do that draws no frames either.
bool Probe() {
  PlatformSurface* target = CreateTarget(16, 16);
  PlatformDevice* device = CreateDevice(DeviceHardware, target);
  bool drawn = device && PlatformClear(device, ClearTarget | ClearZBuffer | ClearStencil,
                                       0xFF102030u, 1.0f, 0);
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  drawn = drawn && PlatformCaptureSurface(target, &pixels, &w, &h) && w == 16 && h == 16 &&
          pixels[0] == 0x10 && pixels[1] == 0x20 && pixels[2] == 0x30;
  PlatformReleaseDevice(device);
  PlatformReleaseSurface(target);
  return drawn;
}

}  // namespace

const GraphicsMirror* FrameMirrorOpen(std::string* error) {
  if (State.open) return &Table;
  State = MirrorState{};
  ClearFailure();
  const char* step = "cannot open a hidden window";
  State.window = MirrorHostOpen();
  if (State.window) {
    step = "cannot open the display";
    State.display = PlatformCreateDisplay();
  }
  if (State.display) {
    step = "cannot draw without a screen";
    if (PlatformSetCooperativeLevel(State.display, State.window, CoopNormal))
      State.object = PlatformGet3D(State.display);
  }
  bool found = false;
  for (int32_t type = 1; State.object && !found && type <= DeviceTypeCount; ++type) {
    step = "no depth buffer with 8 stencil bits";
    PixelFormat format = {};
    if (PlatformEnumDepthFormats(State.object, type, TakeStencilFormat, &format) &&
        format.size == PixelFormatSize) {
      State.depthFormat = format;
      found = true;
    }
  }
  State.open = found;
  if (found) {
    step = "a test frame could not be drawn and read back";
    State.open = Probe();
  }
  if (!State.open) {
    const char* why = LastFailure();
    *error = std::string("cannot draw frames: ") + (why[0] ? why : step);
    FrameMirrorClose();
    return nullptr;
  }
  State.failure.clear();
  return &Table;
}

void FrameMirrorClose() {
  State.open = false;
  PlatformRelease3D(State.object);
  PlatformReleaseDisplay(State.display);
  if (State.window) MirrorHostClose();
  State.object = nullptr;
  State.display = nullptr;
  State.window = nullptr;
}

const std::string& FrameMirrorFailure() { return State.failure; }

int64_t FrameMirrorPresents() { return State.presents; }

bool FrameMirrorWritePng(const char* path, std::string* error) {
  if (State.width <= 0 || State.height <= 0) {
    *error = std::string("no frame to write to ") + path;
    return false;
  }
  std::string reason;
  if (!WritePng(path, State.frame.data(), State.width, State.height, false, &reason)) {
    *error = std::string("cannot write the picture ") + path + ": " + reason;
    return false;
  }
  return true;
}
