// The headless runner's trace lines.
#include "app/sim/sim_trace.h"

#include <cstring>

#include "app/game.h"
#include "camera/camera.h"
#include "overlay/menu.h"
#include "physics/ball_pool.h"
#include "scene/particles.h"

namespace {

// The longest line: every ball, particle, sound and menu window present, every number at
// its longest. The line buffer must hold it.
constexpr size_t Floats(size_t n) { return 2 + n * (Float9TextCapacity + 1); }
constexpr size_t Integer = IntegerTextCapacity;
// Each sum is fixed text plus its numbers at full length. For a ball that is 64 for names and
// punctuation (54 used), four integers of 20, two triples of 50 and a quadruple of 66, 310 in all.
// A field added to an append below must be added here too, or the assertion proves nothing.
constexpr size_t BallText = 64 + 4 * Integer + 2 * Floats(3) + Floats(4);
constexpr size_t ParticleText = 24 + Floats(3) + Integer;
constexpr size_t SoundText = 40 + 2 * Integer + Floats(3);
constexpr size_t MenuText = 80 + 8 * Integer;
constexpr size_t LongestLine = 128 + 2 * Integer + 2 * Floats(3) + BallCapacity * BallText +
                               ParticleCapacity * ParticleText + TickSoundCapacity * SoundText +
                               MenuWindowCapacity * MenuText;
// The extra space is needed because FormatFloat9 may write up to Float9WriteSpace bytes from where
// a number starts, even when its text is shorter.
static_assert(LongestLine + Float9WriteSpace < TraceLineCapacity, "a trace line may not fit");

// A value that is not finite becomes null, so the array keeps its n entries and the line stays
// valid JSON.
void AppendFloats(TraceLine* s, const float* v, int n) {
  AppendChar(s, '[');
  for (int i = 0; i < n; ++i) {
    if (i) AppendChar(s, ',');
    AppendFloat(s, v[i]);
  }
  AppendChar(s, ']');
}

void AppendVec3(TraceLine* s, const Vec3& v) {
  const float f[3] = {v.x, v.y, v.z};
  AppendFloats(s, f, 3);
}

void AppendBalls(TraceLine* s) {
  AppendLiteral(s, "\"balls\":[");
  // Inactive slots are skipped, so the index cannot tell whether a comma is due. With only slots 2
  // and 5 active, 5 gets the comma, and "i" still gives the slot number.
  bool first = true;
  for (int i = 0; i < BallCapacity; ++i) {
    const Ball& ball = Balls.balls[i];
    if (!BallIsActive(ball)) continue;
    if (!first) AppendChar(s, ',');
    first = false;
    AppendLiteral(s, "{\"i\":");
    AppendInteger(s, i);
    AppendLiteral(s, ",\"flags\":");
    AppendInteger(s, ball.flags);
    AppendLiteral(s, ",\"kind\":");
    AppendInteger(s, ball.kind);
    AppendLiteral(s, ",\"life\":");
    AppendInteger(s, ball.life);
    AppendLiteral(s, ",\"pos\":");
    // The position is the first three numbers of the world matrix's fourth row, its translation.
    AppendFloats(s, ball.world.m[3], 3);
    AppendLiteral(s, ",\"vel\":");
    AppendVec3(s, ball.velocity);
    AppendLiteral(s, ",\"spin\":");
    const float spin[4] = {ball.spin.x, ball.spin.y, ball.spin.z, ball.spin.w};
    AppendFloats(s, spin, 4);
    AppendChar(s, '}');
  }
  AppendChar(s, ']');
}

void AppendParticles(TraceLine* s) {
  AppendLiteral(s, "\"particles\":[");
  int n = 0;
  // The count bounds the walk as well as the list's end, since the line has room for
  // ParticleCapacity entries only.
  for (const Particle* p = Particles.head; p && n < ParticleCapacity; p = p->next, ++n) {
    if (p != Particles.head) AppendChar(s, ',');
    AppendLiteral(s, "{\"pos\":");
    AppendVec3(s, p->position);
    AppendLiteral(s, ",\"life\":");
    AppendInteger(s, p->lifeLeft);
    AppendChar(s, '}');
  }
  AppendChar(s, ']');
}

void AppendSounds(TraceLine* s, const CGame& game) {
  AppendLiteral(s, "\"sounds\":[");
  for (int32_t i = 0; i < game.SoundCount && i < TickSoundCapacity; ++i) {
    const TickSound& sound = game.Sounds[i];
    if (i) AppendChar(s, ',');
    AppendLiteral(s, "{\"index\":");
    AppendInteger(s, sound.index);
    AppendLiteral(s, ",\"volume\":");
    AppendInteger(s, sound.volume);
    AppendLiteral(s, ",\"pos\":");
    // A sound without a place still gets its "pos" key, with null.
    if (sound.placed) {
      AppendVec3(s, sound.position);
    } else {
      AppendLiteral(s, "null");
    }
    AppendChar(s, '}');
  }
  AppendChar(s, ']');
}

void AppendMenu(TraceLine* s) {
  const MenuWindow* chain[MenuWindowCapacity] = {};
  // The loop indexes chain by this count without a check, so it must not exceed the capacity
  // passed.
  const int32_t count = InGameMenuChain(chain, MenuWindowCapacity);
  AppendLiteral(s, "\"menu\":[");
  for (int32_t i = 0; i < count; ++i) {
    const MenuWindow& w = *chain[i];
    if (i) AppendChar(s, ',');
    // The first entry also opens the object, so x must stay first. MenuText allows for exactly
    // these eight integers.
    const struct {
      const char* name;  // with its quotes and colon, and the comma before all but the first
      int32_t value;
    } fields[] = {{"{\"x\":", w.x},           {",\"y\":", w.y},
                  {",\"width\":", w.width},   {",\"height\":", w.height},
                  {",\"rows\":", w.rowCount}, {",\"visible\":", w.visibleRows},
                  {",\"hot\":", w.hot},       {",\"scroll\":", w.scroll}};
    for (const auto& f : fields) {
      AppendText(s, f.name, std::strlen(f.name));
      AppendInteger(s, f.value);
    }
    AppendChar(s, '}');
  }
  AppendChar(s, ']');
}

// The line goes to the stdio stream, which is not flushed here, so a failure may show only at a
// later write or at closing.
bool Flush(TraceWriter* writer) {
  TraceLine* s = &writer->line;
  AppendChar(s, '\n');
  return std::fwrite(s->text, 1, s->length, writer->out) == s->length;
}

}  // namespace

