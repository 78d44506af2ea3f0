// The headless runner's run figures, for soak runs: resident memory when the game has
// started, after its first minute (once the fixed tables and logs that fill up during play
// have been touched) and before it shuts down, and the most balls, particles and voices in
// use at once.
#pragma once
#include <cstdint>
#include <cstdio>

/// The figures of one run.
struct RunFigures {
  int64_t residentStartKb;   ///< resident memory right after start-up
  int64_t residentMinuteKb;  ///< resident memory after the first 3600 ticks (or the last)
  int64_t residentEndKb;     ///< resident memory after the last tick
  int32_t mostBalls;         ///< active balls, at most BallCapacity
  int32_t mostParticles;     ///< live particles, at most ParticleCapacity
  int32_t mostVoices;        ///< voices in use (masters and duplicates), at most VoiceCapacity
  int64_t ticks;             ///< ticks run
};

/// The process's resident memory in KiB (0 when it cannot be read).
int64_t ResidentKb();

/// Takes in the state after one tick.
void NoteTickFigures(RunFigures* figures);

/// Writes the figures as one JSON line, with the capacities they are bounded by.
void WriteRunFigures(std::FILE* out, const RunFigures& figures);
