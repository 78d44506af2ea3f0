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

/// Number of kinds; nextKind cycles through them.
inline constexpr int BallKindCount = 5;

/// Ticks a ball lives.
inline constexpr int32_t BallLifeTicks = 240;

/// Radius of every ball.
inline constexpr float BallRadius = 0.5f;

/// One ball.
struct Ball {
  uint32_t flags;  ///< BallFlag bits; 0: the record is free
  int32_t kind;    ///< visual kind 0..4
  int32_t life;    ///< ticks left
  float radius;    ///< 0.5
  Vec3 velocity;   ///< displacement per tick
  Mat4 world;      ///< orientation; row 3 is the position
  Quat spin;       ///< rotation applied once per tick
};

/// The pool.
struct BallPool {
  int32_t nextKind;          ///< kind of the next launched ball: 0, 1, 2, 3, 4, 0, ...
  Ball balls[BallCapacity];  ///< index is the ball's identity
};

/// The game's pool.
extern BallPool Balls;

/// Number of launcher matrices; only the first is used.
inline constexpr int LauncherMatrixCount = 4;

/// The launcher matrices: [0] is the launcher's frame (row 1 its up axis, row 3 the origin).
extern Mat4 LauncherMatrices[LauncherMatrixCount];

/// Empties the pool, resets the launcher matrices and the kind counter.
void BallPoolReset();

/// True when the record holds a live ball.
bool BallIsActive(const Ball& ball);

/// Frees the record and puts its world matrix back to identity; other fields stay.
void BallClear(Ball* ball);

/// Makes the record a new live ball at position with velocity; a kind outside 0..4 becomes 0.
/// Draws four values from the launch random source for the spin.
void BallLaunch(Ball* ball, const Vec3& position, const Vec3& velocity, int32_t kind);

/// The per-tick update of a live ball before the collision loop: life, spin, damping, gravity,
/// and the launcher flag.
void BallUpdate(Ball* ball);

/// The ball's position: row 3 of its world matrix.
inline Vec3 BallPosition(const Ball& ball) {
  return Vec3{ball.world.m[3][0], ball.world.m[3][1], ball.world.m[3][2]};
}

/// Sets the ball's position (row 3 of its world matrix; [3][3] stays).
inline void BallSetPosition(Ball* ball, const Vec3& position) {
  ball->world.m[3][0] = position.x;
  ball->world.m[3][1] = position.y;
  ball->world.m[3][2] = position.z;
}

/// The launch random source: state' = state * 214013 + 2531011, draw = (state' >> 16) & 0x7fff.
/// It starts at 1 and nothing in the game reseeds it.
uint32_t BallRandomDraw();

/// Sets the random source's state (tests start each run from the game's own 1).
void SetBallRandomState(uint32_t state);
