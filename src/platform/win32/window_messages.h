// What the window system's messages and window words are in the layer's terms: a window
// message becomes a Message record (or none), a virtual key a KeyCode, a WindowStyle the style
// bits of a window, a show command of ours the window system's.
#pragma once
#include <cstdint>

#include "platform/platform_window.h"
#include "platform/win32/win32_internal.h"

/// How a translated message reaches the game's window procedure.
enum class Delivery : uint8_t {
  None,  ///< not one of the game's: the window system's default handling alone
  Post,  ///< queued for the main loop (input, paint, commands, close requests)
  Send,  ///< handed to the procedure at once (placement, sizing, destruction)
};

/// Translates one message of the main window into *out. For WM_SIZING, lParam points to the
/// proposed window rectangle, which out->rect then holds.
Delivery TranslateWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, Message* out);

/// Writes what the procedure left in a Sizing message back into the message's rectangle.
void ReturnSizingRect(const Message& sizing, LPARAM lParam);

/// The key a virtual-key code stands for; Other for every key the game does not tell apart.
KeyCode TranslateVirtualKey(WPARAM virtualKey);

/// The window style bits of a style (without WS_VISIBLE).
DWORD WindowStyleBits(WindowStyle style);

/// The style a window with these style bits has.
WindowStyle WindowStyleOf(DWORD bits);

/// The window system's show command for one of ours (0: the program's default).
int ShowCommandOf(int32_t showCommand);
