// The runner's game: the machine a script describes, its start-up on the headless backend and
// one tick of a scripted run, as kulo01-sim does them (its benchmark runs the same steps).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/sim/sim_options.h"
#include "app/sim/sim_script.h"
#include "platform/platform_display.h"

/// What the script's header says of the machine, with the command line's word first.
struct SimMachine {
  int32_t desktopWidth = 1920, desktopHeight = 1080;  ///< the headless desktop
  std::vector<SurfaceDesc> modes;  ///< the display-mode list; empty: the headless default
  int32_t clientWidth = 0, clientHeight = 0;  ///< the client area after start-up; 0: the game's
  int64_t endTick = -1;                       ///< the script's end line, -1 when none
};

/// The machine of the options and the script's header lines.
SimMachine SimMachineOf(const SimOptions& options, const std::vector<ScriptEvent>& events);

/// A fresh headless platform for machine: its desktop and display modes. A graphics mirror is
/// installed after this and before SimStartGame.
void SimPrepareMachine(const SimMachine& machine);

/// Starts the game, reading the data folder set before, and gives the window the machine's
/// client area. False when start-up failed (LastFailure says why).
bool SimStartGame(const SimMachine& machine);

/// One tick: the clock moves on by a tick period and finds the tick due as the main loop does,
/// the events of this tick (from events[*next] on) reach the window procedure, the tick runs
/// and the sound system applies its voices. False when the game ended instead (its window was
/// closed, it reported its end, or the script's end line came).
bool SimRunTick(const std::vector<ScriptEvent>& events, size_t* next, int64_t tick);
