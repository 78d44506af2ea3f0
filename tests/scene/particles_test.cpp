// The particles: the life of a preset-0 sprite tick by tick, the full pool, paused ticks,
// unlinking the expired ones, the depth buckets, and the squares drawn.
#include "scene/particles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "platform/headless/headless_device.h"

namespace {

// The particle system is one global, so it is rebuilt before each test. The depth range of 1 to
// 100 set here is what the bucket numbers in the depth tests are worked out from.
class ParticlesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Particles = ParticleSystem{};
    Particles.nearDepth = 1.0f;
    Particles.farDepth = 100.0f;
  }
  // Counts by following the links from head, not by scanning the pool, so a record that was
  // expired but left linked would still be counted.
  static int LiveCount() {
    int n = 0;
    for (const Particle* p = Particles.head; p; p = p->next) ++n;
    return n;
  }
  // Keeps the link order, newest emission first, which the unlinking test compares exactly.
  static std::vector<const Particle*> LiveList() {
    std::vector<const Particle*> list;
    for (const Particle* p = Particles.head; p; p = p->next) list.push_back(p);
    return list;
  }
};

constexpr Vec3 Origin = {0, 0, 0};

// Follows one preset-0 particle through its 60 updates. Alpha is 255 minus the phase, so phase 5
// gives 250. The width grows by phase / 12 up to phase 12, holds at 1.5 until phase 40, then
// shrinks by 1/216 per phase step.
TEST_F(ParticlesTest, SixtyTickLifeGrowsShrinksFadesAndStepsThroughTheFrames) {
  Particle* p = EmitParticle(&Origin, nullptr, 0);
  ASSERT_NE(p, nullptr);
  // Before any update: the preset's full size, colour and rectangle.
  EXPECT_EQ(p->halfWidth, 1.5f);
  EXPECT_EQ(p->colour, 0xFFB0C0FFu);
  EXPECT_EQ(p->uv.maxU, 0.25f);
  EXPECT_EQ(p->lifeLeft, 60);

  struct Sample {
    float halfWidth;
    uint32_t alpha;
  };
  std::vector<Sample> samples;
  std::vector<int> frames;
  for (int tick = 1; tick <= 60; ++tick) {
    ASSERT_EQ(LiveCount(), 1) << tick;
    ParticleSystemTick(1);
    // Read after the tick, even the 60th, which has already unlinked the particle. This works
    // because p points into the pool of the global system, whose storage stays, and the last
    // update still writes size and colour.
    samples.push_back({p->halfWidth, p->colour >> 24});
    EXPECT_EQ(p->colour & 0xFFFFFFu, 0xB0C0FFu) << "the colour below alpha stays";
    EXPECT_EQ(p->uv.maxU - p->uv.minU, 0.25f);
    // The frames lie in a grid four wide, each a quarter of the texture across. The column is minU
    // * 4 and the row minV * 4, so minU 0.75 and minV 0.25 give 3 + 4 = frame 7.
    frames.push_back(static_cast<int>(p->uv.minU * 4) + 4 * static_cast<int>(p->uv.minV * 4));
  }
  EXPECT_EQ(LiveCount(), 0) << "gone after the 60th tick";
  EXPECT_EQ(p->state & ParticleAlive, 0);

  // Phase 0 on the first update, 5 on the second; 9 then 13 around the end of the growth; 39
  // then 43 around the start of the shrinking; 252 on the last.
  const struct {
    int update;
    float halfWidth;
    uint32_t alpha;
  } expected[] = {
      {1, 0.0f, 255},
      {2, static_cast<float>(1.5 * static_cast<float>(5 * 0.083333336f)), 250},
      {3, static_cast<float>(1.5 * static_cast<float>(9 * 0.083333336f)), 246},
      {4, 1.5f, 242},
      {10, 1.5f, 216},
      {11, static_cast<float>(1.5 * static_cast<float>(1 - 3 * 0.0046296297f)), 212},
      {60, static_cast<float>(1.5 * static_cast<float>(1 - 212 * 0.0046296297f)), 3},
  };
  // Updates count from 1 and samples from 0, hence the - 1. For update 2 the width is 1.5 * 5/12 =
  // 0.625; for update 60 it is 1.5 * (1 - 212/216), about 0.028.
  for (const auto& e : expected) {
    EXPECT_FLOAT_EQ(samples[e.update - 1].halfWidth, e.halfWidth) << e.update;
    EXPECT_EQ(samples[e.update - 1].alpha, e.alpha) << e.update;
  }

  // Frame 7 for five updates, 6 down to 1 for eight each, 0 for the last seven.
  std::vector<int> expectedFrames(5, 7);
  // With n updates left, counting the current one, the frame is n / 8 rounded down: 60 to 56 give
  // 7, 55 to 48 give 6, and 7 to 1 give 0. The runs add up to 5 + 48 + 7 = 60.
  for (int f = 6; f >= 1; --f) expectedFrames.insert(expectedFrames.end(), 8, f);
  expectedFrames.insert(expectedFrames.end(), 7, 0);
  EXPECT_EQ(frames, expectedFrames);
}

