// The runner's game: its start-up on the headless backend and one tick of a scripted run, as
// kulo01-sim does them (its benchmark runs the same steps).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/sim/sim_script.h"

/// Starts the game on a fresh headless platform with the given desktop size, reading the
/// data folder set before. False when start-up failed (LastFailure says why).
bool SimStartGame(int32_t desktopWidth, int32_t desktopHeight);

/// One tick: the events of this tick (from events[*next] on) reach the window procedure, the
/// tick runs, the sound system applies its voices and the clock moves on by a tick. False
/// when the game ended instead (its window was closed or it reported its end).
bool SimRunTick(const std::vector<ScriptEvent>& events, size_t* next, int64_t tick);
