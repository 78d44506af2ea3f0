// The in-game menu: the window pool, the pause menu, display-mode list and field list
// definitions, and the per-tick and per-frame walk along the chain of open windows.
#include "overlay/menu.h"

MenuWindow MenuWindows[MenuWindowCapacity];
MenuFieldList MenuFields = {nullptr, 0, -1};

namespace {

constexpr MenuItem PauseItems[] = {
    {"Continue", MenuActionContinue},
    {"End game", MenuActionEndGame},
    {"Display mode", MenuActionDisplayModes},
    {nullptr, MenuActionEnd},
};

// The list ends at the MenuActionEnd row, not at a null label: the first row here has none and is
// still an entry.
constexpr MenuItem DisplayModeItems[] = {
    {nullptr, MenuActionDisplayMode},
    {nullptr, MenuActionEnd},
};

constexpr MenuItem FieldItems[] = {
    {nullptr, MenuActionField},
    {nullptr, MenuActionEnd},
};

constexpr int32_t RootX = 32;
constexpr int32_t RootY = 8;
/// The field list stands this far right of the pause menu's box, at its top.
constexpr int32_t FieldListGap = 40;

MenuWindow& Root() { return MenuWindows[0]; }

// Accepts null, so the walks below can step to a missing child and stop there.
bool IsOpen(const MenuWindow* w) { return w && (w->windowFlags & MenuWindowOpen); }

/// The field-list key: closes the field list when it is open, else opens it as the root's
/// child in place of any other list.
void ToggleFieldList(CD3DContext* context) {
  MenuWindow& root = Root();
  if (!IsOpen(&root)) return;
  MenuWindow* child = IsOpen(root.child) ? root.child : nullptr;
  const bool wasOpen = child && child->definition == &FieldMenu;
  if (child) MenuClose(child);
  root.child = nullptr;
  if (wasOpen) return;
  MenuWindow* list = MenuAllocWindow();
  if (!list) return;
  MenuOpen(context, list, root.x + root.width + FieldListGap, root.y, &FieldMenu);
  root.child = list;
}

}  // namespace

const MenuDefinition PauseMenu = {"Pause", 0, PauseItems};
const MenuDefinition DisplayModeMenu = {"Display mode", MenuCloseBox | MenuScrollBar,
                                        DisplayModeItems};
const MenuDefinition FieldMenu = {"Field", MenuCloseBox | MenuScrollBar, FieldItems};

int32_t MenuSystemInit() {
  for (MenuWindow& w : MenuWindows) {
    // The full reset has to come first, as it would wipe the -1 marks.
    w = MenuWindow{};
    w.hot = -1;
    w.hotItem = -1;
    w.dragAnchor = -1;
  }
  return 1;
}

int32_t MenuSystemRelease() {
  InGameMenuClose();
  return 1;
}

int32_t InGameMenuOpen() {
  if (IsOpen(&Root())) return 0;
  return MenuOpen(nullptr, &Root(), RootX, RootY, &PauseMenu);
}

int32_t InGameMenuClose() {
  if (IsOpen(&Root())) MenuClose(&Root());
  return 1;
}

int32_t InGameMenuTick(CD3DContext* context, const MenuInput& input, const MenuHost& host) {
  if (input.pressed & MenuKeyFields) ToggleFieldList(context);
  // Only the deepest open window reacts; its ancestors keep their last hot row.
  MenuWindow* active = &Root();
  for (int32_t depth = 1; depth < MenuWindowCapacity && IsOpen(active) && active->child; ++depth) {
    if (!IsOpen(active->child)) {
      active->child = nullptr;
      break;
    }
    MenuUpdate(context, active, false, input);
    active = active->child;
  }
  int32_t action = MenuUpdate(context, active, true, input);
  if (action >= 0) MenuDoAction(context, active, action, active->hotSub, host);
  return 1;
}

void InGameMenuDraw(CD3DContext* context) {
  const MenuWindow* w = &Root();
  // Root first, so each child is painted over its parent. The depth limit ends the walk even if
  // the links form a loop.
  for (int32_t depth = 0; depth < MenuWindowCapacity && IsOpen(w); ++depth, w = w->child) {
    MenuDraw(*w, context);
  }
}

int32_t InGameMenuChain(const MenuWindow** out, int32_t capacity) {
  int32_t count = 0;
  // Entries run from the root towards the deepest open window; a capacity of 0 writes nothing.
  for (const MenuWindow* w = &Root(); IsOpen(w) && count < capacity; w = w->child) {
    out[count++] = w;
  }
  return count;
}
