// The in-game pause menu, its display-mode list and the field list, worked with the mouse or
// the keys: a pool of window records, each showing one constant menu definition, chained from
// parent to child.
#pragma once
#include <cstdint>

#include "overlay/font2d.h"

class CD3DContext;

/// What the menu reads from the tick.
struct MenuInput {
  uint32_t held;     ///< the tick's combined input word
  uint32_t pressed;  ///< the tick's newly pressed bits
  int32_t cursorX;   ///< cursor in 640 x 480 overlay coordinates
  int32_t cursorY;
};

/// What the menu asks of the game when an entry is picked.
struct MenuHost {
  int32_t (*onCommand)(uint32_t command);  ///< a game command (continue, exit)
  bool (*applyDisplayMode)(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t kind);
  /// A field of the field list (MenuFields) is picked: play on it from now on.
  void (*applyField)(int32_t index);
};

/// The fields the field list shows, one row each (the application fills it in).
struct MenuFieldList {
  const char* const* names;  ///< count names
  int32_t count;             ///< rows
  int32_t current;           ///< the row of the field played on, tinted as the current mode
};
/// The field list's rows.
extern MenuFieldList MenuFields;

/// The input bit of the left mouse button: a click when pressed, a drag while held (the
/// application ties it to its input word).
inline constexpr uint32_t MenuButton = 0x100;
/// Input bits of the menu's keys, newly pressed in MenuInput::pressed (the application ties
/// them to its input word): the hot row up and down, pick it, close the window (the root:
/// continue), and page up, page down, first and last row as the scroll bar scrolls.
inline constexpr uint32_t MenuKeyUp = 0x1000;
inline constexpr uint32_t MenuKeyDown = 0x2000;
inline constexpr uint32_t MenuKeyPick = 0x4000;
inline constexpr uint32_t MenuKeyBack = 0x8000;
inline constexpr uint32_t MenuKeyPageUp = 0x10000;
inline constexpr uint32_t MenuKeyPageDown = 0x20000;
inline constexpr uint32_t MenuKeyHome = 0x40000;
inline constexpr uint32_t MenuKeyEnd = 0x80000;
/// Every menu key.
inline constexpr uint32_t MenuKeys = MenuKeyUp | MenuKeyDown | MenuKeyPick | MenuKeyBack |
                                     MenuKeyPageUp | MenuKeyPageDown | MenuKeyHome | MenuKeyEnd;
/// The input bit of the field-list key, newly pressed in MenuInput::pressed: opens the field
/// list beside the pause menu, or closes it (the application ties it to its input word).
inline constexpr uint32_t MenuKeyFields = 0x100000;
/// Game commands the menu issues (the application ties them to its command numbers).
inline constexpr uint32_t MenuCommandContinue = 40005;
inline constexpr uint32_t MenuCommandExit = 40004;

/// Definition flags.
inline constexpr uint32_t MenuCloseBox = 0x100;   ///< the window has a close box
inline constexpr uint32_t MenuScrollBar = 0x200;  ///< it scrolls when it has 6 rows or more
/// Window flag of an open window (the others are the definition flags above).
inline constexpr uint32_t MenuWindowOpen = 0x1;

/// Parts of a window besides its rows, as bits of MenuWindow::hot.
inline constexpr int32_t MenuPartCloseBox = 0x100;
inline constexpr int32_t MenuPartScrollTrack = 0x200;
inline constexpr int32_t MenuPartScrollThumb = 0x400;

/// What a picked item does; a negative action ends a definition's items.
enum MenuAction : int32_t {
  MenuActionEnd = -1,
  MenuActionContinue = 2,      ///< the continue command
  MenuActionEndGame = 3,       ///< the exit command
  MenuActionDisplayModes = 4,  ///< open the display-mode list as a child
  MenuActionDisplayMode = 5,   ///< one row per display mode; switch to the row's mode
  MenuActionClose = 6,         ///< close the window (its close box)
  MenuActionField = 7,         ///< one row per field of MenuFields; play on the row's field
};

/// Layout of a window, in overlay units.
inline constexpr int32_t MenuRowHeight = 24;    ///< height of the title and of each row
inline constexpr int32_t MenuCharAdvance = 14;  ///< advance of menu text
inline constexpr int32_t MenuScrollRows = 6;    ///< rows shown by a scrolling window
/// Most characters of a formatted display-mode row (a field name is cut to fit).
inline constexpr int32_t MenuRowTextCapacity = 32;

/// One entry of a definition.
struct MenuItem {
  const char* text;  ///< none for a display-mode or field item, whose rows are formatted
  int32_t action;    ///< MenuAction
};

/// What a window shows.
struct MenuDefinition {
  const char* title;      ///< drawn at the window's origin
  uint32_t menuFlags;     ///< MenuCloseBox, MenuScrollBar
  const MenuItem* items;  ///< ends with a negative action
};

