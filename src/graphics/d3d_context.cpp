// The graphics context's construction, its main window, the display with its mode list, the
// small accessors the menu uses, and shutdown.
#include "graphics/d3d_context.h"

#include "math/vector.h"

namespace {

/// Windowed size limits.
constexpr int32_t MinWindowWidth = 160, MinWindowHeight = 120;
// Both limit pairs are 4:3, so a 4:3 size that runs into a limit on both sides keeps its shape.
constexpr int32_t MaxWindowWidth = 640, MaxWindowHeight = 480;

}  // namespace

// The names are string literals, so the caller never frees them; a value outside the four types
// gives a null pointer, to be tested before printing.
const char* DeviceTypeName(int32_t deviceType) {
  switch (deviceType) {
    case DeviceTransformHardware:
      return "hardware transform device";
    case DeviceHardware:
      return "hardware device";
    case DeviceSoftwareFast:
      return "fast software device";
    case DeviceSoftware:
      return "software device";
    default:
      return nullptr;
  }
}

void WindowedSizeForDesktop(int32_t desktopWidth, int32_t desktopHeight, int32_t* width,
                            int32_t* height) {
  // In 64 bits: 3 x a desktop side cannot overflow.
  int64_t w = 3 * static_cast<int64_t>(desktopWidth) / 4;
  int64_t h = 3 * static_cast<int64_t>(desktopHeight) / 4;
  // t is the width that height h would need at 4:3, and whichever side is too long gets cut. A
  // desktop of 1920 x 1080 gives w 1440, h 810, t 1080, so w becomes 1080 and the limits then make
  // it 640 x 480. One of 600 x 800 gives w 450, h 600, t 800, so h becomes 337.
  int64_t t = 4 * h / 3;
  if (w < t) {
    h = 3 * w / 4;
  } else {
    w = t;
  }
  // Even a desktop size of 0 x 0 comes out as 160 x 120, so a width of 0 can stand for "not taken
  // yet" in CreateMainWindow.
  if (w < MinWindowWidth) w = MinWindowWidth;
  if (h < MinWindowHeight) h = MinWindowHeight;
  if (w > MaxWindowWidth) w = MaxWindowWidth;
  if (h > MaxWindowHeight) h = MaxWindowHeight;
  *width = static_cast<int32_t>(w);
  *height = static_cast<int32_t>(h);
}

CD3DContext::CD3DContext()
    : Display(nullptr),
      Object3D(nullptr),
      Device(nullptr),
      PrimarySurface(nullptr),
      BackBuffer(nullptr),
      DepthStencil(nullptr),
      Window(nullptr),
      WorldMatrix(Mat4Identity),
      WorldViewMatrix(Mat4Identity),
      LightVector{0, 1, 0},
      LightIsPosition(0),
      Kind(WindowKindWindowed),
      DevicePreference(0),
      CreatedDeviceType(0),
      DepthDeviceType(-1),
      DeviceName(nullptr),
      Width(0),
      Height(0),
      WindowX(0),
      WindowY(0),
      BitsPerPixel(32),
      WindowedWidth(0),
      WindowedHeight(0),
      WindowedBitsPerPixel(32),
      WindowMaximised(0),
      SlotsUsed(0),
      GroupHead(-1),
      SlotTable{},
      GroupPool{} {
  // The windowed size waits for the main window (InitWindowedSize): a context made in static
  // storage asks nothing of the window system before the program runs.
  InitTextureTable();
  // Only the rate is stored here; the period stays 0 until FrameClock::SetRate reads the counter
  // frequency, and SetRate(0) keeps this 30.
  Clock.Rate = 30;
  ResetTransforms();
}

CD3DContext::~CD3DContext() {
  Shutdown();
  Modes.clear();
  Modes.shrink_to_fit();
}

// Resets only the context's own copies; the device keeps its transforms until SetTransforms is
// called.
void CD3DContext::ResetTransforms() {
  WorldMatrix = Mat4Identity;
  WorldViewMatrix = Mat4Identity;
  const Vec3 up = {0.0f, 1.0f, 0.0f};
  Vec3Normalize(&LightVector, &up);
  LightIsPosition = 0;
}

void CD3DContext::InitWindowedSize() {
  int32_t desktopWidth = 0, desktopHeight = 0;
  PlatformDesktopSize(&desktopWidth, &desktopHeight);
  WindowedSizeForDesktop(desktopWidth, desktopHeight, &Width, &Height);
  WindowedWidth = Width;
  WindowedHeight = Height;
}