// Each tick scales the velocity by 0.97 first and then adds it to the position. In x that gives 1
// + 0.97 + 0.9409 = 2.9109 after two ticks. The casts repeat the rounding to float at each step,
// because the comparisons are exact.
TEST_F(ParticlesTest, VelocitySlowsAndMovesTheParticle) {
  const Vec3 at = {1, 2, 3};
  const Vec3 velocity = {1, 0, -2};
  Particle* moving = EmitParticle(&at, &velocity, 0);
  Particle* still = EmitParticle(&at, nullptr, 0);
  ParticleSystemTick(1);
  ParticleSystemTick(1);
  EXPECT_EQ(moving->velocity.x, static_cast<float>(0.97f * 0.97));
  EXPECT_EQ(moving->position.x,
            static_cast<float>(1.0f + 0.97f) + static_cast<float>(0.97f * 0.97));
  EXPECT_EQ(moving->position.z, 3.0f - static_cast<float>(2 * 0.97) -
                                    static_cast<float>(static_cast<float>(2 * 0.97) * 0.97));
  EXPECT_EQ(still->position.x, 1.0f);
  EXPECT_EQ(still->position.y, 2.0f);
  EXPECT_EQ(still->position.z, 3.0f);
}

TEST_F(ParticlesTest, ThirtyThirdEmissionIsRefusedAndChangesNothing) {
  const Vec3 at = {0, 1, 0};
  for (int i = 0; i < ParticleCapacity; ++i) ASSERT_NE(EmitParticle(&at, nullptr, 0), nullptr) << i;
  ParticleSystem before = Particles;
  // Preset 1 is a valid one, used by other tests, so the null here comes from the full pool alone.
  // The byte comparison then covers the links and every record.
  EXPECT_EQ(EmitParticle(&Origin, nullptr, 1), nullptr);
  EXPECT_EQ(std::memcmp(&before, &Particles, sizeof Particles), 0);
  // A preset that does not exist is refused too.
  ParticleSystemTick(1);
  Particles.pool[3].state = 0;  // make room
  // With a record free, only the preset number, one past the last, can cause this refusal.
  EXPECT_EQ(EmitParticle(&Origin, nullptr, ParticlePresetCount), nullptr);
}

TEST_F(ParticlesTest, PausedTicksChangeNothing) {
  const Vec3 velocity = {0.5f, 0.5f, 0};
  EmitParticle(&Origin, &velocity, 0);
  EmitParticle(&Origin, nullptr, 1);
  ParticleSystemTick(1);
  ParticleSystem before = Particles;
  // 100 ticks exceed both lifetimes, 60 for preset 0 and 30 for preset 1, so a paused tick that
  // still counted down would remove both particles.
  for (int i = 0; i < 100; ++i) ParticleSystemTick(0);
  EXPECT_EQ(std::memcmp(&before, &Particles, sizeof Particles), 0);
  EXPECT_EQ(LiveCount(), 2);
}

