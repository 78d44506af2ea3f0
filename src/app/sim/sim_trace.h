// The headless runner's trace: the game's state after each tick as one JSON object a line.
#pragma once
#include <cstdint>
#include <cstdio>

#include "app/sim/trace_text.h"

/// Where trace lines go, with the line being built.
struct TraceWriter {
  std::FILE* out;  ///< an open file or standard output
  TraceLine line;  ///< reused for every line
};

/// Writes the state after tick: run state, eye, launcher up axis, active balls, live
/// particles, the tick's sounds and the open menu windows. False when the write failed (errno
/// tells why).
bool WriteTickLine(TraceWriter* writer, int64_t tick);

/// Writes the last line of a run whose game ended before or in tick. False when the write
/// failed.
bool WriteEndedLine(TraceWriter* writer, int64_t tick);
