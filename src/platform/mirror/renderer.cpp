// The mirror's renderer, the same for every backend: it drives the real backend's display and
// device, reached through their table (frame_device.h), from what the headless display and
// device report, and keeps the latest presented frame.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/device_constants.h"
#include "platform/failure.h"
#include "platform/mirror/frame_device.h"
#include "platform/mirror/graphics_mirror.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

namespace {

/// Most texture formats kept of the real device (as many as the headless device offers).
constexpr int32_t FormatCapacity = 16;

using forwarded::Platform3D;
using forwarded::PlatformDevice;
using forwarded::PlatformDisplay;
using forwarded::PlatformPalette;
using forwarded::PlatformSurface;
using forwarded::PlatformWindow;

// Everything the mirror holds between calls. FrameMirrorOpen replaces it whole, while
// FrameMirrorClose clears only the open flag and the handles, so the latest frame, the present
// count and the first failure can still be read after closing.
struct MirrorState {
  // Target, texture and device creation refuse while this is false; it is set before Probe runs,
  // because Probe needs them.
  bool open = false;
  const FrameDevice* real = nullptr;          ///< the real device
  const forwarded::DeviceTable* d = nullptr;  ///< its entry points
  PlatformWindow* window = nullptr;
  PlatformDisplay* display = nullptr;
  Platform3D* object = nullptr;
  PixelFormat depthFormat = {};                     ///< the first depth format with 8 stencil bits
  PixelFormat textureFormats[FormatCapacity] = {};  ///< the real device's, in its order
  int32_t textureFormatCount = 0;
  uint32_t renderBitDepth = 0;  ///< the real device's
  std::vector<uint8_t> frame;   ///< the latest frame, RGBA rows, top first
  int width = 0, height = 0;    ///< its size
  int64_t presents = 0;
  std::string failure;  ///< the first failure since opening
};

MirrorState State;

// Keeps the first failure only; later ones are dropped until the next open.
void Fail(const std::string& what) {
  if (State.failure.empty()) State.failure = what;
}

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// Enumeration callback: copies the first format that has both depth and stencil flags and at least
// 8 stencil bits, then stops. Without a match, out stays untouched, which is how FrameMirrorOpen
// notices that there was none.
int32_t TakeStencilFormat(const PixelFormat* format, void* out) {
  constexpr uint32_t needed = PfZBuffer | PfStencilBuffer;
  if (!format || (format->flags & needed) != needed || PixelFormatStencilBits(*format) < 8)
    return EnumContinue;
  *static_cast<PixelFormat*>(out) = *format;
  return EnumStop;
}

// Makes the colour surface, then a depth-stencil surface of the same size, and attaches the second
// to the first. It is all or nothing: if any step fails, both are released, the failure is noted
// and none is returned.
PlatformSurface* CreateTarget(int32_t width, int32_t height) {
  if (!State.open) return nullptr;
  SurfaceDesc desc = {};
  desc.flags = SdCaps | SdWidth | SdHeight;
  desc.width = width;
  desc.height = height;
  desc.caps = CapsOffscreenPlain | Caps3DDevice;
  PlatformSurface* target = State.d->CreateSurface(State.display, &desc);
  PlatformSurface* depth = nullptr;
  if (target) {
    // Width and height carry over from the target, so the two sizes always match; only the caps
    // and the format differ.
    desc.flags |= SdPixelFormat;
    desc.caps = CapsZBuffer | CapsVideoMemory;
    desc.format = State.depthFormat;
    depth = State.d->CreateSurface(State.display, &desc);
  }
  const bool made = depth && State.d->AddAttachedSurface(target, depth);
  State.d->ReleaseSurface(depth);  // the target holds the reference that counts
  if (!made) {
    State.d->ReleaseSurface(target);
    Fail("cannot make a " + Size(width, height) + " back buffer with a depth-stencil buffer");
    return nullptr;
  }
  return target;
}

// A closed mirror or a missing description gives none without noting a failure; only a refusal by
// the real device is noted.
PlatformSurface* CreateTexture(const SurfaceDesc* desc) {
  if (!State.open || !desc) return nullptr;
  PlatformSurface* texture = State.d->CreateSurface(State.display, desc);
  if (!texture) Fail("cannot make a " + Size(desc->width, desc->height) + " texture");
  return texture;
}

void WriteTexture(PlatformSurface* texture, const SurfaceLock* pixels) {
  if (!texture || !pixels) return;
  SurfaceLock to = {};
  if (!State.d->LockSurface(texture, LockWait, &to)) {
    Fail("cannot write a texture's pixels");
    return;
  }
  // The two surfaces may differ in height and pitch, so the smaller of each bounds the copy and
  // neither is overrun. With pitches of 256 and 260, each row copies 256 bytes but starts at its
  // own surface's pitch.
  const int32_t rows = std::min(to.height, pixels->height);
  const size_t bytes = static_cast<size_t>(std::min(to.pitch, pixels->pitch));
  for (int32_t y = 0; y < rows; ++y)
    std::memcpy(to.bits + static_cast<size_t>(y) * static_cast<size_t>(to.pitch),
                pixels->bits + static_cast<size_t>(y) * static_cast<size_t>(pixels->pitch), bytes);
  State.d->UnlockSurface(texture);
}

void SetPalette(PlatformSurface* texture, uint32_t caps, const uint8_t* entries) {
  if (!texture) return;
  PlatformPalette* palette =
      entries ? State.d->CreatePalette(State.display, caps, entries) : nullptr;
  if (entries && !palette) Fail("cannot make a palette");
  // Runs with none both when entries is none and when the palette could not be made, so either way
  // the texture ends up without its old palette.
  State.d->SetSurfacePalette(texture, palette);
  State.d->ReleasePalette(palette);  // the texture keeps its own reference
}

PlatformDevice* CreateDevice(int32_t deviceType, PlatformSurface* target) {
  if (!State.open || !target) return nullptr;
  PlatformDevice* device = State.d->CreateDevice(State.object, deviceType, target);
  // Tries the other types in ascending order until one works, skipping the one that just failed:
  // after a failed type 2 it tries 1, then 3 and on up to DeviceTypeCount.
  for (int32_t type = 1; !device && type <= DeviceTypeCount; ++type)
    if (type != deviceType) device = State.d->CreateDevice(State.object, type, target);
  if (!device) Fail("cannot make a 3D device");
  return device;
}

void Present(PlatformSurface* target) {
  if (!target) return;
  if (!State.real->captureSurface(target, &State.frame, &State.width, &State.height)) {
    Fail("cannot read a frame back");
    // A zero size marks the frame as missing, so FrameMirrorWritePng refuses instead of writing
    // whatever the failed read left behind.
    State.width = State.height = 0;
    return;
  }
  // Counts only presents whose frame was read back.
  ++State.presents;
}

void ReleaseSurface(PlatformSurface* surface) { State.d->ReleaseSurface(surface); }

void ReleaseDevice(PlatformDevice* device) { State.d->ReleaseDevice(device); }

/// What the headless backend is given; the device calls go straight to the real device's (none
/// is harmless there).
GraphicsMirror Table = {CreateTarget,
                        CreateTexture,
                        WriteTexture,
                        SetPalette,
                        ReleaseSurface,
                        CreateDevice,
                        ReleaseDevice,
                        nullptr,
                        Present,
                        nullptr,
                        0,
                        0};

int32_t KeepTextureFormat(const PixelFormat* format, void*) {
  // Stops the enumeration when the array is full, so formats beyond FormatCapacity are left out.
  if (!format || State.textureFormatCount >= FormatCapacity) return EnumStop;
  State.textureFormats[State.textureFormatCount++] = *format;
  return EnumContinue;
}

/// One small frame drawn and read back: a context that cannot do that draws no frames either.
/// The device's texture formats and render bit depths are kept on the way.
bool Probe() {
  // Goes through the same CreateTarget and CreateDevice as the game's surfaces, so State.open must
  // already be true here.
  PlatformSurface* target = CreateTarget(16, 16);
  PlatformDevice* device = CreateDevice(DeviceHardware, target);
  DeviceCaps caps = {};
  if (device && State.d->GetDeviceCaps(device, &caps)) State.renderBitDepth = caps.renderBitDepth;
  if (device) State.d->EnumTextureFormats(device, KeepTextureFormat, nullptr);
  bool drawn = device && State.d->Clear(device, ClearTarget | ClearZBuffer | ClearStencil,
                                        0xFF102030u, 1.0f, 0);
  // A local buffer, so the test frame never becomes the latest frame or counts as a present.
  std::vector<uint8_t> pixels;
  int w = 0, h = 0;
  // The clear colour 0xFF102030 is alpha FF, red 10, green 20, blue 30, so the first pixel must
  // read back as the bytes 10, 20, 30; swapped channels fail the test. The size is checked first,
  // so the pixels are indexed only after a full 16x16 read.
  drawn = drawn && State.real->captureSurface(target, &pixels, &w, &h) && w == 16 && h == 16 &&
          pixels[0] == 0x10 && pixels[1] == 0x20 && pixels[2] == 0x30;
  // The device goes before the target it draws to.
  State.d->ReleaseDevice(device);
  State.d->ReleaseSurface(target);
  return drawn;
}

}  // namespace

