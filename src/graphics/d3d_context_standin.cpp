// Stand-in graphics context: a window and an always-ready device, until the real display and
// device code exists. Textures are placeholders that draw nothing.
#include "graphics/d3d_context.h"

#include "platform/platform_clock.h"

// Lets the program run with a real window while drawing nothing. Readiness is a single flag for
// the file, set by CreateDevice and cleared by Shutdown, and a mode switch only records the size
// and kind and resets the clock. CreateTexture returns the address of one shared record each time,
// so textures cannot be told apart by pointer. Present still measures the time between frames.
struct TextureGroup {
  int unused;
};

namespace {
TextureGroup StandinTexture;
bool Ready = false;
}  // namespace

CD3DContext::CD3DContext() : Window(nullptr), Kind(1), Width(640), Height(480) {
  Clock.Rate = 30;
}

CD3DContext::~CD3DContext() { Shutdown(); }

bool CD3DContext::CreateMainWindow(int32_t showCommand, const char* className, const char* title,
                                   int32_t kind) {
  if (kind != 0) Kind = kind;
  Window = PlatformCreateWindow(className, title, WindowStyle::Framed, WindowDefaultPosition,
                                WindowDefaultPosition, Width, Height);
  if (!Window) return false;
  PlatformShowWindow(Window, showCommand);
  return true;
}

bool CD3DContext::InitDirectDraw() { return true; }
bool CD3DContext::SetDevicePreference(int32_t preference) {
  return preference >= 0 && preference <= 4;
}
bool CD3DContext::CreateDevice() {
  Ready = true;
  return true;
}
bool CD3DContext::IsReady() const { return Ready; }
void CD3DContext::Shutdown() { Ready = false; }
void CD3DContext::Present() {
  int64_t now = 0;
  if (PlatformQueryCounter(&now)) {
    // Subtracting the low 32 bits unsigned survives a wrap: from 0xFFFFFFF0 to 0x100000010 gives
    // 32. The mask keeps the result non-negative as an int32_t.
    Clock.FrameTime = static_cast<int32_t>((static_cast<uint32_t>(now) -
                                            static_cast<uint32_t>(Clock.LastPresent)) &
                                           0x7FFFFFFFu);
    Clock.LastPresent = now;
  } else {
    // LastPresent is left alone, so the next successful reading covers the whole gap.
    Clock.FrameTime = 0;
  }
}
bool CD3DContext::TrySetMode(int32_t width, int32_t height, int32_t, int32_t kind) {
  Width = width;
  Height = height;
  if (kind != 0) Kind = kind;
  Clock.Reset();
  return true;
}
void CD3DContext::OnWindowMove(int32_t, int32_t) {}
TextureGroup* CD3DContext::CreateTexture(Extent, uint32_t) {
  return &StandinTexture;
}
bool CD3DContext::ReleaseTextureSurfaces(TextureGroup*) { return true; }