/// One window of the pool.
struct MenuWindow {
  uint32_t windowFlags;  ///< MenuWindowOpen, MenuCloseBox, MenuScrollBar (6 rows or more)
  int32_t blinkTicks;    ///< ticks in a row this window was the active one; 0 while inactive
  int32_t hot;           ///< row under the cursor, else an OR of MenuPart* bits, else -1
  int32_t hotItem;       ///< item of the hot row, -1 when hot is not a row
  int32_t hotSub;        ///< offset of the hot row within its item
  int32_t rowCount;      ///< rows
  int32_t visibleRows;   ///< rows shown at once: rowCount, or MenuScrollRows when scrolling
  const MenuDefinition* definition;  ///< what the window shows
  const MenuItem* items;             ///< the definition's items
  MenuWindow* child;                 ///< window opened from this one, or none
  int32_t x, y;                      ///< origin: the title is drawn here
  int32_t width, height;             ///< size of the content area
  int32_t scroll;                    ///< first visible row
  int32_t dragAnchor;        ///< -1, or while the thumb is dragged: cursor y minus thumb top
  int32_t keyRow;            ///< row the keys made hot, -1 while the cursor decides
  bool cursorSeen;           ///< the cursor below was seen by an active tick
  int32_t cursorX, cursorY;  ///< cursor at the last active tick: moving it hands back to it
};

/// Windows in the pool; record 0 is the root, the others are taken for children.
inline constexpr int32_t MenuWindowCapacity = 8;
/// The pool.
extern MenuWindow MenuWindows[MenuWindowCapacity];
/// The root's definition: continue, end game, display mode.
extern const MenuDefinition PauseMenu;
/// The display-mode list: one row per mode, a close box and a scroll bar.
extern const MenuDefinition DisplayModeMenu;
/// The field list: one row per field of MenuFields, a close box and a scroll bar.
extern const MenuDefinition FieldMenu;

/// Closes every window; 1.
int32_t MenuSystemInit();
/// Closes the menu; 1.
int32_t MenuSystemRelease();
/// Opens the root menu; 0 when it is already open.
int32_t InGameMenuOpen();
/// Closes the root menu and its children; 1.
int32_t InGameMenuClose();
/// One paused tick of the menu: hover, clicks, dragging, the field-list key; 1.
int32_t InGameMenuTick(CD3DContext* context, const MenuInput& input, const MenuHost& host);
/// Draws the open windows.
void InGameMenuDraw(CD3DContext* context);
/// Fills out with the open windows from the root along the child chain, at most capacity;
/// their number (0 when the menu is closed).
int32_t InGameMenuChain(const MenuWindow** out, int32_t capacity);

/// Opens window at (x, y) showing definition and lays it out (context none: no display
/// modes); 1.
int32_t MenuOpen(CD3DContext* context, MenuWindow* window, int32_t x, int32_t y,
                 const MenuDefinition* definition);
/// Closes the window and its child chain; 1.
int32_t MenuClose(MenuWindow* window);
/// The first closed record after the root, or none.
MenuWindow* MenuAllocWindow();
/// The item covering row, with the row's offset within it in sub; -1 when none.
int32_t MenuRowToItem(CD3DContext* context, const MenuWindow& window, int32_t row, int32_t* sub);
/// The row's text (a display-mode or field row is formatted into a buffer shared by all rows,
/// valid until the next one), its bounds when asked (empty height outside the visible rows),
/// and in bit 0 of rowFlags whether it is the current mode or field; none when no item covers
/// the row.
const char* MenuRowText(CD3DContext* context, const MenuWindow& window, int32_t row,
                        Bounds2D* bounds, uint32_t* rowFlags);
/// The bounds of the close box or the scroll track; for the thumb, narrows the track bounds
/// passed in to the thumb.
void MenuPartBounds(const MenuWindow& window, int32_t part, Bounds2D* bounds);
/// The menu keys of one tick on a window: moves its key row and scroll; the picked action
/// (a pick, or closing: MenuActionClose for a child, MenuActionContinue for the root) or -1.
int32_t MenuKeysUpdate(CD3DContext* context, MenuWindow* window, uint32_t pressed);
/// One tick of a window: blink, hover, keys, click and drag when active; the picked action
/// or -1. Moving the cursor hands the hot row back to it from the keys.
int32_t MenuUpdate(CD3DContext* context, MenuWindow* window, bool active, const MenuInput& input);
/// Carries out a picked action (sub: the row's offset within its item) through host; 0.
int32_t MenuDoAction(CD3DContext* context, MenuWindow* window, int32_t action, int32_t sub,
                     const MenuHost& host);
/// Draws one window: box, tints, close box, scroll bar, title and rows.
void MenuDraw(const MenuWindow& window, CD3DContext* context);
/// Draws the close box (MenuPartCloseBox) or the scroll bar (MenuPartScrollTrack) in bounds.
void MenuDrawPart(const MenuWindow& window, CD3DContext* context, int32_t part,
                  const Bounds2D& bounds);
