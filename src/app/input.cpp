// The input words, the cursor values and the per-tick latch.
#include "app/input.h"

#include "input/input_bits.h"
#include "overlay/menu.h"
#include "physics/physics_tick.h"

// The layers below read the left button's bit under their own names.
static_assert(LaunchButton == InputLeftButton);
static_assert(MenuButton == InputLeftButton);
static_assert(MenuKeyUp == InputMenuUp && MenuKeyDown == InputMenuDown &&
              MenuKeyPick == InputMenuPick && MenuKeyBack == InputMenuBack &&
              MenuKeyPageUp == InputMenuPageUp && MenuKeyPageDown == InputMenuPageDown &&
              MenuKeyHome == InputMenuHome && MenuKeyEnd == InputMenuEnd);
static_assert(MenuKeyFields == InputFieldList);

uint32_t HaltFlags = 0;
uint32_t InputHeld = 0;
uint32_t InputLatched = 0;
uint32_t InputPrevious = 0xFFFFFFFFu;
uint32_t InputPressed = 0;
int32_t CursorClientX = 0, CursorClientY = 0;
float AimX = 0, AimY = 0;
int32_t MenuCursorX = 0, MenuCursorY = 0;

void ResetInput() {
  InputPressed = 0;
  InputLatched = 0;
  InputHeld = 0;
  InputPrevious = 0xFFFFFFFFu;
  CursorClientX = 0;
  CursorClientY = 0;
  AimX = 0;
  AimY = 0;
  MenuCursorX = 0;
  MenuCursorY = 0;
}

uint32_t LatchInput() {
  uint32_t combined = InputLatched | InputHeld;
  // A menu key counts as pressed in every tick it went down in (again as it repeats), even
  // the tick right after another press.
  constexpr uint32_t MenuKeyBits = InputMenuUp | InputMenuDown | InputMenuPick | InputMenuBack |
                                   InputMenuPageUp | InputMenuPageDown | InputMenuHome |
                                   InputMenuEnd | InputFieldList;
  InputPressed = (combined & ~InputPrevious & ~MenuKeyBits) | (InputLatched & MenuKeyBits);
  InputPrevious = combined;
  InputLatched = 0;
  return combined;
}
