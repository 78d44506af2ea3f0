// The headless runner's run figures.
#include "app/sim/sim_figures.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/statics.h"
#include "physics/ball_pool.h"
#include "scene/particles.h"
#include "sound/sound_system.h"

// Measures the load of a run: after each tick it counts the live entries of three fixed pools and
// keeps the highest count of each, and at one set tick it samples the process's memory. The caller
// starts from a zeroed struct, fills in the start and end memory itself, and prints last.
int64_t ResidentKb() {
#ifdef _WIN32
  return 0;  // the soak runs on Linux; Windows' runner reports no memory
#else
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long size = 0, resident = 0;
  const bool read = std::fscanf(f, "%lld %lld", &size, &resident) == 2;
  std::fclose(f);
  // The file counts in pages: with 4096-byte pages, 2500 resident pages give 2500 * 4 = 10000 KiB.
  return read ? resident * (sysconf(_SC_PAGESIZE) / 1024) : 0;
#endif
}

void NoteTickFigures(RunFigures* figures) {
  int32_t balls = 0, particles = 0, voices = 0;
  for (const Ball& ball : Balls.balls) balls += BallIsActive(ball) ? 1 : 0;
  for (const Particle& p : Particles.pool) particles += (p.state & ParticleAlive) ? 1 : 0;
  for (const Voice& v : GetSoundSystem()->voices) voices += (v.flags & VoiceInUse) ? 1 : 0;
  if (balls > figures->mostBalls) figures->mostBalls = balls;
  if (particles > figures->mostParticles) figures->mostParticles = particles;
  if (voices > figures->mostVoices) figures->mostVoices = voices;
  // Holds for a single tick, number 3599 counting from 0; a shorter run leaves the field 0.
  if (++figures->ticks == 3600) figures->residentMinuteKb = ResidentKb();
}

void WriteRunFigures(std::FILE* out, const RunFigures& f) {
  // A zero minute figure is replaced by the end figure, so that one must be set first.
  std::fprintf(out,
               "{\"ticks\":%lld,\"residentStartKb\":%lld,\"residentMinuteKb\":%lld,"
               "\"residentEndKb\":%lld,"
               "\"mostBalls\":%d,\"ballCapacity\":%d,\"mostParticles\":%d,"
               "\"particleCapacity\":%d,\"mostVoices\":%d,\"voiceCapacity\":%d}\n",
               static_cast<long long>(f.ticks), static_cast<long long>(f.residentStartKb),
               static_cast<long long>(f.residentMinuteKb ? f.residentMinuteKb : f.residentEndKb),
               static_cast<long long>(f.residentEndKb), f.mostBalls, BallCapacity, f.mostParticles,
               ParticleCapacity, f.mostVoices, VoiceCapacity);
}
