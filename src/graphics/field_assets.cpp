// Storage of the field's assets and the field's draws.
#include "graphics/field_assets.h"

#include "app/camera.h"
#include "graphics/d3d_context.h"

FieldAssets Field = {};

namespace {

int32_t DrawWithCamera(Extent mesh, const TextureGroup* group) {
  CCamera* camera = GetCamera();
  if (!camera || !camera->Context) return -1;
  camera->Apply();
  return camera->Context->DrawMesh(mesh, group);
}

}  // namespace

int32_t DrawField() { return DrawWithCamera(Field.mesh, Field.texture); }

int32_t DrawFieldShadowVolume() { return DrawWithCamera(Field.shadowMesh, nullptr); }
