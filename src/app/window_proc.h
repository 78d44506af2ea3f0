// The main window's class and procedure: messages become input bits, cursor values, game
// commands and notices to the graphics context.
#pragma once
#include <cstdint>

#include "platform/platform_window.h"

/// The window class name.
inline constexpr const char* MainWindowClass = "CZubD3DTestClass";

/// Registers the main window class with WndProc. False when the platform refuses.
bool RegisterMainWindowClass();

/// The window procedure (records and ignores messages for recordings: recorder.h, replay.h).
int64_t WndProc(PlatformWindow* window, Message* message);

/// Switches the display mode and forgets the keys held across the switch.
bool ApplyDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);

/// The full-screen key: from a window to the full-screen mode of the desktop's own size (the
/// deepest colour; the largest mode when the display lists none of that size), and from full
/// screen back to the windowed entry, through the menu's path. False when nothing switched.
bool ToggleFullScreen();

/// The 4:3 rule for a border drag: adjusts the proposed outer rectangle so that its client
/// area (outer size less frameWidth x frameHeight) keeps 4:3, at least 160 x 120.
void ApplySizingRule(uint32_t edge, int32_t frameWidth, int32_t frameHeight, WindowRect* rect);

/// Keeps a rectangle that the 4:3 rule made on a screen of screenWidth x screenHeight: when it
/// reaches past an edge, its client area shrinks (at 4:3, not below 160 x 120) so that it
/// fits, the edges opposite the dragged ones staying where they are.
void FitSizingRectToScreen(uint32_t edge, int32_t frameWidth, int32_t frameHeight,
                           int32_t screenWidth, int32_t screenHeight, WindowRect* rect);

/// What F12 does: writes a picture of the last frame and says where on standard error.
/// Set by the game's entry point; none (the default) ignores the key.
extern void (*ScreenshotKeyHandler)();

/// The cursor update of a mouse move to client pixel (x, y) in a client area of w x h.
void UpdateCursor(int32_t x, int32_t y, int32_t clientWidth, int32_t clientHeight);
