// The rules every 3D device applies alike to what it is given: the ranges of render states,
// texture stages and their states, transform slots and lights, and what a viewport and a draw
// must be. A call outside them is refused (false) on every backend before the device itself
// sees it; what a device refuses beyond these (a draw outside a scene on the headless device,
// what a driver rejects) is its own. Only backends include this.
#pragma once
#include <cstdint>

#include "platform/platform_device.h"

/// A render state a device keeps.
bool DeviceRenderStateValid(uint32_t state);

/// A texture stage, 0 to TextureStageCount - 1.
bool DeviceStageValid(uint32_t stage);

/// A state of a texture stage: the stage valid, the state 1 to TextureStageStateCount - 1.
bool DeviceStageStateValid(uint32_t stage, uint32_t state);

/// A transform slot (world, view, projection) with a matrix.
bool DeviceTransformValid(uint32_t slot, const float* matrix);

/// The light index the devices keep: 0 only.
bool DeviceLightIndexValid(uint32_t index);

/// A light for index: the index valid, a light of a known type.
bool DeviceLightValid(uint32_t index, const DeviceLight* light);

/// A material to set.
bool DeviceMaterialValid(const DeviceMaterial* material);

/// A viewport of at least one pixel that lies inside a target of the given size.
bool DeviceViewportValid(const DeviceViewport* viewport, int32_t targetWidth, int32_t targetHeight);

/// A draw: a known primitive and vertex format, vertices when there are any, and for an indexed
/// draw (indexed) indices when there are any, each below vertexCount.
bool DeviceDrawValid(uint32_t primitive, uint32_t vertexFormat, const void* vertices,
                     uint32_t vertexCount, bool indexed, const uint16_t* indices,
                     uint32_t indexCount);
