// The program's entry and its one loop: start-up in a fixed order, the message pass, batches
// of at most five fixed ticks with the input latch, one frame after each batch, shutdown.
#pragma once
#include <cstdint>

#include "app/statics.h"

/// Most ticks run in one batch; the rest of a backlog is dropped.
inline constexpr int32_t MaxTicksPerBatch = 5;

/// Start-up steps 1 to 12. False on failure, after the shutdown path; the failure is noted
/// (see LastFailure) so that the caller can name it.
bool AppStart();

/// What one pass of the loop did.
enum class PassResult { Continue, Exit };

/// One pass of the main loop. On Exit, *exitCode holds the program's exit status.
PassResult AppLoopPass(int32_t* exitCode);

/// Frames the loop has drawn since start-up.
int64_t AppFrameCount();

/// Forgets a frame still due from earlier passes (start-up does this).
void AppResetLoop();

/// When a pass finds nothing to do (no message, no tick due, no frame due) the loop waits for
/// the next message or the next tick instead of polling; false turns the wait off.
void AppSetIdleWait(bool wait);

/// Start-up, then passes until the program ends, with the recording or replay opened before
/// (recorder.h, replay.h) started and finished around the passes; started (when given) runs
/// once start-up has succeeded, before the recording starts. The exit status: 0 for a normal
/// end, 1 when start-up failed or the recording could not be written (one line on standard
/// error names what failed).
int32_t AppMain(int32_t showCommand, void (*started)() = nullptr);

/// AppMain's start, for a host that runs the passes itself (the browser's frame callback):
/// start-up (on failure one line on standard error names it, and false), started, then the
/// recording or replay started.
bool AppBegin(void (*started)());

/// AppMain's end, once the passes have ended: the recording finished. The exit status of a
/// program whose passes ended normally: 0, or 1 when the recording could not be written.
int32_t AppEnd();

/// Game, sound and graphics shutdown in that order; harmless when repeated.
void AppShutdown();

/// Draws one frame (the frame steps of the loop: profiler buffers, render, present).
void AppDrawFrame();

/// Runs one tick as the loop does: a replayed recording's events for it, profiler start, input
/// latch, the game's tick, profiler mark. The game's result: 0, or -1 when it has ended (or a
/// replayed recording ended it before the tick).
int32_t AppRunTick();

/// Ticks completed since start-up: the number of the next tick.
int64_t AppTicksRun();

/// Called after every completed tick with its number (none: nothing is called); for tools and
/// tests that follow a game tick by tick.
void AppSetTickObserver(void (*observer)(int64_t tick));
