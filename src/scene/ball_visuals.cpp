// The ball visuals: set-up, release, and drawing the balls and their shadow volumes.
#include "scene/ball_visuals.h"

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "math/vector.h"
#include "physics/ball_pool.h"
#include "resource/archives.h"
#include "scene/model_registry.h"

// The extents point into the loaded archives and own nothing, so they hold only while those
// archives stay loaded. The texture is the one member that is released.
BallVisuals BallLook = {};

namespace {
void FreeAllBalls() {
  // Clears BallActive along with every other flag, so both draw loops skip the whole pool.
  for (Ball& ball : Balls.balls) ball.flags = 0;
}
}  // namespace

bool RegisterBallVisual(int32_t kind, Extent mesh, Extent shadow, TextureGroup* group) {
  if (kind < 0 || kind >= BallKindCount) return false;
  BallLook.meshes[kind] = mesh;
  BallLook.shadowMeshes[kind] = shadow;
  BallLook.textures[kind] = group;
  return true;
}

bool LoadBallVisuals(CD3DContext* context) {
  BallLook.meshArchive = GetResource(ResBallMeshes);
  BallLook.textureImage = GetResource(ResBallTexture);
  BallLook.shadowArchive = GetResource(ResBallShadows);
  BallLook.texture = context->CreateTexture(
      BallLook.textureImage, TextureArchive | TextureCompressed | TextureLayoutChain);
  if (!BallLook.texture) return false;
  int32_t n = ContainerCount(BallLook.meshArchive);
  Extent shadow = ContainerEntry(BallLook.shadowArchive, 0);
  // The last entry is the launcher, so the kinds stop at n - 2: with 6 entries, 0 to 4 become ball
  // kinds and 5 goes to model slot 0. Kinds past the table are refused by RegisterBallVisual.
  for (int32_t i = 0; i <= n - 2; ++i)
    RegisterBallVisual(i, ContainerEntry(BallLook.meshArchive, i), shadow, BallLook.texture);
  RegisterModelSlot(0, ContainerEntry(BallLook.meshArchive, n - 1), BallLook.texture);
  FreeAllBalls();
  return true;
}

bool ReleaseBallVisuals(CD3DContext* context) {
  FreeAllBalls();
  if (BallLook.texture) {
    // Must come before BallLook is cleared below, which would lose the pointer.
    context->ReleaseTextureSurfaces(BallLook.texture);
    BallLook.texture = nullptr;
  }
  // The meshes live in the archive, which is unloaded next: nothing may point there after.
  BallLook = BallVisuals{};
  // Slot 0 holds the launcher's extent into the same archive and the same texture, so it is
  // emptied too.
  RegisterModelSlot(0, Extent{nullptr, 0}, nullptr);
  return true;
}

int32_t DrawBall(const Ball& ball, CD3DContext* context, CCamera* camera) {
  camera->ApplyWorld(&ball.world);
  return context->DrawMesh(BallLook.meshes[ball.kind], BallLook.textures[ball.kind]);
}

void DrawBalls(CD3DContext* context, CCamera* camera) {
  DrawLauncher(&LauncherMatrices[0], context, camera);
  for (const Ball& ball : Balls.balls) {
    if (!(ball.flags & BallActive)) continue;
    context->ResetRenderStates(-1);
    DrawBall(ball, context, camera);
  }
}

// Builds a frame without scaling whose rows are x, y, the light direction d and the position. A
// ball 5 units from the light along +z has d = (0, 0, 1), x = (1, 0, 0) and y = (0, 1, 0), which
// leaves a plain translation to p.
Mat4 BallShadowMatrix(const Vec3& p) {
  const Vec3& s = SceneLightPosition;
  Vec3 d = {static_cast<float>(static_cast<double>(p.x) - s.x),
            static_cast<float>(static_cast<double>(p.y) - s.y),
            static_cast<float>(static_cast<double>(p.z) - s.z)};
  Vec3Normalize(&d, &d);
  Vec3 x = {d.z, 0.0f, -d.x};  // (0, 1, 0) x d
  // The cross product is only as long as the horizontal part of d, so it needs scaling to unit
  // length; y, made from two perpendicular unit vectors, does not.
  Vec3Normalize(&x, &x);
  Vec3 y = {static_cast<float>(static_cast<double>(d.y) * x.z - static_cast<double>(d.z) * x.y),
            static_cast<float>(static_cast<double>(d.z) * x.x - static_cast<double>(d.x) * x.z),
            static_cast<float>(static_cast<double>(d.x) * x.y - static_cast<double>(d.y) * x.x)};
  return Mat4{{{x.x, x.y, x.z, 0}, {y.x, y.y, y.z, 0}, {d.x, d.y, d.z, 0}, {p.x, p.y, p.z, 1}}};
}

int32_t DrawBallShadowVolume(const Ball& ball, CD3DContext* context, CCamera* camera) {
  // Only the translation row is taken: the ball's own rotation must not turn the volume away from
  // the light.
  Vec3 position = {ball.world.m[3][0], ball.world.m[3][1], ball.world.m[3][2]};
  Mat4 world = BallShadowMatrix(position);
  camera->ApplyWorld(&world);
  return context->DrawMesh(BallLook.shadowMeshes[ball.kind], nullptr);
}

void DrawBallShadowVolumes(CD3DContext* context, CCamera* camera) {
  for (const Ball& ball : Balls.balls) {
    // Render states are left alone, unlike in DrawBalls, because RenderFrame sets up the stencil
    // counting before calling this once to count up and once to count down.
    if (ball.flags & BallActive) DrawBallShadowVolume(ball, context, camera);
  }
}
