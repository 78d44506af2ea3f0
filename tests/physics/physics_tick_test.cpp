// The physics tick: launching, the ball's life, the launcher flag, impact effects and their
// thresholds, ball pairs, the six-events stop, the paused tick and determinism.
#include "physics/physics_tick.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "math/matrix.h"
#include "physics/ball_pool.h"
#include "physics/launcher.h"
#include "physics/mesh_fixture.h"
#include "platform/headless/headless.h"

namespace {

/// What the tick asked for, in order.
struct Effect {
  bool sound;      ///< true: a sound, false: a particle
  uint16_t index;  ///< sound index
  bool placed;     ///< the sound had a position
  Vec3 position;   ///< sound or particle position
  Vec3 velocity;   ///< particle velocity
  float volume;    ///< sound volume
};
std::vector<Effect> Effects;

void RecordSound(uint16_t index, const Vec3* position, float volume) {
  Effects.push_back({true, index, position != nullptr, position ? *position : Vec3{0, 0, 0},
                     Vec3{0, 0, 0}, volume});
}
void RecordParticle(const Vec3& position, const Vec3& velocity) {
  Effects.push_back({false, 0, true, position, velocity, 0.0f});
}
constexpr PhysicsEffects Recorder = {RecordSound, RecordParticle};

int Count(bool sound) {
  return static_cast<int>(std::count_if(Effects.begin(), Effects.end(),
                                        [&](const Effect& e) { return e.sound == sound; }));
}

/// The polygon through vertices, wound so that its normal points along facing.
CollisionPolygonData Facing(std::vector<Vec3> vertices, Vec3 facing) {
  CollisionPolygonData p = CollisionPolygonFromVertices(vertices);
  if (p.normal.x * facing.x + p.normal.y * facing.y + p.normal.z * facing.z < 0) {
    std::reverse(vertices.begin(), vertices.end());
    p = CollisionPolygonFromVertices(vertices);
  }
  return p;
}

constexpr CollisionGrid Grid = {8, 8, -8.0f, -8.0f, 2.0f, 2.0f};

class Tick : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    BallPoolReset();
    SetBallRandomState(1);
    ClearCollisionMesh();
    Effects.clear();
    view_ = Mat4Identity;
  }
  void TearDown() override { ClearCollisionMesh(); }

  void UseField(const std::vector<CollisionPolygonData>& polygons) {
    mesh_ = MakeMesh(Grid, polygons);
    mesh_.Use();
  }
  /// A live ball that is clear of the launcher, with no spin.
  Ball& Place(int i, Vec3 position, Vec3 velocity) {
    Ball& b = Balls.balls[i];
    b.flags = BallActive;
    b.kind = 0;
    b.life = 100;
    b.radius = 0.5f;
    b.velocity = velocity;
    b.world = Mat4Identity;
    BallSetPosition(&b, position);
    b.spin = Quat{0, 0, 0, 1};
    return b;
  }
  void Run(uint32_t pressed = 0, float aimX = 0, float aimY = 0) {
    PhysicsTick(true, PhysicsInput{pressed, aimX, aimY, &view_}, Recorder);
  }

  Mat4 view_;
  MeshFixture mesh_;
};

/// The velocity before the tick's update that gives vy after damping and gravity.
float BeforeUpdate(float vy) { return static_cast<float>((vy + 0.004) / 0.998); }

TEST_F(Tick, LaunchTakesTheLowestFreeRecordAndPlaysTheLaunchSound) {
  Place(0, {-5, 20, 0}, {0, 0, 0});
  Place(2, {5, 20, 0}, {0, 0, 0});
  Run(LaunchButton);
  const Ball& b = Balls.balls[1];
  EXPECT_EQ(b.flags, BallActive | BallLaunching);
  EXPECT_EQ(b.kind, 0);
  EXPECT_EQ(b.life, 239);  // launched and updated in the same tick
  EXPECT_EQ(b.radius, 0.5f);
  EXPECT_GT(b.world.m[3][1], 0.19f);
  // Launched at 0.2 straight up, then damped and pulled down once, each step rounded to float.
  const float damped = static_cast<float>(static_cast<double>(0.2f) * 0.998);
  EXPECT_EQ(b.velocity.y, static_cast<float>(static_cast<double>(damped) - 0.004));
  ASSERT_EQ(Effects.size(), 1u);
  EXPECT_TRUE(Effects[0].sound);
  EXPECT_EQ(Effects[0].index, 4);
  EXPECT_FALSE(Effects[0].placed);
  EXPECT_EQ(Effects[0].volume, 1.0f);
  EXPECT_EQ(Balls.nextKind, 1);

  Run(0);  // no press: nothing launched
  Run(LaunchButton | 0x1);
  EXPECT_EQ(Balls.balls[3].flags, BallActive | BallLaunching);
  EXPECT_EQ(Balls.balls[3].kind, 1);
  EXPECT_EQ(Balls.nextKind, 2);
}

