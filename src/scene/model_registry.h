// The one-entry model registry: the launcher's mesh and texture group, registered by the ball
// visuals and drawn by DrawLauncher.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "resource/extent.h"

class CD3DContext;
class CCamera;
struct TextureGroup;

/// A registered model.
struct ModelSlot {
  Extent mesh;                  ///< the model's mesh, none when nothing is registered
  const TextureGroup* texture;  ///< its texture group, or none
};

/// Stores mesh and group in entry index: 1 for index 0, else 0 (nothing changes).
int32_t RegisterModelSlot(int32_t index, Extent mesh, const TextureGroup* group);

/// Draws the registered launcher model with world as its world matrix, through camera, on
/// context: the result of CD3DContext::DrawMesh (-1 without a context or camera).
int32_t DrawLauncher(const Mat4* world, CD3DContext* context, CCamera* camera);
