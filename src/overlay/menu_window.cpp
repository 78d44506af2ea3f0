// The menu window mechanism: opening and laying out a window, its rows and parts, and one
// tick of hover, keys, click and thumb dragging, with the actions a pick carries out.
#include <cstdio>
#include <cstring>

#include "graphics/d3d_context.h"
#include "overlay/menu.h"

namespace {

// The text of the last formatted display-mode row.
char RowTextBuffer[MenuRowTextCapacity];

constexpr int32_t RowTextIndent = 20;  // row text right of the window's x
// Counted from the window's x like RowTextIndent, so a row's box ends 8 units beyond its last
// character.
constexpr int32_t RowRightPad = 28;    // row bounds' right edge beyond the text's width
constexpr int32_t TitleWidthPad = 20;  // width beyond the title's characters
constexpr int32_t RowWidthPad = 14;    // width beyond a row's right edge
constexpr int32_t CloseBoxWidthPad = 20;

// Without a context there are no modes, so a display-mode item then covers no rows.
int32_t ModeCountOf(CD3DContext* context) { return context ? context->ModeCount() : 0; }

/// The rows an item covers: a row per display mode or field, else one.
int32_t ItemSpan(CD3DContext* context, int32_t action) {
  if (action == MenuActionDisplayMode) return ModeCountOf(context);
  if (action == MenuActionField) return MenuFields.names ? MenuFields.count : 0;
  return 1;
}

// Right and bottom edges are outside, so a point on the border of two stacked rows belongs to the
// lower one, and an empty box contains nothing.
bool Contains(const Bounds2D& b, int32_t x, int32_t y) {
  return b.left <= x && x < b.right && b.top <= y && y < b.bottom;
}

int32_t TextLength(const char* text) { return static_cast<int32_t>(std::strlen(text)); }

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

/// Scrolls a window so that its key row is in view.
void ScrollToKeyRow(MenuWindow& w) {
  // With 5 visible rows, scroll 0 and key row 7, the second test gives scroll 3, which shows rows
  // 3 to 7.
  if (w.keyRow < w.scroll) w.scroll = w.keyRow;
  if (w.keyRow >= w.scroll + w.visibleRows) w.scroll = w.keyRow - w.visibleRows + 1;
  w.scroll = Clamp(w.scroll, 0, w.rowCount - w.visibleRows);
}

}  // namespace

// Item i is taken to start at row i, and the first item whose span reaches the row wins. With a
// single-row item 0 and three modes in item 1, row 3 gives item 1 and sub 2. An item of several
// rows therefore has to come last, or it claims the rows of the items after it. On failure sub is
// left unchanged.
int32_t MenuRowToItem(CD3DContext* context, const MenuWindow& window, int32_t row, int32_t* sub) {
  for (int32_t i = 0; i < window.rowCount; ++i) {
    int32_t action = window.items[i].action;
    // A negative action ends the item array; nothing behind it is read.
    if (action < 0) break;
    int32_t span = ItemSpan(context, action);
    if (row >= i && row - i < span) {
      *sub = row - i;
      return i;
    }
  }
  return -1;
}

int32_t MenuOpen(CD3DContext* context, MenuWindow* window, int32_t x, int32_t y,
                 const MenuDefinition* definition) {
  MenuWindow& w = *window;
  // The definition's scroll-bar flag is only a request: it is masked out here and set again below
  // once the row count is known.
  w.windowFlags = (definition->menuFlags & ~MenuScrollBar) | MenuWindowOpen;
  w.definition = definition;
  w.items = definition->items;
  w.scroll = 0;
  // Count the rows: probe each row with the count just large enough to reach it.
  int32_t sub = 0;
  // An item covering row r has an index of at most r, so a count of r + 1 is enough for the
  // lookup. Two single-row items and the end mark give hits for rows 0 and 1, a miss for row 2,
  // and a count of 2.
  for (int32_t r = 0;; ++r) {
    w.rowCount = r + 1;
    if (MenuRowToItem(context, w, r, &sub) < 0) {
      w.rowCount = r;
      break;
    }
  }
  w.child = nullptr;
  w.x = x;
  w.y = y;
  w.visibleRows = w.rowCount;
  // At exactly MenuScrollRows rows the bar appears although everything fits; the scroll range is
  // then 0 to 0.
  if ((definition->menuFlags & MenuScrollBar) && w.rowCount >= MenuScrollRows) {
    w.visibleRows = MenuScrollRows;
    w.windowFlags |= MenuScrollBar;
  }
  // The extra row is the title line, which is why row boxes start one MenuRowHeight below y.
  w.height = (w.visibleRows + 1) * MenuRowHeight;
  w.width = TextLength(definition->title) * MenuCharAdvance + TitleWidthPad;
  for (int32_t r = 0; r < w.rowCount; ++r) {
    Bounds2D bounds;
    // Rows outside the view still get left and right edges, so the width also fits text that
    // appears only after scrolling. Position, scroll and visible rows must be set before this
    // call.
    if (!MenuRowText(context, w, r, &bounds, nullptr)) continue;
    int32_t candidate = bounds.right - x + RowWidthPad;
    if (w.windowFlags & MenuCloseBox) candidate += CloseBoxWidthPad;
    if (candidate > w.width) w.width = candidate;
  }
  w.hot = 0;
  w.scroll = 0;
  // -1 means that no thumb drag is under way; in keyRow it means that the cursor, not the keys,
  // decides the hot row.
  w.dragAnchor = -1;
  w.blinkTicks = 0;
  w.keyRow = -1;
  // Keeps the first active tick from comparing the cursor with a position left by the slot's
  // earlier use.
  w.cursorSeen = false;
  return 1;
}

