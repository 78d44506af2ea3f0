// Recording a game as it is played: every message that reaches the window procedure from
// outside, stamped with the tick it precedes, written as a kulo01-sim script after a header
// that describes the machine (desktop, display modes, client size), so that the runner replays
// the game exactly and `kulo01 --replay` plays it again in the window.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform_window.h"

class CD3DContext;

/// Creates (or empties) the recording file at path. False with a one-line reason in *error.
bool RecorderOpen(const char* path, std::string* error);

/// True while a recording is open.
bool Recording();

/// The game has started in context, before its tick 0: writes the header lines (the desktop,
/// the context's display modes and client size). Messages are recorded from now on (those of
/// the start-up itself are the game's own).
void RecorderStart(const CD3DContext& context);

/// A message at the window procedure's entry. It is recorded, stamped with the tick it
/// precedes, unless the game's own window calls
/// caused it (it arrives while a tick runs, or while an earlier recorded message is being
/// handled) or it has no script line. True when it was recorded: RecorderHandled must follow
/// once the procedure has handled it.
bool RecorderMessage(const Message& message);
void RecorderHandled();

/// The game switched to the field name (hash: its archive's) before the tick that messages now
/// precede: an event line says so, for a replay to switch there too.
void RecorderFieldSwitch(const char* name, uint64_t hash);

/// Before tick number tick runs: what is buffered goes to the file when a second has passed
/// since the last time, so that a game that ends by a crash leaves its recording up to the last
/// second. Messages from now until RecorderTickEnded are the tick's own and go unrecorded.
void RecorderTick(int64_t tick);

/// The tick has ended; next is the number of the tick that messages from now on precede (the
/// same tick again when it ended the game).
void RecorderTickEnded(int64_t next);

/// The game has ended before tick endTick: writes the end line and closes the file. True when
/// no recording is open or every write succeeded; false with a one-line reason otherwise.
bool RecorderFinish(int64_t endTick, std::string* error);
