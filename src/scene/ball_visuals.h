// The look of the balls and the launcher: their meshes, shadow volumes and texture group, set
// up from resources 0 to 2, and the per-ball drawing and shadow-volume placement.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "physics/ball_pool.h"
#include "resource/extent.h"

class CD3DContext;
class CCamera;
struct TextureGroup;

/// The one light of the scene, also the centre every ball's shadow is aimed from.
inline constexpr Vec3 SceneLightPosition = {10.8453f, 11.763f, 3.6515f};

/// The ball visuals (static storage).
struct BallVisuals {
  Extent meshArchive;                     ///< resource 0: ball meshes, then the launcher
  Extent textureImage;                    ///< resource 1
  Extent shadowArchive;                   ///< resource 2: entry 0 is the shadow volume
  TextureGroup* texture;                  ///< made from textureImage; none when released
  Extent meshes[BallKindCount];           ///< by kind
  TextureGroup* textures[BallKindCount];  ///< by kind (all the ball texture)
  Extent shadowMeshes[BallKindCount];     ///< by kind (all entry 0 of the shadow archive)
};

/// The game's ball visuals.
extern BallVisuals BallLook;

/// Sets up the ball and launcher visuals; false when the ball texture cannot be made.
bool LoadBallVisuals(CD3DContext* context);
/// Releases the ball texture's surfaces and frees every ball record; true.
bool ReleaseBallVisuals(CD3DContext* context);
/// Sets the visuals of one kind; false for a kind outside 0..4.
bool RegisterBallVisual(int32_t kind, Extent mesh, Extent shadow, TextureGroup* group);
/// Draws the launcher, then every active ball with the default states before each.
void DrawBalls(CD3DContext* context, CCamera* camera);
/// Draws one ball's mesh with its world matrix.
int32_t DrawBall(const Ball& ball, CD3DContext* context, CCamera* camera);
/// Draws the shadow volume of every active ball.
void DrawBallShadowVolumes(CD3DContext* context, CCamera* camera);
/// The world matrix that aims a ball's shadow volume away from the light: +z along the
/// direction from the light through the ball, origin at its centre.
Mat4 BallShadowMatrix(const Vec3& position);
/// Draws one ball's shadow volume.
int32_t DrawBallShadowVolume(const Ball& ball, CD3DContext* context, CCamera* camera);
