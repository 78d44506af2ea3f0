// The main window's procedure. What reaches it is recorded while a recording is made; while a
// recording plays, the live mouse and keys are ignored.
#include "app/window_proc.h"

#include <cstdio>

#include "app/game.h"
#include "app/input.h"
#include "app/keys.h"
#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "overlay/menu.h"
#include "scene/frame_render.h"
#include "sound/sound_system.h"

bool RegisterMainWindowClass() { return PlatformRegisterWindowClass(MainWindowClass, WndProc); }

bool ApplyDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind) {
  bool result = GetD3DContext()->TrySetMode(width, height, bitsPerPixel, kind);
  // Both words are cleared even when the switch fails: a key released during the switch may never
  // send its KeyUp here, and its bit would then stay set.
  InputHeld = 0;
  InputPrevious = 0;
  return result;
}

bool ToggleFullScreen() {
  CD3DContext* context = GetD3DContext();
  if (!context->IsReady()) return false;
  const DisplayMode* chosen = nullptr;
  if (context->Kind == WindowKindFullScreen) {
    for (int32_t i = 0; i < context->ModeCount() && !chosen; ++i) {
      const DisplayMode* mode = context->GetMode(i);
      if (mode->Kind == WindowKindWindowed) chosen = mode;
    }
  } else {
    int32_t desktopW = 0, desktopH = 0;
    PlatformDesktopSize(&desktopW, &desktopH);
    const DisplayMode* largest = nullptr;
    for (int32_t i = 0; i < context->ModeCount(); ++i) {
      const DisplayMode* mode = context->GetMode(i);
      if (mode->Kind != WindowKindFullScreen) continue;
      if (mode->Width == desktopW && mode->Height == desktopH &&
          (!chosen || mode->BitsPerPixel > chosen->BitsPerPixel))
        chosen = mode;
      const int64_t area = int64_t{mode->Width} * mode->Height;
      if (!largest || area > int64_t{largest->Width} * largest->Height ||
          (area == int64_t{largest->Width} * largest->Height &&
           mode->BitsPerPixel > largest->BitsPerPixel))
        largest = mode;
    }
    if (!chosen) chosen = largest;
  }
  if (!chosen) return false;
  return ApplyDisplayMode(chosen->Width, chosen->Height, chosen->BitsPerPixel, chosen->Kind);
}

// The dragged side decides and the other dimension follows. With a frame of 8 x 27, dragging the
// right edge of a 408 x 327 window at (0, 0) to 488 gives cw = 480, so bottom becomes 360 + 27 =
// 387 and the client area 480 x 360.
void ApplySizingRule(uint32_t edge, int32_t frameW, int32_t frameH, WindowRect* r) {
  int32_t cw = r->right - r->left - frameW;
  int32_t ch = r->bottom - r->top - frameH;
  if (cw < 160) cw = 160;
  if (ch < 120) ch = 120;
  // For a proposed client area of 400 x 360 the height implies a width of 480, so wc is 440 and
  // the height becomes 330. Using the mean lets a corner follow both directions of the drag.
  int32_t wc = (cw + ch * 4 / 3) / 2;  // corners: mean of the proposed and implied widths
  switch (edge) {
    case SizingLeft:
    case SizingRight:
      r->bottom = r->top + cw * 3 / 4 + frameH;
      break;
    // Here the height leads and the right side gives way; the left side stays put, which
    // FitSizingRectToScreen relies on when it picks the moving sides.
    case SizingTop:
    case SizingBottom:
      r->right = r->left + ch * 4 / 3 + frameW;
      break;
    // Each corner case computes its two sides from the opposite corner, which therefore stays
    // fixed under the drag.
    case SizingTopLeft:
      r->left = r->right - wc - frameW;
      r->top = r->bottom - wc * 3 / 4 - frameH;
      break;
    case SizingTopRight:
      r->right = r->left + wc + frameW;
      r->top = r->bottom - wc * 3 / 4 - frameH;
      break;
    case SizingBottomLeft:
      r->left = r->right - wc - frameW;
      r->bottom = r->top + wc * 3 / 4 + frameH;
      break;
    case SizingBottomRight:
      r->right = r->left + wc + frameW;
      r->bottom = r->top + wc * 3 / 4 + frameH;
      break;
    default:
      break;
  }
}