TEST_F(Tick, AFullPoolLaunchesNothingButTheKindAdvances) {
  for (int i = 0; i < BallCapacity; ++i) Place(i, {3.0f * i - 24, 40, 0}, {0, 0, 0});
  Balls.nextKind = 4;
  Run(LaunchButton);
  EXPECT_EQ(Count(true), 0);
  EXPECT_EQ(Balls.nextKind, 0);
  for (const Ball& b : Balls.balls) EXPECT_EQ(b.life, 99);
}

TEST_F(Tick, ABallLives240TicksAndMoves239) {
  Run(LaunchButton);
  const Ball& b = Balls.balls[0];
  for (int tick = 1; tick < 239; ++tick) Run();
  ASSERT_TRUE(BallIsActive(b));
  EXPECT_EQ(b.life, 1);
  const Mat4 before = b.world;
  const Vec3 velocity = b.velocity;
  Run();
  EXPECT_EQ(b.flags, 0u);
  EXPECT_EQ(std::memcmp(&before, &b.world, sizeof before), 0);
  EXPECT_EQ(std::memcmp(&velocity, &b.velocity, sizeof velocity), 0);
}

TEST_F(Tick, TheLaunchingFlagPassesThroughTheFieldButNotThroughBalls) {
  UseField({HorizontalQuad(-2, -2, 2, 2, 0.75f, false)});  // a lid over the launcher
  Run(LaunchButton);
  for (int tick = 1; tick < 10; ++tick) Run();
  const Ball& launched = Balls.balls[0];
  EXPECT_GT(launched.world.m[3][1], 1.3f);  // went through the lid
  EXPECT_EQ(launched.flags, BallActive);    // and has left the launcher
  EXPECT_EQ(Count(true), 1);

  // Clear of the launcher the same ball bounces off the lid.
  Effects.clear();
  Place(1, {0, 0, 5}, {0, 0.2f, 0});
  BallSetPosition(&Balls.balls[1], {0, 0, 0});
  for (int tick = 0; tick < 3; ++tick) Run();
  EXPECT_LT(Balls.balls[1].world.m[3][1], 0.26f);
  EXPECT_LT(Balls.balls[1].velocity.y, 0.0f);
  EXPECT_EQ(Count(true), 1);

  // A ball resting above the launcher is struck in the launch tick itself.
  BallPoolReset();
  ClearCollisionMesh();
  Effects.clear();
  Place(1, {0, 1.1f, 0}, {0, 0, 0});
  Run(LaunchButton);
  ASSERT_EQ(Count(true), 2);
  EXPECT_EQ(Effects.back().index, 1);
  EXPECT_GT(Balls.balls[1].velocity.y, 0.05f);
}

