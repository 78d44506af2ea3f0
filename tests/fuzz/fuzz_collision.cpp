// Fuzzes the collision-mesh reader, the field query and a few physics ticks over an accepted
// mesh, with balls placed just above some of its polygons and moving into them.
#include "fuzz_support.h"
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBlock block(data, size);
  Extent e = block.extent();
  DataFault why = {};
  const bool sound = CheckCollisionMesh(e, &why);
  FUZZ_EXPECT(SetCollisionMesh(e) == sound);
  if (!sound) return 0;
  BallPoolReset();
  // Balls over the first polygons of the first cells (the check made every offset safe).
  const uint32_t cells = LoadU32(e.data);
  const uint32_t count = LoadU32(e.data + 8) * LoadU32(e.data + 12);
  int32_t placed = 0;
  for (uint32_t c = 0; c < count && c < 64 && placed < 6; ++c) {
    const uint8_t* cell = e.data + cells + 8 * c;
    if (LoadU16(cell + 4) == 0) continue;
    const uint8_t* polygon = e.data + LoadU32(e.data + LoadU32(cell));
    const Vec3 n = {LoadF32(polygon), LoadF32(polygon + 4), LoadF32(polygon + 8)};
    const Vec3 v = {LoadF32(polygon + 16), LoadF32(polygon + 20), LoadF32(polygon + 24)};
    const Vec3 at = {v.x + 0.6f * n.x, v.y + 0.6f * n.y, v.z + 0.6f * n.z};
    const Vec3 speed = {-0.2f * n.x, -0.2f * n.y - 0.05f, -0.2f * n.z};
    BallLaunch(&Balls.balls[placed], at, speed, placed % BallKindCount);
    Contact contact;
    HitChkSphereMesh(at, Vec3{at.x + speed.x, at.y + speed.y, at.z + speed.z}, 0.5f, &contact,
                     nullptr, CullPlane{Vec3{0, 0, 0}, 0.0f});
    ++placed;
  }
  Mat4 view = Mat4Identity;
  const PhysicsInput input = {0x100, 0.1f, -0.2f, &view};
  for (int tick = 0; tick < 3; ++tick) PhysicsTick(true, input, PhysicsEffects{nullptr, nullptr});
  ClearCollisionMesh();
  BallPoolReset();
  HeadlessClearDebugOutput();  // the backend keeps diagnostic lines up to its capacity
  return 0;
}