TEST_F(ParticlesTest, ExpiredParticlesAreUnlinkedInTheSameTickAndTheirRecordReused) {
  // Newest first: c (60 ticks), b (30 ticks, in the middle), a (30 ticks, at the end).
  Particle* a = EmitParticle(&Origin, nullptr, 1);
  Particle* b = EmitParticle(&Origin, nullptr, 1);
  for (int i = 0; i < 5; ++i) ParticleSystemTick(1);
  Particle* c = EmitParticle(&Origin, nullptr, 0);
  EXPECT_EQ(LiveList(), (std::vector<const Particle*>{c, b, a}));
  // 5 + 24 = 29 updates for a and b, one short of their 30, so all three must still be linked.
  for (int i = 0; i < 24; ++i) ParticleSystemTick(1);
  EXPECT_EQ(LiveCount(), 3);
  ParticleSystemTick(1);  // the 30th update of a and b
  // Two neighbouring records leave in one tick, one from the middle and one from the tail, so the
  // walk has to carry on correctly past a node it has just removed.
  EXPECT_EQ(LiveList(), (std::vector<const Particle*>{c}));
  // The lowest free record is taken again.
  EXPECT_EQ(EmitParticle(&Origin, nullptr, 0), a);
  EXPECT_EQ(LiveList(), (std::vector<const Particle*>{a, c}));
}

TEST_F(ParticlesTest, DepthSortSkipsTheRangeEndsAndPutsFarBeforeNear) {
  CCamera camera;
  camera.View = Mat4Identity;  // view depth is world z
  const Vec3 atNear = {0, 0, 1.0f}, atFar = {0, 0, 100.0f}, beyond = {0, 0, 150.0f};
  const Vec3 behind = {0, 0, -5.0f}, far = {0, 0, 90.0f}, mid = {1, 0, 10.0f};
  const Vec3 midToo = {-1, 0, 10.0f}, close = {0, 0, 1.001f};
  for (const Vec3* v : {&atNear, &atFar, &beyond, &behind}) EmitParticle(v, nullptr, 0);
  Particle* pFar = EmitParticle(&far, nullptr, 0);
  Particle* pMid = EmitParticle(&mid, nullptr, 0);
  Particle* pMidToo = EmitParticle(&midToo, nullptr, 0);
  Particle* pClose = EmitParticle(&close, nullptr, 0);

  for (Particle*& bucket : Particles.buckets) bucket = nullptr;
  SortParticlesByDepth(&camera);
  std::vector<const Particle*> order;
  std::vector<int> buckets;
  for (int b = 0; b < ParticleBucketCount; ++b) {
    for (const Particle* p = Particles.buckets[b]; p; p = p->bucketNext) {
      order.push_back(p);
      buckets.push_back(b);
    }
  }
  // Far first; within a bucket the older particle first; the range ends are not drawn.
  EXPECT_EQ(order, (std::vector<const Particle*>{pFar, pMid, pMidToo, pClose}));
  // z = 10: (2 / (9/99 + 1) - 1) * 255 = 212.5.
  EXPECT_EQ(buckets[1], 212);
  EXPECT_EQ(buckets[3], 254);
  EXPECT_EQ(buckets[0], 13);  // z = 90: 13.6
}

}  // namespace

