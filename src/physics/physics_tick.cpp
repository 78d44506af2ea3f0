// One simulation tick: aim, launch, per-ball update, then the time-of-impact loop that finds
// every ball's earliest contact, resolves the earliest of all and carries the balls on, with
// the impact sounds and particles. PhysicsTick only orders the steps: AimAndLaunch, the ball
// updates, PrepareSteps, passes of MarkDue, TestField, TestPairs, EarliestDue and ResolveDue,
// and the write-back of the positions.
#include "physics/physics_tick.h"

#include <cmath>

#include "math/matrix.h"
#include "math/quaternion.h"
#include "math/vector.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/dvec.h"
#include "physics/launcher.h"
#include "physics/sphere_sphere.h"

namespace {

/// Sound of a launch, of a field impact and of a ball impact.
constexpr uint16_t LaunchSound = 4, FieldSound = 0, BallSound = 1;
// Plain decimal constants are doubles, as the expressions they enter are formed in double; the
// slerp share is a float because the interpolation takes a float.
/// Launch speed along the launcher's up axis.
constexpr double LaunchSpeed = 0.2;
/// Normal velocity after a contact: 1 + the restitution 0.6.
constexpr double Bounce = 1.6;
/// Share of the way the spin turns towards rolling at each contact.
constexpr float RollBlend = 0.6f;
/// Approach speeds below which an impact emits a particle (field, ball) and sounds.
constexpr double FieldParticleSpeed = -0.03, BallParticleSpeed = -0.02;
constexpr double SoundSpeed = -0.01;
/// Volume per unit of approach speed beyond SoundSpeed.
constexpr double VolumePerSpeed = -10.0;
/// A ball due this many times in one tick ends the tick's loop.
constexpr int16_t MaxDueEvents = 6;

/// Kinds of pending contact.
enum HitKind : int16_t { HitNone = 0, HitField = 1, HitFirstBall = 2, HitSecondBall = 3 };

/// The tick's working record of one ball.
struct BallStep {
  Vec3 start;              ///< centre at timeReached
  Vec3 end;                ///< centre at the end of the tick if nothing more happens
  Vec3 velocity;           ///< equal to the ball's velocity
  CullPlane lastPlane;     ///< plane of the last resolved contact (dist 0: none)
  float timeReached;       ///< motion settled up to here
  PolygonRef lastPolygon;  ///< polygon of the last resolved contact
  int16_t lastPartner;     ///< other ball of the last resolved contact, -1 none
  int16_t dueCount;        ///< due events so far in this tick
  Vec3 hitCentre;          ///< pending contact: centre at the contact
  Vec3 hitPoint;           ///< pending contact: contact point
  Vec3 hitNormal;          ///< pending contact: unit normal towards the ball
  Vec3 hitRefVelocity;     ///< pending contact: velocity of what is hit
  float hitOrder;          ///< pending contact: time by which contacts compare
  float hitTime;           ///< pending contact: when the ball is due
  PolygonRef hitPolygon;   ///< pending contact: the polygon, or none
  int16_t hitPartner;      ///< pending contact: the other ball, -1 none
  int16_t hitKind;         ///< HitKind
  int16_t retest;          ///< bit 0: tested in this pass
};

/// Withdraws a pending contact: the ball is due at once and is tested again.
void Withdraw(BallStep* p) {
  p->hitOrder = p->hitTime = p->timeReached;
  p->hitPolygon = nullptr;
  p->hitPartner = -1;
  p->hitKind = HitNone;
}

/// Contact response of a due ball: bounce, spin kick, continue from the contact, roll, and the
/// impact's effects.
void Respond(BallStep* s, Ball* b, const PhysicsEffects& effects) {
  const Vec3 n = s->hitNormal;
  const DVec3 wn = Wide(n);
  const float d = static_cast<float>(Dot(Wide(s->velocity) - Wide(s->hitRefVelocity), wn));
  s->velocity = Round(Wide(s->velocity) - wn * (Bounce * d));

  Mat4 m;
  MatrixFromQuat(&m, &b->spin);
  Vec3 turned;
  Vec3TransformCoord(&turned, &n, &m);
  s->velocity =
      Round(Wide(s->velocity) + (Wide(turned) - wn) * (-static_cast<double>(d) * b->radius));
  b->velocity = s->velocity;

  s->start = s->hitCentre;
  s->end = Round(Wide(s->start) + Wide(s->velocity) * (1.0 - s->hitTime));

  const Vec3 w = Round(Wide(b->velocity) - Wide(s->hitRefVelocity));
  const float angle = static_cast<float>(std::sqrt(LengthSq(Wide(w))) / b->radius);
  Vec3 axis;
  Vec3Cross(&axis, &n, &w);
  Vec3Normalize(&axis, &axis);
  Quat q;
  QuatRotationAxis(&q, &axis, angle);
  QuatSlerp(&b->spin, &b->spin, &q, RollBlend);

  if (s->hitKind == HitSecondBall) return;
  const double particleSpeed = s->hitKind == HitField ? FieldParticleSpeed : BallParticleSpeed;
  if (d < particleSpeed && effects.emitParticle) {
    effects.emitParticle(s->hitPoint, s->hitRefVelocity);
  }
  if (s->dueCount == 0 && d < SoundSpeed && effects.playSound) {
    float volume = static_cast<float>(VolumePerSpeed * (static_cast<double>(d) - SoundSpeed));
    if (volume > 1.0f) volume = 1.0f;
    const Vec3 position = BallPosition(*b);  // still the position at the start of the tick
    effects.playSound(s->hitKind == HitField ? FieldSound : BallSound, &position, volume);
  }
}

/// The launcher leans towards the cursor; a newly pressed launch button launches the lowest
/// free ball along the launcher's up axis (when one is free) and moves the kind given out on.
void AimAndLaunch(const PhysicsInput& input, const PhysicsEffects& effects) {
  LauncherAim(input.aimX, input.aimY, input.view);
  const Vec3 up = LauncherUpAxis();
  const Vec3 launchVelocity = Round(Wide(up) * LaunchSpeed);

  if (input.pressed & LaunchButton) {
    for (Ball& ball : Balls.balls) {
      if (ball.flags != 0) continue;
      BallLaunch(&ball, Vec3{0.0f, 0.0f, 0.0f}, launchVelocity, Balls.nextKind);
      if (effects.playSound) effects.playSound(LaunchSound, nullptr, 1.0f);
      break;
    }
    Balls.nextKind = (Balls.nextKind + 1) % BallKindCount;
  }
}

/// Prepare: every ball's working record starts at its position with its whole motion of the
/// tick ahead and nothing resolved. The number of active balls.
int PrepareSteps(BallStep steps[BallCapacity]) {
  int active = 0;
  for (int i = 0; i < BallCapacity; ++i) {
    const Ball& ball = Balls.balls[i];
    BallStep& s = steps[i];
    s = BallStep{};
    s.start = BallPosition(ball);
    s.velocity = ball.velocity;
    s.end = Round(Wide(s.start) + Wide(s.velocity));
    s.timeReached = 0.0f;
    s.lastPlane.dist = 0.0f;
    s.lastPolygon = nullptr;
    s.lastPartner = -1;
    s.dueCount = 0;
    s.hitOrder = s.hitTime = 0.0f;
    s.hitPolygon = nullptr;
    s.hitPartner = -1;
    if (BallIsActive(ball)) ++active;
  }
  return active;
}

/// Mark due: the balls whose pending contact is due by now drop it and are tested again in
/// this pass; the others keep theirs.
void MarkDue(BallStep steps[BallCapacity], float now) {
  for (int i = 0; i < BallCapacity; ++i) {
    if (!BallIsActive(Balls.balls[i])) continue;
    BallStep& s = steps[i];
    if (s.hitTime <= now) {
      s.retest = 1;
      s.hitOrder = s.hitTime = 1.0f;
      s.hitPolygon = nullptr;
      s.hitPartner = -1;
      s.hitKind = HitNone;
    } else {
      s.retest = 0;
    }
  }
}

/// Field tests: each marked ball's rest of the motion against the field, whose contact time
/// (a share of what is left of the tick) becomes one of the whole tick. A ball still leaving
/// the launcher passes through the field.
void TestField(BallStep steps[BallCapacity]) {
  for (int i = 0; i < BallCapacity; ++i) {
    const Ball& ball = Balls.balls[i];
    BallStep& s = steps[i];
    if (!BallIsActive(ball) || !(s.retest & 1) || (ball.flags & BallLaunching)) continue;
    Contact c;
    if (!HitChkSphereMesh(s.start, s.end, ball.radius, &c, s.lastPolygon, s.lastPlane)) {
      continue;
    }
    const float t =
        static_cast<float>(static_cast<double>(s.timeReached) + (1.0 - s.timeReached) * c.time);
    if (t <= s.hitOrder) {
      s.hitOrder = t;
      s.hitTime = c.time >= 0.0f ? t : s.timeReached;
      s.hitRefVelocity = Vec3{0.0f, 0.0f, 0.0f};
      s.hitCentre = c.centre;
      s.hitPoint = c.point;
      s.hitNormal = c.normal;
      s.hitPolygon = c.polygon;
      s.hitPartner = -1;
      s.hitKind = HitField;
    }
  }
}

/// Pair tests: every marked ball against every other (each pair of marked balls once, never
/// the partner of the last contact). A contact no later than both balls' pending ones replaces
/// them, and the partners those had are withdrawn; both balls then move against the mean of
/// their velocities.
void TestPairs(BallStep steps[BallCapacity]) {
  for (int i = 0; i < BallCapacity; ++i) {
    const Ball& bi = Balls.balls[i];
    BallStep& si = steps[i];
    if (!BallIsActive(bi) || !(si.retest & 1)) continue;
    for (int j = 0; j < BallCapacity; ++j) {
      const Ball& bj = Balls.balls[j];
      BallStep& sj = steps[j];
      if (!BallIsActive(bj) || j == i || si.lastPartner == j || sj.lastPartner == i ||
          ((sj.retest & 1) && j < i)) {
        continue;
      }
      Contact c;
      if (!HitChkSphereSphere(si.start, si.end, bi.radius, si.timeReached, sj.start, sj.end,
                              bj.radius, sj.timeReached, &c)) {
        continue;
      }
      if (!(c.time <= si.hitOrder && c.time <= sj.hitOrder)) continue;
      if (si.hitPartner >= 0) Withdraw(&steps[si.hitPartner]);
      if (sj.hitPartner >= 0) Withdraw(&steps[sj.hitPartner]);
      const Vec3 mean = Round((Wide(sj.velocity) - Wide(si.velocity)) * 0.5 + Wide(si.velocity));
      si.hitTime = c.resolveTime;
      si.hitOrder = c.time;
      si.hitCentre = c.centre;
      si.hitPoint = c.point;
      si.hitNormal = c.normal;
      si.hitRefVelocity = mean;
      si.hitPolygon = nullptr;
      si.hitPartner = static_cast<int16_t>(j);
      si.hitKind = HitFirstBall;
      sj.hitTime = c.resolveTime;
      sj.hitOrder = c.time;
      sj.hitCentre = c.otherCentre;
      sj.hitPoint = c.point;
      sj.hitNormal = Vec3{-c.normal.x, -c.normal.y, -c.normal.z};
      sj.hitRefVelocity = mean;
      sj.hitPolygon = nullptr;
      sj.hitPartner = static_cast<int16_t>(i);
      sj.hitKind = HitSecondBall;
    }
  }
}

/// The earliest time at which an active ball is due, at most the tick's end (1).
float EarliestDue(const BallStep steps[BallCapacity]) {
  float tMin = 1.0f;
  for (int i = 0; i < BallCapacity; ++i) {
    if (BallIsActive(Balls.balls[i]) && steps[i].hitTime < tMin) tMin = steps[i].hitTime;
  }
  return tMin;
}

/// Resolve: every ball due by tMin, in index order, responds to its contact (if it has one)
/// and settles its motion up to it, remembering the contact's polygon, plane and partner. True
/// when a ball has been due MaxDueEvents times in this tick: the resolution stops after it, and
/// so does the tick's loop.
bool ResolveDue(BallStep steps[BallCapacity], float tMin, const PhysicsEffects& effects) {
  for (int i = 0; i < BallCapacity; ++i) {
    Ball& ball = Balls.balls[i];
    BallStep& s = steps[i];
    if (!BallIsActive(ball) || !(s.hitTime <= tMin)) continue;
    if (s.hitKind != HitNone) Respond(&s, &ball, effects);
    s.lastPolygon = s.hitPolygon;
    s.timeReached = s.hitTime;
    s.lastPlane.normal = s.hitNormal;
    s.lastPlane.dist = static_cast<float>(Dot(Wide(s.hitNormal), Wide(s.hitPoint)));
    s.lastPartner = s.hitPartner;
    s.dueCount = static_cast<int16_t>(s.dueCount + 1);
    s.hitKind = HitNone;
    if (s.dueCount >= MaxDueEvents) return true;
  }
  return false;
}

}  // namespace

void PhysicsTick(bool running, const PhysicsInput& input, const PhysicsEffects& effects) {
  if (!running) return;
  AimAndLaunch(input, effects);
  for (Ball& ball : Balls.balls) {
    if (BallIsActive(ball)) BallUpdate(&ball);
  }

  // The time-of-impact loop: each pass tests the balls that are due, then resolves the
  // earliest due time of all and moves on to it, until the tick's end, a ball due too often,
  // or the passes run out (two per active ball and four more).
  BallStep steps[BallCapacity];
  int passesLeft = 2 * PrepareSteps(steps) + 4;
  float now = 0.0f;
  for (;;) {
    MarkDue(steps, now);
    TestField(steps);
    TestPairs(steps);
    now = EarliestDue(steps);
    if (ResolveDue(steps, now, effects) || now >= 1.0f) break;
    passesLeft -= 1;
    if (passesLeft < 0) break;
  }

  for (int i = 0; i < BallCapacity; ++i) {
    Ball& ball = Balls.balls[i];
    if (BallIsActive(ball)) BallSetPosition(&ball, steps[i].end);
  }
}