// Expects a rectangle that ApplySizingRule has already shaped, and must be given the same edge,
// since the edge tells which sides may still move.
void FitSizingRectToScreen(uint32_t edge, int32_t frameW, int32_t frameH, int32_t screenW,
                           int32_t screenH, WindowRect* r) {
  if (edge < SizingLeft || edge > SizingBottomRight) return;
  // The sides that move: the dragged ones, and for an edge drag the side the rule moved.
  bool leftMoves = edge == SizingLeft || edge == SizingTopLeft || edge == SizingBottomLeft;
  bool topMoves = edge == SizingTop || edge == SizingTopLeft || edge == SizingTopRight;
  // Room is measured from the fixed side to the screen border, with the screen's origin at (0, 0):
  // a fixed right side at 900 leaves 900 pixels, a fixed left side at 100 on a 1024 screen leaves
  // 924.
  int32_t mostW = leftMoves ? r->right : screenW - r->left;
  int32_t mostH = topMoves ? r->bottom : screenH - r->top;
  int32_t outerW = r->right - r->left, outerH = r->bottom - r->top;
  if (outerW <= mostW && outerH <= mostH) return;
  int32_t cw = (outerW < mostW ? outerW : mostW) - frameW;
  int32_t ch = (outerH < mostH ? outerH : mostH) - frameH;
  // Example: a 1000 x 750 client with an 8 x 27 frame at (100, 100) on 1024 x 768 is first cut to
  // 916 x 641. As 687 > 641, the height limits: cw = 854, then ch = 640, and the bottom lands at
  // 767.
  if (cw * 3 / 4 > ch) cw = ch * 4 / 3;
  if (cw < 160) cw = 160;  // a screen too small for the least size still gets it
  ch = cw * 3 / 4;
  if (leftMoves) {
    r->left = r->right - cw - frameW;
  } else {
    r->right = r->left + cw + frameW;
  }
  if (topMoves) {
    r->top = r->bottom - ch - frameH;
  } else {
    r->bottom = r->top + ch + frameH;
  }
}

void (*ScreenshotKeyHandler)() = nullptr;

// Keeps three forms of one position: menu coordinates converted in place, raw client pixels, and
// an aim measured from the centre. In a width of 640, x = 0 aims at -1, 320 at 0 and 480 at 0.5.
void UpdateCursor(int32_t x, int32_t y, int32_t w, int32_t h) {
  MenuCursorX = x;
  MenuCursorY = y;
  ScreenToVirtual2D(GetD3DContext(), &MenuCursorX, &MenuCursorY);
  CursorClientX = x;
  CursorClientY = y;
  // A client area without width or height has no centre to aim from: keep the last aim.
  if (w != 0) AimX = static_cast<float>(static_cast<double>(2 * (x - w / 2)) / w);
  // The aim grows downwards like the pixels: y = 120 in a height of 480 gives -0.5, above the
  // centre.
  if (h != 0) AimY = static_cast<float>(static_cast<double>(2 * (y - h / 2)) / h);
}