namespace {

/// The particles drawn through a graphics context's headless device.
class ParticleDrawTest : public ParticlesTest {
 protected:
  void SetUp() override {
    ParticlesTest::SetUp();
    HeadlessReset();
    ASSERT_TRUE(context->CreateMainWindow(0, "CParticleTestClass", "Kulo01", 0));
    ASSERT_TRUE(context->InitDirectDraw());
    ASSERT_TRUE(context->CreateDevice());
  }
  void TearDown() override { context->Shutdown(); }
  CD3DContext own;
  CD3DContext* context = &own;
};

// A game started again (the game's own replay after a live run) starts with every record free,
// whether or not its texture can be made.
TEST_F(ParticleDrawTest, StartingAgainFreesTheRecordsOfTheOldLiveList) {
  const Vec3 at = {0, 1, 0};
  for (int i = 0; i < ParticleCapacity; ++i) ASSERT_NE(EmitParticle(&at, nullptr, 0), nullptr);
  ParticleSystemInit(context);  // no archive loaded: no texture, and that is all
  EXPECT_EQ(LiveCount(), 0);
  for (int i = 0; i < ParticleCapacity; ++i) EXPECT_NE(EmitParticle(&at, nullptr, 0), nullptr) << i;
  ParticleSystemRelease(context);
}

TEST_F(ParticleDrawTest, SquaresFaceTheScreenFarFirstWithTheParticlesLook) {
  CCamera camera;
  camera.View = Mat4Identity;
  camera.View.m[3][1] = -1.0f;  // the eye one unit up
  camera.Projection = Mat4Identity;
  const Vec3 near = {1, 1, 5}, far = {-2, 1, 50}, behind = {0, 0, -3};
  EmitParticle(&near, nullptr, 1);
  EmitParticle(&far, nullptr, 0);
  EmitParticle(&behind, nullptr, 0);
  ParticleSystemTick(1);
  ParticleSystemTick(1);
  HeadlessClearCalls();
  ASSERT_TRUE(PlatformBeginScene(context->Device));
  ParticleSystemDraw(context, &camera);
  PlatformEndScene(context->Device);

  const HeadlessDeviceState& state = HeadlessDevice();
  EXPECT_EQ(state.renderState[RsZWriteEnable], 0u);
  EXPECT_EQ(state.renderState[RsAlphaBlendEnable], 1u);
  EXPECT_EQ(state.renderState[RsSrcBlend], static_cast<uint32_t>(BlendSrcAlpha));
  EXPECT_EQ(state.renderState[RsLighting], 0u);
  EXPECT_EQ(state.stageState[1][TsColorOp], static_cast<uint32_t>(TexOpDisable));

  // Each draw follows a view that is the translation to the particle in view space.
  std::vector<const DeviceCall*> draws;
  std::vector<Vec3> views;
  Vec3 lastView = {};
  for (int i = 0; i < HeadlessCallCount(); ++i) {
    const DeviceCall& call = HeadlessCall(i);
    if (call.kind == DeviceCallKind::Transform && call.state == TransformView)
      lastView = Vec3{call.matrix[12], call.matrix[13], call.matrix[14]};
    if (call.kind == DeviceCallKind::Draw) {
      draws.push_back(&call);
      views.push_back(lastView);
    }
  }
  ASSERT_EQ(draws.size(), 2u) << "the particle behind the eye is not drawn";
  EXPECT_EQ(views[0].x, -2.0f);
  EXPECT_EQ(views[0].y, 0.0f);
  EXPECT_EQ(views[0].z, 50.0f);
  EXPECT_EQ(views[1].z, 5.0f);

  // The near one (preset 1, its second update): a strip of four corners.
  const DeviceCall& strip = *draws[1];
  EXPECT_EQ(strip.primitive, static_cast<uint32_t>(PrimitiveTriangleStrip));
  EXPECT_EQ(strip.vertexFormat, FvfLitVertex);
  ASSERT_EQ(strip.vertexCount, 4u);
  const Particle* p = Particles.head->next->next;  // emitted first
  ASSERT_EQ(p->preset, 1);
  ASSERT_FALSE(strip.failed);
  ASSERT_NE(HeadlessCallVertices(strip), nullptr);
  float v[4][8];
  std::memcpy(v, HeadlessCallVertices(strip), sizeof v);
  const float expected[4][3] = {{-p->halfWidth, p->halfHeight, -0.5f},
                                {p->halfWidth, p->halfHeight, -0.5f},
                                {-p->halfWidth, -p->halfHeight, -0.5f},
                                {p->halfWidth, -p->halfHeight, -0.5f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i][0], expected[i][0]) << i;
    EXPECT_EQ(v[i][1], expected[i][1]) << i;
    EXPECT_EQ(v[i][2], expected[i][2]) << i;
    uint32_t diffuse;
    std::memcpy(&diffuse, &v[i][4], 4);
    EXPECT_EQ(diffuse, p->colour) << i;
    EXPECT_EQ(v[i][6], (i & 1) ? p->uv.maxU : p->uv.minU) << i;
    EXPECT_EQ(v[i][7], (i & 2) ? p->uv.maxV : p->uv.minV) << i;
  }
  EXPECT_EQ(state.texture[0], nullptr) << "no texture group: untextured";
}

}  // namespace
