// The in-game pause menu and its display-mode list, worked with the mouse.
#pragma once
#include <cstdint>

class CD3DContext;

/// What the menu reads from the tick.
struct MenuInput {
  uint32_t held;       ///< the tick's combined input word
  uint32_t pressed;    ///< the tick's newly pressed bits
  int32_t cursorX;     ///< cursor in 640 x 480 overlay coordinates
  int32_t cursorY;
};

/// What the menu asks of the game when an entry is picked.
struct MenuHost {
  int32_t (*onCommand)(uint32_t command);  ///< a game command (continue, exit)
  bool (*applyDisplayMode)(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);
};

/// Closes every window; 1.
int32_t MenuSystemInit();
/// Closes the menu; 1.
int32_t MenuSystemRelease();
/// Opens the root menu; 0 when it is already open.
int32_t InGameMenuOpen();
/// Closes the root menu and its children; 1.
int32_t InGameMenuClose();
/// One paused tick of the menu: hover, clicks, dragging; 1.
int32_t InGameMenuTick(CD3DContext* context, const MenuInput& input, const MenuHost& host);
/// Draws the open windows.
void InGameMenuDraw(CD3DContext* context);
