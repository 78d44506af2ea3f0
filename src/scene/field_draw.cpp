// The field's two fixed draws.
#include "scene/field_draw.h"

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "graphics/field_assets.h"

namespace {

// Applying the camera first restores the identity world, so a matrix set for a ball by an earlier
// draw cannot move the field. The pointer check precedes any use of either object.
int32_t DrawWithCamera(CD3DContext* context, CCamera* camera, Extent mesh,
                       const TextureGroup* group) {
  if (!context || !camera) return -1;
  camera->Apply();
  return context->DrawMesh(mesh, group);
}

}  // namespace

int32_t DrawField(CD3DContext* context, CCamera* camera) {
  return DrawWithCamera(context, camera, Field.mesh, Field.texture);
}

int32_t DrawFieldShadowVolume(CD3DContext* context, CCamera* camera) {
  return DrawWithCamera(context, camera, Field.shadowMesh, nullptr);
}