// Closes the chain of children first. Zero flags are what mark a slot as free for MenuAllocWindow.
int32_t MenuClose(MenuWindow* window) {
  if (window->child) MenuClose(window->child);
  window->windowFlags = 0;
  return 1;
}

// Slot 0 is never handed out; MenuKeysUpdate treats it as the root window. The slot found is not
// reserved until MenuOpen sets its flags, so open it before asking for another.
MenuWindow* MenuAllocWindow() {
  for (int32_t i = 1; i < MenuWindowCapacity; ++i) {
    if (MenuWindows[i].windowFlags == 0) return &MenuWindows[i];
  }
  return nullptr;
}

// Returns null when the row has no item, mode or text, and then leaves bounds untouched. Mode and
// field rows share one buffer, so their text lasts only until the next such row is formatted. Bit
// 0 of rowFlags marks the current mode or field.
const char* MenuRowText(CD3DContext* context, const MenuWindow& window, int32_t row,
                        Bounds2D* bounds, uint32_t* rowFlags) {
  if (rowFlags) *rowFlags = 0;
  int32_t sub = 0;
  int32_t i = MenuRowToItem(context, window, row, &sub);
  if (i < 0) return nullptr;
  const char* text = window.items[i].text;
  if (window.items[i].action == MenuActionDisplayMode) {
    const DisplayMode* mode = context ? context->GetMode(sub) : nullptr;
    if (!mode) return nullptr;
    if (rowFlags && context->IsCurrentMode(*mode)) *rowFlags |= 1u;
    if (mode->Kind == WindowKindWindowed) {
      std::snprintf(RowTextBuffer, sizeof RowTextBuffer, "%dx%d:Win", int{mode->Width},
                    int{mode->Height});
    } else {
      std::snprintf(RowTextBuffer, sizeof RowTextBuffer, "%dx%d:%d", int{mode->Width},
                    int{mode->Height}, int{mode->BitsPerPixel});
    }
    text = RowTextBuffer;
  } else if (window.items[i].action == MenuActionField) {
    if (rowFlags && sub == MenuFields.current) *rowFlags |= 1u;
    std::snprintf(RowTextBuffer, sizeof RowTextBuffer, "%s", MenuFields.names[sub]);
    text = RowTextBuffer;
  }
  if (bounds && text) {
    int32_t v = row - window.scroll;
    int32_t first = window.y + MenuRowHeight;
    // A row scrolled out of view collapses to zero height at the nearer edge of the list, and
    // MenuUpdate skips it by that.
    if (v < 0) {
      bounds->top = bounds->bottom = first;
    } else if (v >= window.visibleRows) {
      bounds->top = bounds->bottom = first + MenuRowHeight * window.visibleRows;
    } else {
      bounds->top = first + MenuRowHeight * v;
      bounds->bottom = bounds->top + MenuRowHeight;
    }
    bounds->left = window.x + RowTextIndent;
    bounds->right = window.x + RowRightPad + MenuCharAdvance * TextLength(text);
  }
  return text;
}