bool CD3DContext::CreateMainWindow(int32_t showCommand, const char* className, const char* title,
                                   int32_t kind) {
  // Needed for full screen too, because InitDirectDraw builds the windowed mode entry from this
  // size.
  if (WindowedWidth == 0) InitWindowedSize();
  if (kind != 0) Kind = kind;
  if (Kind == WindowKindFullScreen) {
    int32_t screenWidth = 0, screenHeight = 0;
    PlatformDesktopSize(&screenWidth, &screenHeight);
    Window =
        PlatformCreateWindow(className, title, WindowStyle::Popup, 0, 0, screenWidth, screenHeight);
    if (!Window) return false;
  } else {
    Window = PlatformCreateWindow(className, title, WindowStyle::Framed, WindowDefaultPosition,
                                  WindowDefaultPosition, Width, Height);
    if (!Window) return false;
    // Make the client area exactly Width x Height.
    WindowRect rect = {0, 0, Width, Height};
    // Turns the client rectangle into the outer one, whose left and top may be negative, hence the
    // differences below. With a frame of 8 at the sides and bottom and 31 on top, 640 x 480
    // becomes (-8, -31, 648, 488), an outer size of 656 x 519.
    PlatformAdjustWindowRect(PlatformGetWindowStyle(Window), &rect);
    PlatformSetWindowPos(Window, 0, 0, rect.right - rect.left, rect.bottom - rect.top, true);
    WindowRect placed = PlatformGetWindowRect(Window);
    WindowX = placed.left;
    WindowY = placed.top;
  }
  PlatformShowWindow(Window, showCommand);
  return true;
}

bool CD3DContext::InitDirectDraw() {
  if (Display) {
    // A second start-up begins from nothing (the texture groups stay registered).
    ReleaseAllTextureSurfaces();
    // Dependants go first: textures, then device, surfaces and finally the display they were made
    // from.
    ReleaseDevice();
    ReleaseSurfaces();
    PlatformReleaseDisplay(Display);
    Display = nullptr;
  }
  Display = PlatformCreateDisplay();
  if (!Display) return false;
  Modes.clear();
  // Pushed before the enumeration so that the window is entry 0; the full-screen modes follow in
  // the order the platform reports them.
  Modes.push_back(DisplayMode{static_cast<int16_t>(WindowedWidth),
                              static_cast<int16_t>(WindowedHeight),
                              static_cast<int16_t>(WindowedBitsPerPixel), WindowKindWindowed});
  PlatformEnumDisplayModes(Display, AddDisplayModeCallback, &Modes);
  if (Modes.empty()) return false;
  return CreateSurfaces();
}

// Every path returns EnumContinue, so an unsuitable mode is skipped without ending the
// enumeration.
int32_t CD3DContext::AddDisplayModeCallback(const SurfaceDesc* mode, void* modes) {
  if (!mode || !modes) return EnumContinue;
  constexpr uint32_t needed = SdWidth | SdHeight | SdPixelFormat;
  // The flags tell which fields of the description are filled in; size and format are read only
  // once all three are present.
  if ((mode->flags & needed) != needed) return EnumContinue;
  // A palettised format can carry the RGB flag as well, so both flags are tested.
  if ((mode->format.flags & PfRgb) == 0 || (mode->format.flags & PfPaletteIndexedAny) != 0)
    return EnumContinue;
  if (mode->format.bitCount != 32) return EnumContinue;
  // DisplayMode holds 16-bit sides; a mode that does not fit cannot be listed.
  if (mode->width <= 0 || mode->height <= 0 || mode->width > INT16_MAX || mode->height > INT16_MAX)
    return EnumContinue;
  static_cast<std::vector<DisplayMode>*>(modes)->push_back(
      DisplayMode{static_cast<int16_t>(mode->width), static_cast<int16_t>(mode->height), 32,
                  WindowKindFullScreen});
  return EnumContinue;
}

int32_t CD3DContext::ModeCount() const { return static_cast<int32_t>(Modes.size()); }

// The pointer leads into the vector and is valid only until InitDirectDraw rebuilds the list or
// the context is destroyed.
const DisplayMode* CD3DContext::GetMode(int32_t index) const {
  if (index < 0 || index >= ModeCount()) return nullptr;
  return &Modes[static_cast<size_t>(index)];
}

// Kind takes part so that a 640 x 480 window does not match the 640 x 480 full-screen entry.
bool CD3DContext::IsCurrentMode(const DisplayMode& mode) const {
  return mode.Kind == Kind && mode.BitsPerPixel == BitsPerPixel && mode.Width == Width &&
         mode.Height == Height;
}

// Only stores the choice; a device that already exists is left as it is.
bool CD3DContext::SetDevicePreference(int32_t preference) {
  if (preference < 0 || preference > DeviceTypeCount) return false;
  DevicePreference = preference;
  return true;
}

bool CD3DContext::IsReady() const { return Object3D != nullptr; }

// The window and the mode list are left alone, so ModeCount still reports the old entries
// afterwards.
void CD3DContext::Shutdown() {
  ReleaseTextures(nullptr);
  // Surfaces and display are released even without a device: a start-up or mode switch that
  // stopped half-way must not leave the screen in a full-screen mode.
  ReleaseDevice();
  // A repeated call ends here, since the first one cleared Display.
  if (!Display) return;
  ReleaseSurfaces();
  PlatformReleaseDisplay(Display);
  Display = nullptr;
}