bool WriteTickLine(TraceWriter* writer, int64_t tick) {
  const CGame& game = *GetGame();
  TraceLine* s = &writer->line;
  // The appends write at length, so the reused buffer must start again from zero.
  s->length = 0;
  AppendLiteral(s, "{\"tick\":");
  AppendInteger(s, tick);
  AppendLiteral(s, ",\"state\":");
  AppendInteger(s, game.CurrentState);
  AppendLiteral(s, ",\"eye\":");
  AppendVec3(s, GetCamera()->Eye);
  AppendLiteral(s, ",\"launcher\":");
  AppendFloats(s, LauncherMatrices[0].m[1], 3);
  AppendChar(s, ',');
  AppendBalls(s);
  AppendChar(s, ',');
  AppendParticles(s);
  AppendChar(s, ',');
  AppendSounds(s, game);
  AppendChar(s, ',');
  AppendMenu(s);
  AppendChar(s, '}');
  return Flush(writer);
}

// Takes nothing from the game's state: tick 7 gives {"tick":7,"ended":true}.
bool WriteEndedLine(TraceWriter* writer, int64_t tick) {
  TraceLine* s = &writer->line;
  s->length = 0;
  AppendLiteral(s, "{\"tick\":");
  AppendInteger(s, tick);
  AppendLiteral(s, ",\"ended\":true}");
  return Flush(writer);
}
