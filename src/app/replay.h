// Playing a recorded game back in the game's own window: the recording's events reach the
// window procedure before the ticks they were stamped with, and the live mouse and keys are
// ignored (the window can still be closed). Also the client-area changes that replays and the
// headless runner make.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform_window.h"

/// Loads the recording (a kulo01-sim script) at path. False with a one-line reason in *error:
/// "script line N: ..." for a bad line. A recording cut off in its last line plays to its
/// last whole event, and one line on standard error says so.
bool ReplayOpen(const char* path, std::string* error);

/// True while a loaded recording plays.
bool Replaying();

/// Forgets the recording: nothing plays any more.
void ReplayStop();

/// The game has started: the window takes the recorded client size. When the desktop or the
/// display modes differ from the recording's, says once on standard error that the replay may
/// differ from the game.
void ReplayStart();

/// Before tick: the recorded events of the tick reach the window procedure in their order.
/// False when the game ends before the tick: the recording closed the window or ended.
bool ReplayBeforeTick(int64_t tick);

/// True for live input (mouse moves, buttons, keys, commands) that the window procedure ignores
/// while a recording plays.
bool ReplayIgnores(const Message& message);

/// Gives the window a client area of width x height: resized when it has another size. True
/// when the size changed (the window procedure got Size then).
bool SetClientArea(PlatformWindow* window, int32_t width, int32_t height);

/// A recorded client-size change: the window takes the size, and when it had it already, the
/// window procedure gets the Size message all the same, as it did in the recorded game.
void DeliverClientSize(PlatformWindow* window, int32_t width, int32_t height);