const GraphicsMirror* FrameMirrorOpen(std::string* error) {
  // Opening twice is harmless: the second call returns the same table and keeps the frame and
  // counters.
  if (State.open) return &Table;
  State = MirrorState{};
  State.real = RealFrameDevice();
  if (!State.real) {
    *error = "cannot draw frames: this build has no real graphics backend";
    return nullptr;
  }
  State.d = State.real->calls;
  Table.device = State.d;
  // Points into State itself, whose address never changes, so Probe can fill the array afterwards.
  Table.textureFormats = State.textureFormats;
  // Drops older reasons, so that LastFailure below speaks of this attempt.
  ClearFailure();
  // Names the step being tried and is updated before each one; it becomes the error text when the
  // backend noted no reason of its own.
  const char* step = "cannot open a hidden window";
  State.window = State.real->openWindow();
  if (State.window) {
    step = "cannot open the display";
    State.display = State.d->CreateDisplay();
  }
  if (State.display) {
    step = "cannot draw without a screen";
    if (State.d->SetCooperativeLevel(State.display, State.window, CoopNormal))
      State.object = State.d->Get3D(State.display);
  }
  bool found = false;
  // Goes through the device types until one offers a usable depth format. The size check tells a
  // copied format from the zeroed one left when the enumeration ends without a match.
  for (int32_t type = 1; State.object && !found && type <= DeviceTypeCount; ++type) {
    step = "no depth buffer with 8 stencil bits";
    PixelFormat format = {};
    if (State.d->EnumDepthFormats(State.object, type, TakeStencilFormat, &format) &&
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
    // Fetched and copied into *error before closing, since the close calls the backend again.
    const char* why = LastFailure();
    *error = std::string("cannot draw frames: ") + (why[0] ? why : step);
    // Undoes a partial opening; handles of steps not reached are still none.
    FrameMirrorClose();
    return nullptr;
  }
  // Creation attempts during the probe may have noted a failure even though it passed; the caller
  // starts with none.
  State.failure.clear();
  // Known only now, because Probe collects both values.
  Table.textureFormatCount = State.textureFormatCount;
  Table.renderBitDepth = State.renderBitDepth;
  return &Table;
}

// Releases the 3D object, then the display, then the window, as closeWindow requires the display
// to be gone. Clearing the handles makes a second call harmless.
void FrameMirrorClose() {
  State.open = false;
  // No entry points means that nothing was ever opened.
  if (!State.d) return;
  State.d->Release3D(State.object);
  State.d->ReleaseDisplay(State.display);
  if (State.window) State.real->closeWindow();
  State.object = nullptr;
  State.display = nullptr;
  State.window = nullptr;
}

const std::string& FrameMirrorFailure() { return State.failure; }

int64_t FrameMirrorPresents() { return State.presents; }

bool FrameMirrorWritePng(const char* path, std::string* error) {
  // True before the first present and after a failed read.
  if (State.width <= 0 || State.height <= 0) {
    *error = std::string("no frame to write to ") + path;
    return false;
  }
  std::string reason;
  // Passes false for createNew, so an existing file at path is replaced.
  if (!State.real->writePng(path, State.frame.data(), State.width, State.height, false, &reason)) {
    *error = std::string("cannot write the picture ") + path + ": " + reason;
    return false;
  }
  return true;
}
