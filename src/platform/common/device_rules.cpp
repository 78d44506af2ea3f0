// The rules every 3D device applies alike (device_rules.h).
#include "platform/common/device_rules.h"

// Answers yes or no about the arguments of device calls, keeping no state and changing nothing.
// The checks build on each other: a stage state needs a valid stage, a light needs a valid index.
// Pointers are tested before they are read, so null gives false rather than a crash.
bool DeviceRenderStateValid(uint32_t state) { return state < RenderStateCount; }

bool DeviceStageValid(uint32_t stage) { return stage < TextureStageCount; }

bool DeviceStageStateValid(uint32_t stage, uint32_t state) {
  return DeviceStageValid(stage) && state >= 1 && state < TextureStageStateCount;
}

bool DeviceTransformValid(uint32_t slot, const float* matrix) {
  return matrix && slot >= TransformWorld && slot <= TransformProjection;
}

bool DeviceLightIndexValid(uint32_t index) { return index == 0; }

bool DeviceLightValid(uint32_t index, const DeviceLight* light) {
  return DeviceLightIndexValid(index) && light && light->type >= LightPoint &&
         light->type <= LightDirectional;
}

bool DeviceMaterialValid(const DeviceMaterial* material) { return material != nullptr; }

bool DeviceViewportValid(const DeviceViewport* v, int32_t targetWidth, int32_t targetHeight) {
  // Negative target sizes must go here, as the casts below would turn them into huge limits.
  if (!v || v->width == 0 || v->height == 0 || targetWidth < 0 || targetHeight < 0) return false;
  // The sums are 64-bit so that a large x cannot wrap round to a small one. In a target 640 wide,
  // x 600 with width 40 fits and x 601 does not.
  return uint64_t{v->x} + v->width <= static_cast<uint64_t>(targetWidth) &&
         uint64_t{v->y} + v->height <= static_cast<uint64_t>(targetHeight);
}

bool DeviceDrawValid(uint32_t primitive, uint32_t vertexFormat, const void* vertices,
                     uint32_t vertexCount, bool indexed, const uint16_t* indices,
                     uint32_t indexCount) {
  if (primitive < PrimitivePointList || primitive > PrimitiveTriangleFan) return false;
  if (VertexFormatLayout(vertexFormat).stride == 0) return false;
  if (!vertices && vertexCount > 0) return false;
  // Without indexed, indices and indexCount are ignored.
  if (!indexed) return true;
  if (!indices && indexCount > 0) return false;
  // With 4 vertices, index 3 passes and 4 fails; with no vertices every index fails.
  for (uint32_t i = 0; i < indexCount; ++i)
    if (indices[i] >= vertexCount) return false;
  return true;
}
