// Stand-in physics: an empty pool that never moves, until the real simulation exists.
#include "physics/ball_pool.h"
#include "physics/collision_mesh.h"
#include "physics/physics_tick.h"

BallPool Balls;

void BallPoolReset() { Balls = BallPool{}; }
void PhysicsTick(bool, const PhysicsInput&, const PhysicsEffects&) {}
bool SetCollisionMesh(Extent) { return true; }
