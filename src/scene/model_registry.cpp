// The model registry's one entry and the launcher draw.
#include "scene/model_registry.h"

#include "camera/camera.h"
#include "graphics/d3d_context.h"

namespace {
ModelSlot Registry = {Extent{nullptr, 0}, nullptr};
}  // namespace

int32_t RegisterModelSlot(int32_t index, Extent mesh, const TextureGroup* group) {
  if (index != 0) return 0;
  // Replaces any earlier registration; only references are kept, so the mesh bytes and the texture
  // group must stay valid for as long as DrawLauncher may use them.
  Registry = ModelSlot{mesh, group};
  return 1;
}

int32_t DrawLauncher(const Mat4* world, CD3DContext* context, CCamera* camera) {
  if (!context || !camera) return -1;
  camera->ApplyWorld(world);
  return context->DrawMesh(Registry.mesh, Registry.texture);
}