namespace {

/// How long the volume stays on screen after a volume or mute key: two seconds.
constexpr int32_t VolumeNoticeTicks = 120;

/// Shows the master volume (or that the sound is muted) for a moment.
void ShowVolume() {
  const CSoundSystem* sound = GetSoundSystem();
  char text[32];
  if (sound->muted) {
    std::snprintf(text, sizeof text, "Sound muted (M)");
  } else {
    std::snprintf(text, sizeof text, "Volume %d/%d", static_cast<int>(sound->masterVolume),
                  static_cast<int>(MasterVolumeSteps));
  }
  ShowFrameNotice(text, VolumeNoticeTicks);
}

/// Whether the menu has a list open above its root.
bool MenuListOpen() {
  const MenuWindow* chain[2];
  return InGameMenuChain(chain, 2) > 1;
}

/// What a key of the table does when it goes down (again as it repeats).
void HandleKeyDown(const GameKey& k) {
  CGame* game = GetGame();
  CSoundSystem* sound = GetSoundSystem();
  // While paused, with the menu open, the arrows move its hot row (the camera keeps still).
  if (game->CurrentState == 0 && k.key == KeyCode::Up) InputLatched |= InputMenuUp;
  if (game->CurrentState == 0 && k.key == KeyCode::Down) InputLatched |= InputMenuDown;
  switch (k.action) {
    case KeyAction::Hold:
      InputHeld |= k.value;
      break;
    case KeyAction::Command:
      if (k.key == KeyCode::Escape && MenuListOpen()) {
        InputLatched |= InputMenuBack;  // closes the list, the menu stays
      } else {
        game->OnCommand(k.value);
      }
      break;
    case KeyAction::Screenshot:
      if (ScreenshotKeyHandler) ScreenshotKeyHandler();
      break;
    case KeyAction::MenuKey:
      if (k.key == KeyCode::Return && (InputHeld & InputAlt)) {
        ToggleFullScreen();
      } else {
        InputLatched |= k.value;
      }
      break;
    case KeyAction::Overlays:
      FrameOverlaysShown = !FrameOverlaysShown;
      break;
    case KeyAction::FullScreen:
      ToggleFullScreen();
      break;
    case KeyAction::Volume:
      sound->SetMasterVolume(sound->masterVolume + (k.value ? 1 : -1));
      ShowVolume();
      break;
    case KeyAction::Mute:
      sound->SetMuted(!sound->muted);
      ShowVolume();
      break;
    case KeyAction::FieldList:
      // The list is the paused menu's: a running game pauses, and the list opens with it.
      if (game->CurrentState & RunBit) game->OnCommand(CommandPause);
      InputLatched |= InputFieldList;
      break;
  }
}

/// What the procedure does with each message.
int64_t HandleMessage(PlatformWindow* window, Message* m) {
  CD3DContext* context = GetD3DContext();
  CGame* game = GetGame();
  switch (m->kind) {
    case MessageKind::Destroy:
      AppShutdown();
      PlatformPostQuitMessage(0);
      return 0;
    case MessageKind::Move:
      context->OnWindowMove(m->x, m->y);
      return PlatformDefWindowProc(window, m);
    case MessageKind::Size:
      if (m->sizeKind == SizeMinimized) {
        HaltFlags |= HaltMinimised;
        return PlatformDefWindowProc(window, m);
      }
      HaltFlags &= ~HaltMinimised;
      PlatformDefWindowProc(window, m);
      if (context->IsReady() && context->Kind == WindowKindWindowed) {
        // Only the player's own changes count: a mode switch's placement comes while the
        // context is not ready, and full screen keeps what the window was.
        context->WindowMaximised = m->sizeKind == SizeMaximized ? 1 : 0;
        context->TrySetMode(m->width, m->height, -1, 0);
      }
      return 0;
    case MessageKind::Paint:
      if (context->IsReady()) {
        game->Render();
        context->Present();
      }
      return 0;
    case MessageKind::KeyDown:
    case MessageKind::KeyUp: {
      const GameKey* k = FindGameKey(m->key);
      if (!k) return 0;
      const bool down = m->kind == MessageKind::KeyDown;
      if (!down) {
        if (k->action == KeyAction::Hold) InputHeld &= ~k->value;
        return 0;
      }
      HandleKeyDown(*k);
      return 0;
    }
    case MessageKind::Command: {
      uint32_t command = m->command & 0xFFFFu;
      if (command == CommandPause || command == CommandStep || command == CommandContinue ||
          command == CommandReset) {
        game->OnCommand(command);
      } else if (command == CommandExit) {
        Message close = {};
        close.kind = MessageKind::Close;
        PlatformSendMessage(window, &close);
      }
      return 0;
    }
    case MessageKind::MouseMove: {
      WindowRect client = PlatformGetClientRect(window);
      UpdateCursor(m->x, m->y, client.right - client.left, client.bottom - client.top);
      return 0;
    }
    case MessageKind::LButtonDown:
      ShowFrameNotice(nullptr, 0);  // a click takes away a notice, the first start's hint too
      InputHeld |= InputLeftButton;
      InputLatched |= InputLeftButton;
      PlatformSetCapture(window);
      return 0;
    case MessageKind::LButtonUp:
      InputHeld &= ~InputLeftButton;
      PlatformReleaseCapture();
      return 0;
    case MessageKind::RButtonDown:
      ShowFrameNotice(nullptr, 0);
      InputHeld |= InputRightButton;
      InputLatched |= InputRightButton;
      PlatformSetCapture(window);
      game->OnCommand(CommandToggle);
      return 0;
    case MessageKind::RButtonUp:
      InputHeld &= ~InputRightButton;
      PlatformReleaseCapture();
      return 0;
    case MessageKind::Sizing:
      if (context->IsReady() && context->Kind == WindowKindWindowed) {
        WindowRect outer = PlatformGetWindowRect(window);
        WindowRect client = PlatformGetClientRect(window);
        int32_t frameW = (outer.right - outer.left) - (client.right - client.left);
        int32_t frameH = (outer.bottom - outer.top) - (client.bottom - client.top);
        ApplySizingRule(m->edge, frameW, frameH, &m->rect);
        int32_t screenW = 0, screenH = 0;
        PlatformDesktopSize(&screenW, &screenH);
        FitSizingRectToScreen(m->edge, frameW, frameH, screenW, screenH, &m->rect);
      }
      return PlatformDefWindowProc(window, m);
    default:
      return PlatformDefWindowProc(window, m);
  }
}

}  // namespace

// The replay filter comes first, so an ignored message is neither recorded nor handled.
// RecorderHandled runs after the handling, and only for a message that RecorderMessage accepted;
// the answer is kept in a local, so a nested call has its own.
int64_t WndProc(PlatformWindow* window, Message* m) {
  if (ReplayIgnores(*m)) return 0;
  const bool recorded = RecorderMessage(*m);
  const int64_t result = HandleMessage(window, m);
  if (recorded) RecorderHandled();
  return result;
}
