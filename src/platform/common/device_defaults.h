// The state a new 3D device starts with, the same on every backend: the fixed-function
// device's own defaults, which the game relies on for every state it never sets (depth
// testing on when a depth buffer is attached, lighting on, point filtering, ...). Only
// backends include this.
#pragma once
#include <cstdint>

#include "platform/device_constants.h"

/// Sets every render state and every texture-stage state of a new device: the defaults named
/// in device_defaults.cpp, 0 for all others. depthAttached: the render target has a depth
/// buffer (RsZEnable is on).
void SetDefaultDeviceStates(bool depthAttached, uint32_t renderStates[RenderStateCount],
                            uint32_t stageStates[TextureStageCount][TextureStageStateCount]);

/// A 4 x 4 identity matrix, the start of every transform.
extern const float IdentityTransform[16];
