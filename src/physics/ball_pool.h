// The 16 balls: their records, the pool with its launch-kind counter, launching, the per-tick
// update before the collision loop, and resetting.
#pragma once
#include <cstdint>

#include "math/types.h"

/// Ball flags.
enum BallFlag : uint32_t {
  BallActive = 0x001,     ///< the record holds a live ball
  BallLaunching = 0x100,  ///< not yet clear of the launcher: passes through the field
};

/// Capacity of the pool.
inline constexpr int BallCapacity = 16;

/// One ball.
struct Ball {
  uint32_t flags;   ///< BallFlag bits; 0: the record is free
  int32_t kind;     ///< visual kind 0..4
  int32_t life;     ///< ticks left
  float radius;     ///< 0.5
  Vec3 velocity;    ///< displacement per tick
  Mat4 world;       ///< orientation; row 3 is the position
  Quat spin;        ///< rotation applied once per tick
};

/// The pool.
struct BallPool {
  int32_t nextKind;            ///< kind of the next launched ball: 0, 1, 2, 3, 4, 0, ...
  Ball balls[BallCapacity];    ///< index is the ball's identity
};

/// The game's pool.
extern BallPool Balls;

/// Empties the pool, resets the launcher matrices and the kind counter.
void BallPoolReset();