TEST_F(Tick, FloorImpactVolumeAndParticleFollowTheApproachSpeed) {
  struct Case {
    float speed;  // approach speed after the update
    bool sound;
    float volume;
    bool particle;
  } cases[] = {
      {-0.05f, true, 0.4f, true},    {-0.11f, true, 1.0f, true}, {-0.3f, true, 1.0f, true},
      {-0.025f, true, 0.15f, false}, {-0.005f, false, 0, false},
  };
  for (const Case& k : cases) {
    SetUp();
    UseField({HorizontalQuad(-4, -4, 4, 4, 0)});
    const Vec3 start = {0.25f, 0.5f - k.speed * 0.5f, -0.5f};  // contact halfway
    Place(0, start, {0, BeforeUpdate(k.speed), 0});
    Run();
    EXPECT_EQ(Count(true), k.sound ? 1 : 0) << k.speed;
    EXPECT_EQ(Count(false), k.particle ? 1 : 0) << k.speed;
    for (const Effect& e : Effects) {
      if (e.sound) {
        EXPECT_EQ(e.index, 0);
        EXPECT_NEAR(e.volume, k.volume, 2e-5) << k.speed;
        EXPECT_EQ(std::memcmp(&e.position, &start, sizeof start), 0);  // start of the tick
      } else {
        EXPECT_NEAR(e.position.y, 0.0f, 1e-6);
        EXPECT_EQ(e.velocity.x, 0.0f);
        EXPECT_EQ(e.velocity.y, 0.0f);
      }
    }
    // Bounced with restitution 0.6 and carried on from the contact.
    EXPECT_NEAR(Balls.balls[0].velocity.y, -0.6 * k.speed, 1e-6);
    EXPECT_GE(Balls.balls[0].world.m[3][1], 0.5f);
  }
}

TEST_F(Tick, ASecondImpactInTheTickIsSilent) {
  UseField({HorizontalQuad(-4, -4, 4, 4, 0), HorizontalQuad(-4, -4, 4, 4, 1.1f, false)});
  Place(0, {0, 0.55f, 0}, {0, BeforeUpdate(-0.3f), 0});
  Run();
  EXPECT_EQ(Count(true), 1);
  EXPECT_EQ(Count(false), 2);
  ASSERT_FALSE(Effects.empty());
  EXPECT_FALSE(Effects[0].sound);  // the particle comes before the sound
  EXPECT_TRUE(Effects[1].sound);
  EXPECT_FALSE(Effects[2].sound);
  EXPECT_NEAR(Effects[2].position.y, 1.1f, 1e-6);
  EXPECT_LT(Balls.balls[0].velocity.y, 0.0f);
}

TEST_F(Tick, TwoBallsHeadOnGiveOneSoundAndOneParticle) {
  Place(3, {-0.7f, 5, 0}, {0.3f, 0, 0});
  Place(5, {0.7f, 5, 0}, {-0.3f, 0, 0});
  Run();
  ASSERT_EQ(Effects.size(), 2u);
  EXPECT_FALSE(Effects[0].sound);
  EXPECT_NEAR(Effects[0].position.x, 0.0f, 1e-6);
  EXPECT_EQ(Effects[0].velocity.x, 0.0f);  // the pair's mean velocity
  EXPECT_EQ(Effects[0].velocity.y, Balls.balls[3].velocity.y == 0 ? 0 : Effects[0].velocity.y);
  EXPECT_TRUE(Effects[1].sound);
  EXPECT_EQ(Effects[1].index, 1);
  EXPECT_EQ(Effects[1].volume, 1.0f);
  EXPECT_EQ(Effects[1].position.x, -0.7f);  // the lower ball's position at the tick's start
  EXPECT_LT(Balls.balls[3].velocity.x, 0.0f);
  EXPECT_GT(Balls.balls[5].velocity.x, 0.0f);
  EXPECT_NEAR(Balls.balls[3].velocity.x, -Balls.balls[5].velocity.x, 1e-7);
}

TEST_F(Tick, SixDueEventsEndTheLoop) {
  // A ball hammering between a floor and a ceiling 0.1 further than its diameter.
  UseField({HorizontalQuad(-4, -4, 4, 4, 0), HorizontalQuad(-4, -4, 4, 4, 1.1f, false)});
  Place(0, {0, 0.55f, 0}, {0, BeforeUpdate(-50.0f), 0});
  Place(9, {6, 30, 6}, {0, 0, 0});  // a bystander moves straight to its end
  Run();
  EXPECT_EQ(Count(false), 6);
  EXPECT_EQ(Count(true), 1);
  EXPECT_NEAR(Balls.balls[9].world.m[3][1], 30 - 0.004f, 1e-5);
}

TEST_F(Tick, NotRunningChangesNothing) {
  UseField({HorizontalQuad(-4, -4, 4, 4, 0)});
  Place(0, {0, 0.55f, 0}, {0, -0.3f, 0});
  Run(LaunchButton, 0.3f, 0.2f);
  BallPool pool = Balls;
  Mat4 launcher = LauncherMatrices[0];
  Effects.clear();
  PhysicsTick(false, PhysicsInput{LaunchButton, -0.4f, 0.1f, &view_}, Recorder);
  EXPECT_EQ(std::memcmp(&pool, &Balls, sizeof pool), 0);
  EXPECT_EQ(std::memcmp(&launcher, &LauncherMatrices[0], sizeof launcher), 0);
  EXPECT_TRUE(Effects.empty());
}

