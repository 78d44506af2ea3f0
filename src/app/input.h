// The input words and cursor values that the window procedure writes and the per-tick latch
// reads, and the halt word that stops ticking while the window is minimised.
#pragma once
#include <cstdint>

#include "input/input_bits.h"

/// HaltFlags bit: the window is minimised.
inline constexpr uint32_t HaltMinimised = 0x1;

extern uint32_t HaltFlags;      ///< while HaltMinimised is set nothing ticks or draws
extern uint32_t InputHeld;      ///< keys and buttons currently down
extern uint32_t InputLatched;   ///< button bits pressed since the last tick
extern uint32_t InputPrevious;  ///< the combined word of the previous tick
extern uint32_t InputPressed;   ///< bits that became set this tick

extern int32_t CursorClientX, CursorClientY;  ///< cursor in client pixels at the last move
extern float AimX, AimY;                      ///< cursor relative to the client centre, -1..+1
extern int32_t MenuCursorX, MenuCursorY;      ///< cursor in 640 x 480 overlay coordinates

/// Resets every input word and cursor value to its start-up value (InputPrevious all ones).
void ResetInput();

/// The per-tick latch: combines latched and held bits into this tick's word, derives the
/// pressed bits, remembers the word and clears the latch. Returns the combined word.
uint32_t LatchInput();
