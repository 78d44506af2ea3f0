// The headless runner's trace lines.
#include "app/sim/sim_trace.h"

#include <cmath>

#include "app/camera.h"
#include "app/game.h"
#include "overlay/menu.h"
#include "physics/ball_pool.h"
#include "scene/particles.h"

namespace {

void Append(std::string* s, const char* text) { s->append(text); }

void AppendInt(std::string* s, int64_t v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(v));
  s->append(buffer);
}

/// A float with 9 significant digits, enough to read it back exactly; null when not finite.
void AppendFloat(std::string* s, float f) {
  if (!std::isfinite(f)) {
    s->append("null");
    return;
  }
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(f));
  s->append(buffer);
}

void AppendFloats(std::string* s, const float* v, int n) {
  s->push_back('[');
  for (int i = 0; i < n; ++i) {
    if (i) s->push_back(',');
    AppendFloat(s, v[i]);
  }
  s->push_back(']');
}

void AppendVec3(std::string* s, const Vec3& v) {
  const float f[3] = {v.x, v.y, v.z};
  AppendFloats(s, f, 3);
}

void AppendBalls(std::string* s) {
  Append(s, "\"balls\":[");
  bool first = true;
  for (int i = 0; i < BallCapacity; ++i) {
    const Ball& ball = Balls.balls[i];
    if (!BallIsActive(ball)) continue;
    if (!first) s->push_back(',');
    first = false;
    Append(s, "{\"i\":");
    AppendInt(s, i);
    Append(s, ",\"flags\":");
    AppendInt(s, ball.flags);
    Append(s, ",\"kind\":");
    AppendInt(s, ball.kind);
    Append(s, ",\"life\":");
    AppendInt(s, ball.life);
    Append(s, ",\"pos\":");
    AppendFloats(s, ball.world.m[3], 3);
    Append(s, ",\"vel\":");
    AppendVec3(s, ball.velocity);
    Append(s, ",\"spin\":");
    const float spin[4] = {ball.spin.x, ball.spin.y, ball.spin.z, ball.spin.w};
    AppendFloats(s, spin, 4);
    s->push_back('}');
  }
  s->push_back(']');
}

void AppendParticles(std::string* s) {
  Append(s, "\"particles\":[");
  for (const Particle* p = Particles.head; p; p = p->next) {
    if (p != Particles.head) s->push_back(',');
    Append(s, "{\"pos\":");
    AppendVec3(s, p->position);
    Append(s, ",\"life\":");
    AppendInt(s, p->lifeLeft);
    s->push_back('}');
  }
  s->push_back(']');
}

void AppendSounds(std::string* s, const CGame& game) {
  Append(s, "\"sounds\":[");
  for (int32_t i = 0; i < game.SoundCount && i < TickSoundCapacity; ++i) {
    const TickSound& sound = game.Sounds[i];
    if (i) s->push_back(',');
    Append(s, "{\"index\":");
    AppendInt(s, sound.index);
    Append(s, ",\"volume\":");
    AppendInt(s, sound.volume);
    Append(s, ",\"pos\":");
    if (sound.placed) {
      AppendVec3(s, sound.position);
    } else {
      Append(s, "null");
    }
    s->push_back('}');
  }
  s->push_back(']');
}

void AppendMenu(std::string* s) {
  const MenuWindow* chain[MenuWindowCapacity] = {};
  const int32_t count = InGameMenuChain(chain, MenuWindowCapacity);
  Append(s, "\"menu\":[");
  for (int32_t i = 0; i < count; ++i) {
    const MenuWindow& w = *chain[i];
    if (i) s->push_back(',');
    const struct {
      const char* name;
      int32_t value;
    } fields[] = {{"x", w.x},           {"y", w.y},           {"width", w.width},
                  {"height", w.height}, {"rows", w.rowCount}, {"visible", w.visibleRows},
                  {"hot", w.hot},       {"scroll", w.scroll}};
    s->push_back('{');
    for (const auto& f : fields) {
      if (f.name != fields[0].name) s->push_back(',');
      s->push_back('"');
      Append(s, f.name);
      Append(s, "\":");
      AppendInt(s, f.value);
    }
    s->push_back('}');
  }
  s->push_back(']');
}

void Flush(TraceWriter* writer) {
  writer->line.push_back('\n');
  std::fwrite(writer->line.data(), 1, writer->line.size(), writer->out);
}

}  // namespace

void WriteTickLine(TraceWriter* writer, int64_t tick) {
  const CGame& game = *GetGame();
  std::string* s = &writer->line;
  s->clear();
  Append(s, "{\"tick\":");
  AppendInt(s, tick);
  Append(s, ",\"state\":");
  AppendInt(s, game.CurrentState);
  Append(s, ",\"eye\":");
  AppendVec3(s, GetCamera()->Eye);
  Append(s, ",\"launcher\":");
  AppendFloats(s, LauncherMatrices[0].m[1], 3);
  s->push_back(',');
  AppendBalls(s);
  s->push_back(',');
  AppendParticles(s);
  s->push_back(',');
  AppendSounds(s, game);
  s->push_back(',');
  AppendMenu(s);
  s->push_back('}');
  Flush(writer);
}

void WriteEndedLine(TraceWriter* writer, int64_t tick) {
  std::string* s = &writer->line;
  s->clear();
  Append(s, "{\"tick\":");
  AppendInt(s, tick);
  Append(s, ",\"ended\":true}");
  Flush(writer);
}
