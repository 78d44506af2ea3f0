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

/// The 3D object of a display, with a new reference. None when the display has none.
Platform3D* PlatformGet3D(PlatformDisplay* display);

/// Drops one reference to the 3D object.
void PlatformRelease3D(Platform3D* object);

/// Calls callback once per depth(-stencil) format the device type offers, in the driver's
/// order, until it returns EnumStop. False when the type is unknown or cannot list formats.
bool PlatformEnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                              void* context);

/// Creates a device of the given DeviceType rendering to target (a back buffer with a
/// depth-stencil buffer attached). None on failure.
PlatformDevice* PlatformCreateDevice(Platform3D* object, int32_t deviceType,
                                     PlatformSurface* target);

/// Drops one reference to a device.
void PlatformReleaseDevice(PlatformDevice* device);

/// The device's capabilities. False on failure.
bool PlatformGetDeviceCaps(PlatformDevice* device, DeviceCaps* out);

/// Calls callback once per texture format the device takes, in the driver's order, until it
/// returns EnumStop. False on failure.
bool PlatformEnumTextureFormats(PlatformDevice* device, PixelFormatCallback callback,
                                void* context);

/// Sets a render state (RenderState, with the value its comment names). False when rejected.
bool PlatformSetRenderState(PlatformDevice* device, uint32_t state, uint32_t value);

/// Sets a state of texture stage 0 to 7 (TextureStageState). False when rejected.
bool PlatformSetTextureStageState(PlatformDevice* device, uint32_t stage, uint32_t state,
                                  uint32_t value);

/// Binds a texture surface to stage 0 to 7; none unbinds. False when rejected.
bool PlatformSetTexture(PlatformDevice* device, uint32_t stage, PlatformSurface* texture);

/// Sets a transform (TransformSlot) to a row-major row-vector matrix of 16 floats.
bool PlatformSetTransform(PlatformDevice* device, uint32_t slot, const float matrix[16]);

/// Sets light index (0 is the one the game uses).
bool PlatformSetLight(PlatformDevice* device, uint32_t index, const DeviceLight* light);

/// Turns light index on or off.
bool PlatformLightEnable(PlatformDevice* device, uint32_t index, bool enable);

/// Sets the material lighting uses.
bool PlatformSetMaterial(PlatformDevice* device, const DeviceMaterial* material);

/// Sets the viewport.
bool PlatformSetViewport(PlatformDevice* device, const DeviceViewport* viewport);

/// Clears the viewport of the target (ClearTarget, to color 0xAARRGGBB), the depth buffer
/// (ClearZBuffer, to z) and the stencil bits (ClearStencil, to stencil).
bool PlatformClear(PlatformDevice* device, uint32_t flags, uint32_t color, float z,
                   uint32_t stencil);

/// Starts a scene; draws happen between this and PlatformEndScene. False on failure.
bool PlatformBeginScene(PlatformDevice* device);

/// Ends the scene.
bool PlatformEndScene(PlatformDevice* device);

/// Draws vertexCount vertices of the given vertex format (VertexFormatBits) as primitive
/// (PrimitiveType; the game uses PrimitiveTriangleStrip); flags 0. The vertices are read
/// during the call only. False on failure.
bool PlatformDrawPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                           const void* vertices, uint32_t vertexCount, uint32_t flags);

/// The same with the primitive's vertices picked by indexCount indices into vertices.
bool PlatformDrawIndexedPrimitive(PlatformDevice* device, uint32_t primitive, uint32_t vertexFormat,
                                  const void* vertices, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t flags);