// For the thumb, bounds is input as well as output: it must hold the track on entry and is
// narrowed in place. With no rows it stays the whole track.
void MenuPartBounds(const MenuWindow& window, int32_t part, Bounds2D* bounds) {
  int32_t right = window.x + window.width;
  if (part == MenuPartCloseBox) {
    *bounds = Bounds2D{right - 18, window.y + 4, right - 2, window.y + 20};
  } else if (part == MenuPartScrollTrack) {
    *bounds = Bounds2D{right - 20, window.y + 34, right, window.y + window.height - 10};
  } else if (part == MenuPartScrollThumb && window.rowCount > 0) {
    // The visible rows' share of the track.
    float e = static_cast<float>(static_cast<double>(window.scroll) / window.rowCount);
    float f = static_cast<float>(static_cast<double>(window.scroll + window.visibleRows) /
                                 window.rowCount);
    // Both track ends are saved before top is overwritten. For a track from 100 to 200, 40 rows,
    // 10 visible and scroll 20, e is 0.5 and f is 0.75, so the thumb spans 150 to 175.
    double t = bounds->top, b = bounds->bottom;
    bounds->top = static_cast<int32_t>((1.0 - e) * t + e * b);
    bounds->bottom = static_cast<int32_t>((1.0 - f) * t + f * b);
  }
}

// Moves the key row and returns the action of a pick or of the back key, else -1. When several
// keys arrive together, back wins outright and later tests override earlier ones, so End beats
// Home.
int32_t MenuKeysUpdate(CD3DContext* context, MenuWindow* window, uint32_t pressed) {
  MenuWindow& w = *window;
  if ((pressed & MenuKeys) == 0 || w.rowCount <= 0) return -1;
  if (pressed & MenuKeyBack) return &w == &MenuWindows[0] ? MenuActionContinue : MenuActionClose;
  // The keys start from the row the cursor made hot, if any.
  int32_t from = w.keyRow >= 0 ? w.keyRow : (w.hot >= 0 && w.hot < w.rowCount ? w.hot : -1);
  const int32_t last = w.rowCount - 1;
  const int32_t page = w.visibleRows > 0 ? w.visibleRows : 1;
  int32_t row = from;
  if (pressed & MenuKeyUp) row = from < 0 ? last : from - 1;
  if (pressed & MenuKeyDown) row = from < 0 ? 0 : from + 1;
  if (pressed & (MenuKeyPageUp | MenuKeyPageDown)) {
    // A page as the scroll bar moves it: the view and the hot row move together.
    const int32_t step = (pressed & MenuKeyPageUp) ? -page : page;
    // With 30 rows, 10 visible, scroll 0 and row 3 hot, page down gives scroll 10 and row 13.
    w.scroll = Clamp(w.scroll + step, 0, w.rowCount - w.visibleRows);
    row = from < 0 ? w.scroll : from + step;
  }
  if (pressed & MenuKeyHome) row = 0;
  if (pressed & MenuKeyEnd) row = last;
  // The second condition lets the keys take over a row the cursor made hot even if it does not
  // move, so keyRow lies in 0 to last when the pick below reads it.
  if (row != from || w.keyRow < 0) {
    w.keyRow = Clamp(row < 0 && from < 0 ? 0 : row, 0, last);
    ScrollToKeyRow(w);
  }
  if (pressed & MenuKeyPick) {
    if (from < 0) return -1;  // nothing was hot: the first row is now, and nothing is picked
    int32_t sub = 0;
    int32_t item = MenuRowToItem(context, w, w.keyRow, &sub);
    return item >= 0 ? w.items[item].action : -1;
  }
  return -1;
}