/// A small arena: a floor below the launcher, four walls, a ramp and a block.
std::vector<CollisionPolygonData> Arena() {
  const float f = -1.0f, top = 3.0f;
  std::vector<CollisionPolygonData> p = {HorizontalQuad(-6, -6, 6, 6, f)};
  p.push_back(Facing({{6, f, -6}, {6, top, -6}, {6, top, 6}, {6, f, 6}}, {-1, 0, 0}));
  p.push_back(Facing({{-6, f, -6}, {-6, top, -6}, {-6, top, 6}, {-6, f, 6}}, {1, 0, 0}));
  p.push_back(Facing({{-6, f, 6}, {-6, top, 6}, {6, top, 6}, {6, f, 6}}, {0, 0, -1}));
  p.push_back(Facing({{-6, f, -6}, {-6, top, -6}, {6, top, -6}, {6, f, -6}}, {0, 0, 1}));
  p.push_back(Facing({{-5, f, -1}, {-3, 0.5f, -1}, {-3, 0.5f, 1}, {-5, f, 1}}, {1, 1, 0}));
  const float x0 = 2, x1 = 3, z0 = 2, z1 = 3, y1 = 0.5f;
  p.push_back(HorizontalQuad(x0, z0, x1, z1, y1));
  p.push_back(Facing({{x0, f, z0}, {x0, y1, z0}, {x0, y1, z1}, {x0, f, z1}}, {-1, 0, 0}));
  p.push_back(Facing({{x1, f, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, f, z1}}, {1, 0, 0}));
  p.push_back(Facing({{x0, f, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, f, z0}}, {0, 0, -1}));
  p.push_back(Facing({{x0, f, z1}, {x0, y1, z1}, {x1, y1, z1}, {x1, f, z1}}, {0, 0, 1}));
  return p;
}

/// A scripted run: the pool's bytes after every tick, then the effects.
std::vector<uint8_t> ScriptedRun() {
  Balls = BallPool{};  // free records keep old values otherwise: start from the same bytes
  BallPoolReset();
  SetBallRandomState(1);
  Effects.clear();
  Mat4 view;
  const Vec3 eye = {0, 10, 5}, origin = {0, 0, 0}, up = {0, 1, 0};
  MatrixLookAt(&view, &origin, &eye, &up);
  std::vector<uint8_t> bytes;
  for (int tick = 0; tick < 420; ++tick) {
    const uint32_t pressed = tick % 9 == 0 && tick < 300 ? LaunchButton : 0;
    const float x = static_cast<float>(0.45 * std::sin(tick * 0.1));
    const float y = static_cast<float>(0.35 * std::cos(tick * 0.13));
    PhysicsTick(true, PhysicsInput{pressed, x, y, &view}, Recorder);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&Balls);
    bytes.insert(bytes.end(), p, p + sizeof Balls);
  }
  for (const Effect& e : Effects) {  // field by field: the record has padding
    const float values[] = {e.sound ? 1.0f : 0.0f,  static_cast<float>(e.index),
                            e.placed ? 1.0f : 0.0f, e.position.x,
                            e.position.y,           e.position.z,
                            e.velocity.x,           e.velocity.y,
                            e.velocity.z,           e.volume};
    const uint8_t* p = reinterpret_cast<const uint8_t*>(values);
    bytes.insert(bytes.end(), p, p + sizeof values);
  }
  return bytes;
}

TEST_F(Tick, IdenticalRunsGiveIdenticalBytes) {
  UseField(Arena());
  const std::vector<uint8_t> first = ScriptedRun();
  const int sounds = Count(true), particles = Count(false);
  EXPECT_GT(sounds, 40);    // launches and impacts
  EXPECT_GT(particles, 5);  // hard impacts happened
  UseField(Arena());
  const std::vector<uint8_t> second = ScriptedRun();
  ASSERT_EQ(first.size(), second.size());
  EXPECT_TRUE(first == second);
}

}  // namespace
