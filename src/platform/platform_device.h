// The 3D device: made from a display for a back buffer, it keeps render and texture-stage
// states, textures, transforms, one light and a material, and draws triangle strips from
// vertices in vertex-format layouts (see device_constants.h).
//
// The model: fixed-function 3D with row-vector matrices (v' = v x M, translation in row 3)
// and a depth range of 0 to 1; pre-transformed vertices (FvfXyzRhw) are in target pixels.
// Every handle returned holds one reference; none is allowed everywhere a handle is.
#pragma once
#include <cstdint>

#include "platform/device_constants.h"
#include "platform/platform_display.h"

/// The 3D part of a display: lists depth formats and makes devices. Opaque.
struct Platform3D;
/// A 3D device rendering to one back buffer. Opaque.
struct PlatformDevice;

/// Receives one pixel format (depth or texture); returns EnumContinue or EnumStop.
using PixelFormatCallback = int32_t (*)(const PixelFormat* format, void* context);

/// What a device can do.
struct DeviceCaps {
  uint32_t renderBitDepth;   ///< BitDepthFlags it renders and textures from (BitDepth8: it
                             ///< takes palettised textures)
  uint32_t zBufferBitDepth;  ///< BitDepthFlags of its depth buffers
  int32_t maxTextureWidth;   ///< pixels
  int32_t maxTextureHeight;  ///< pixels
};

/// A colour of four floats, 0 to 1 for the usual range.
struct DeviceColor {
  float r, g, b, a;
};

/// A light. Attenuation at distance d is 1 / (attenuation0 + attenuation1 d + attenuation2 d²);
/// beyond range it gives nothing.
struct DeviceLight {
  uint32_t type;         ///< LightType
  DeviceColor diffuse;   ///< diffuse colour
  DeviceColor specular;  ///< specular colour
  DeviceColor ambient;   ///< ambient colour
  float position[3];     ///< world position (point and spot lights)
  float direction[3];    ///< world direction the light points to (spot and directional)
  float range;           ///< distance beyond which it lights nothing
  float falloff;         ///< spot falloff
  float attenuation0;    ///< constant attenuation
  float attenuation1;    ///< linear attenuation
  float attenuation2;    ///< quadratic attenuation
  float theta;           ///< spot inner cone angle
  float phi;             ///< spot outer cone angle
};

/// A material (68 bytes, the layout meshes store).
struct DeviceMaterial {
  DeviceColor diffuse;   ///< diffuse reflection
  DeviceColor ambient;   ///< ambient reflection
  DeviceColor specular;  ///< specular reflection
  DeviceColor emissive;  ///< emitted colour
  float power;           ///< specular exponent
};
static_assert(sizeof(DeviceMaterial) == 68);

/// The part of the target drawn to, with its depth range.
struct DeviceViewport {
  uint32_t x, y;           ///< top-left pixel
  uint32_t width, height;  ///< pixels
  float minZ, maxZ;        ///< depth range, 0 and 1
};

// The 3D object's and the device's entry points (platform_device_entries.h has each with what
// it does).
#define KULO01_DEVICE_ENTRY(ret, name, params, args) ret Platform##name params;
#define KULO01_DEVICE_CALL(ret, name, params, args) ret Platform##name params;
#include "platform/platform_device_entries.h"
