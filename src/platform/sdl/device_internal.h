// SDL backend: the 3D device's record, shared by its modules: the entry points (device.cpp),
// the mapping of its state onto GL's fixed function (fixed_function.cpp), the batching of
// pre-transformed quads (screen_batch.cpp).
#pragma once
#include <cstdint>

#include "platform/gl_shared/device_record.h"
#include "platform/platform_device.h"
#include "platform/sdl/gl_internal.h"
#include "platform/sdl/gl_state.h"
#include "platform/sdl/screen_batch.h"

namespace gl {

/// The record every GL device keeps (gl_shared/device_record.h), and what this one adds.
struct PlatformDevice : glshared::DeviceRecord<PlatformSurface> {
  GlSampling whiteSampling;  ///< how it was last set to be sampled
  /// Counts the changes of every state a pre-transformed draw depends on (render and stage
  /// states, textures, viewport), so that a batch can tell whether the state is still its own.
  uint64_t screenState;
  ScreenBatch batch;  ///< pre-transformed strips waiting to be drawn together
};

/// A 0xAARRGGBB colour as red, green, blue and alpha from 0 to 1.
inline void Argb(uint32_t c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

/// Where the device draws now (see SdlTargetFrame).
struct DrawTarget {
  TargetFrame frame;
  int32_t width, height;  ///< the target's size
};

/// Binds the target's framebuffer with the viewport's scissor box; wholeClear as for
/// SdlTargetFrame.
DrawTarget BindTarget(PlatformDevice* d, bool wholeClear);

/// Depth, stencil, blending, alpha test, culling, fill and shading for the next draw.
void ApplyFixedState(PlatformDevice* d, const DrawTarget& target);

/// Lighting on or off for a draw of this layout; with it on, the light, the material and
/// which vertex colour (if any) feeds which material colour. Returns the vertex colour offset
/// the colour array should read (-1: none).
int32_t ApplyLighting(PlatformDevice* d, const VertexLayout& layout, bool screen);

/// Sets up the texture units; returns how many stages are on.
uint32_t ApplyStages(PlatformDevice* d);

/// Transforms for vertices that go through world, view and projection.
void ApplyTransforms(PlatformDevice* d, const DrawTarget& target);

/// Transforms for pre-transformed vertices: target pixels straight to the target.
void ApplyScreenTransforms(const DrawTarget& target);

/// The GL primitive of a PrimitiveType; GL_NONE for an unknown one.
GLenum PrimitiveOf(uint32_t primitive);

}  // namespace gl
