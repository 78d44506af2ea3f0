// One simulation tick of every ball: aim, launch, per-ball update, the time-of-impact loop
// with contact response, and the sound and particle effects of impacts.
#pragma once
#include <cstdint>

#include "math/types.h"

/// The input bit that launches a ball: the left mouse button's bit of the input word (the
/// application ties the two together).
inline constexpr uint32_t LaunchButton = 0x100;

/// What a tick reads from outside the simulation.
struct PhysicsInput {
  uint32_t pressed;  ///< the tick's newly pressed input bits (LaunchButton launches)
  float aimX, aimY;  ///< cursor relative to the client centre, -1..+1
  const Mat4* view;  ///< the camera's view matrix (of the previous tick)
};

/// Where a tick's effects go, called in the order they happen. Either may be none.
struct PhysicsEffects {
  /// A sound of bank 0: index, the position (none: unplaced) and a volume factor in (0, 1].
  void (*playSound)(uint16_t index, const Vec3* position, float volume);
  /// An impact particle of preset 0 at position, moving with velocity.
  void (*emitParticle)(const Vec3& position, const Vec3& velocity);
};

/// Advances all balls by one tick; with running false nothing happens at all.
void PhysicsTick(bool running, const PhysicsInput& input, const PhysicsEffects& effects);
