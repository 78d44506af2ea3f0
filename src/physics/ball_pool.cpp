// The ball pool: launching with a seeded spin, the per-tick update of one ball, and resetting.
#include "physics/ball_pool.h"

#include <cmath>

#include "math/matrix.h"
#include "math/trig.h"
#include "math/vector.h"

BallPool Balls;

Mat4 LauncherMatrices[LauncherMatrixCount] = {Mat4Identity, Mat4Identity, Mat4Identity,
                                              Mat4Identity};

namespace {

/// State of the launch random source.
uint32_t RandomState = 1;

/// Spin axis components: (draw & 0xFF) x this - 1 (the float nearest 1 / 127.5).
constexpr float SpinAxisStep = 0.0078431377f;
/// Spin angle: (draw & 0xFF) x this radians (the float nearest 0.4 / 255).
constexpr float SpinAngleStep = 0.0015686274f;
/// Velocity kept per tick (a plain decimal: the products are formed in double).
constexpr double Damping = 0.998;
/// Velocity lost along y per tick.
constexpr double Gravity = 0.004;
/// Radius of the sphere around the origin that a launching ball must leave wholly.
constexpr double LauncherReach = 1.0;

float SpinAxisComponent() {
  return static_cast<float>(static_cast<double>(BallRandomDraw() & 0xFF) * SpinAxisStep - 1.0);
}

}  // namespace

uint32_t BallRandomDraw() {
  RandomState = RandomState * 214013u + 2531011u;
  return (RandomState >> 16) & 0x7fff;
}

void SetBallRandomState(uint32_t state) { RandomState = state; }

bool BallIsActive(const Ball& ball) { return (ball.flags & BallActive) != 0; }

void BallClear(Ball* ball) {
  ball->flags = 0;
  ball->world = Mat4Identity;
}

void BallLaunch(Ball* ball, const Vec3& position, const Vec3& velocity, int32_t kind) {
  ball->flags = BallActive | BallLaunching;
  ball->kind = (kind >= 0 && kind < BallKindCount) ? kind : 0;
  ball->world = Mat4Identity;
  BallSetPosition(ball, position);
  ball->velocity = velocity;

  Vec3 axis;
  axis.x = SpinAxisComponent();
  axis.y = SpinAxisComponent();
  axis.z = SpinAxisComponent();
  Vec3Normalize(&axis, &axis);
  const float angle =
      static_cast<float>(static_cast<double>(BallRandomDraw() & 0xFF) * SpinAngleStep);
  const double half = static_cast<double>(angle) / 2.0;
  const double s = MathSin(half);
  ball->spin = Quat{static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
                    static_cast<float>(axis.z * s), static_cast<float>(MathCos(half))};

  ball->radius = BallRadius;
  ball->life = BallLifeTicks;
}

void BallUpdate(Ball* ball) {
  ball->life -= 1;
  if (ball->life == 0) {
    ball->flags = 0;
    return;
  }

  // The spin turns the ball about world axes after its current orientation.
  const Vec3 position = BallPosition(*ball);
  Mat4 rotation;
  MatrixFromQuat(&rotation, &ball->spin);
  MatrixMultiply(&ball->world, &ball->world, &rotation);
  BallSetPosition(ball, position);

  Vec3& v = ball->velocity;
  v.x = static_cast<float>(static_cast<double>(v.x) * Damping);
  v.y = static_cast<float>(static_cast<double>(v.y) * Damping);
  v.z = static_cast<float>(static_cast<double>(v.z) * Damping);
  v.y = static_cast<float>(static_cast<double>(v.y) - Gravity);

  if (ball->flags & BallLaunching) {
    const double x = position.x, y = position.y, z = position.z;
    if (std::sqrt(x * x + y * y + z * z) - ball->radius > LauncherReach) {
      ball->flags &= ~static_cast<uint32_t>(BallLaunching);
    }
  }
}

void BallPoolReset() {
  for (Ball& ball : Balls.balls) BallClear(&ball);
  for (Mat4& m : LauncherMatrices) m = Mat4Identity;
  Balls.nextKind = 0;
  LauncherMatrices[0] = Mat4Identity;
  LauncherMatrices[0].m[3][0] = 0.0f;
  LauncherMatrices[0].m[3][1] = 0.0f;
  LauncherMatrices[0].m[3][2] = 0.0f;
}