// Returns the chosen action without carrying it out, or -1; hotItem and hotSub tell which row it
// came from.
int32_t MenuUpdate(CD3DContext* context, MenuWindow* window, bool active, const MenuInput& input) {
  MenuWindow& w = *window;
  if (!(w.windowFlags & MenuWindowOpen)) return -1;
  w.blinkTicks += 1;
  // The stored cursor position is not refreshed while inactive, so movement in that time counts as
  // movement on the next active tick.
  if (!active) {
    w.blinkTicks = 0;
    return -1;
  }
  // Moving the cursor or clicking hands the hot row back to the cursor.
  if (w.cursorSeen && (input.cursorX != w.cursorX || input.cursorY != w.cursorY)) w.keyRow = -1;
  if (input.pressed & MenuButton) w.keyRow = -1;
  w.cursorSeen = true;
  w.cursorX = input.cursorX;
  w.cursorY = input.cursorY;
  // Must run before hot is cleared, because the keys start from the row that was hot on the
  // previous tick.
  const int32_t keyAction = MenuKeysUpdate(context, window, input.pressed);
  w.hot = -1;
  for (int32_t r = 0; r < w.rowCount; ++r) {
    Bounds2D b;
    if (!MenuRowText(context, w, r, &b, nullptr) || b.bottom <= b.top) continue;
    if (Contains(b, input.cursorX, input.cursorY)) w.hot = r;
  }
  Bounds2D track{};
  bool scrolls = (w.windowFlags & MenuScrollBar) != 0;
  if (scrolls) MenuPartBounds(w, MenuPartScrollTrack, &track);
  // Rows take precedence over parts. Parts are bits, and a cursor on the thumb sets the track bit
  // too. Since hot holds either a row or these bits, told apart by rowCount, part values must not
  // fall below the row count.
  if (w.hot < 0) {
    int32_t parts = 0;
    if (w.windowFlags & MenuCloseBox) {
      Bounds2D close;
      MenuPartBounds(w, MenuPartCloseBox, &close);
      if (Contains(close, input.cursorX, input.cursorY)) parts |= MenuPartCloseBox;
    }
    if (scrolls) {
      if (Contains(track, input.cursorX, input.cursorY)) parts |= MenuPartScrollTrack;
      Bounds2D thumb = track;
      MenuPartBounds(w, MenuPartScrollThumb, &thumb);
      if (Contains(thumb, input.cursorX, input.cursorY)) parts |= MenuPartScrollThumb;
    }
    if (parts != 0) w.hot = parts;
  }
  if (w.keyRow >= 0) w.hot = w.keyRow;
  w.hotItem = MenuRowToItem(context, w, w.hot, &w.hotSub);
  // Returned only now so that hotItem and hotSub already describe the row picked by key.
  if (keyAction >= 0) return keyAction;
  if (input.pressed & MenuButton) {
    if (w.hot >= 0 && w.hot < w.rowCount) {
      return w.hotItem >= 0 ? w.items[w.hotItem].action : -1;
    }
    if (w.hot >= 0 && (w.hot & MenuPartCloseBox)) return MenuActionClose;
    if (w.hot >= 0 && (w.hot & MenuPartScrollThumb)) {
      Bounds2D thumb = track;
      MenuPartBounds(w, MenuPartScrollThumb, &thumb);
      // Remembers where on the thumb it was gripped, so the thumb does not jump to the cursor.
      w.dragAnchor = input.cursorY - thumb.top;
    }
  }
  if (input.held & MenuButton) {
    if (w.dragAnchor >= 0 && track.bottom > track.top) {
      // Inverts the thumb calculation: for a track from 100 to 200, 40 rows, anchor 5 and cursor
      // at 155, along is 0.5 and scroll becomes 20. The cursor may leave the thumb while the
      // button is held.
      double along = static_cast<double>(input.cursorY - w.dragAnchor - track.top) /
                     (track.bottom - track.top);
      w.scroll = static_cast<int32_t>(along * w.rowCount);
      if (w.scroll < 0) w.scroll = 0;
      if (w.scroll > w.rowCount - w.visibleRows) w.scroll = w.rowCount - w.visibleRows;
    }
  } else {
    w.dragAnchor = -1;
  }
  return -1;
}

// Here sub is the mode or field index within its item; other actions ignore it. Host callbacks may
// be null, and unknown actions do nothing.
int32_t MenuDoAction(CD3DContext* context, MenuWindow* window, int32_t action, int32_t sub,
                     const MenuHost& host) {
  switch (action) {
    case MenuActionContinue:
      if (host.onCommand) host.onCommand(MenuCommandContinue);
      break;
    case MenuActionEndGame:
      if (host.onCommand) host.onCommand(MenuCommandExit);
      break;
    case MenuActionDisplayModes: {
      // The child's top edge lines up with the clicked row.
      MenuWindow* list = MenuAllocWindow();
      if (list) {
        MenuOpen(context, list, window->x + 28, window->y + (window->hot + 1) * MenuRowHeight,
                 &DisplayModeMenu);
        // This link makes closing the parent close the list as well.
        window->child = list;
      }
      break;
    }
    case MenuActionDisplayMode: {
      const DisplayMode* mode = context ? context->GetMode(sub) : nullptr;
      if (mode && host.applyDisplayMode) {
        host.applyDisplayMode(mode->Width, mode->Height, mode->BitsPerPixel, mode->Kind);
      }
      break;
    }
    case MenuActionField:
      if (host.applyField && sub >= 0 && sub < MenuFields.count) host.applyField(sub);
      break;
    case MenuActionClose:
      MenuClose(window);
      break;
    default:
      break;
  }
  return 0;
}
