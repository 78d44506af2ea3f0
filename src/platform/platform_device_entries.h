// The 3D device's entry points, listed once (see platform_display_entries.h for how the list
// is used): KULO01_DEVICE_ENTRY for the 3D object and the device's own life, KULO01_DEVICE_CALL
// for the calls on a device that a forwarding backend passes on as they are (the first parameter
// is the device, named device). Whoever includes this defines both macros first; they are
// undefined at its end.

// clang-format off
/// The 3D object of a display, with a new reference. None when the display has none.
KULO01_DEVICE_ENTRY(Platform3D*, Get3D, (PlatformDisplay* display), (display))

/// Drops one reference to the 3D object.
KULO01_DEVICE_ENTRY(void, Release3D, (Platform3D* object), (object))

/// Calls callback once per depth(-stencil) format the device type offers, in the driver's
/// order, until it returns EnumStop. False when the type is unknown or cannot list formats.
KULO01_DEVICE_ENTRY(bool, EnumDepthFormats, (Platform3D* object, int32_t deviceType,
    PixelFormatCallback callback, void* context), (object, deviceType, callback, context))

/// Creates a device of the given DeviceType rendering to target (a back buffer with a
/// depth-stencil buffer attached). None on failure.
KULO01_DEVICE_ENTRY(PlatformDevice*, CreateDevice, (Platform3D* object, int32_t deviceType,
    PlatformSurface* target), (object, deviceType, target))

/// Drops one reference to a device.
KULO01_DEVICE_ENTRY(void, ReleaseDevice, (PlatformDevice* device), (device))

/// The device's capabilities. False on failure.
KULO01_DEVICE_ENTRY(bool, GetDeviceCaps, (PlatformDevice* device, DeviceCaps* out), (device, out))

/// Calls callback once per texture format the device takes, in the driver's order, until it
/// returns EnumStop. False on failure.
KULO01_DEVICE_ENTRY(bool, EnumTextureFormats, (PlatformDevice* device, PixelFormatCallback callback,
    void* context), (device, callback, context))

/// Sets a render state (RenderState, with the value its comment names). False when rejected.
KULO01_DEVICE_CALL(bool, SetRenderState, (PlatformDevice* device, uint32_t state, uint32_t value),
    (device, state, value))

/// Sets a state of texture stage 0 to 7 (TextureStageState). False when rejected.
KULO01_DEVICE_CALL(bool, SetTextureStageState, (PlatformDevice* device, uint32_t stage,
    uint32_t state, uint32_t value), (device, stage, state, value))

/// Binds a texture surface to stage 0 to 7; none unbinds. False when rejected.
KULO01_DEVICE_CALL(bool, SetTexture, (PlatformDevice* device, uint32_t stage,
    PlatformSurface* texture), (device, stage, texture))

/// Sets a transform (TransformSlot) to a row-major row-vector matrix of 16 floats.
KULO01_DEVICE_CALL(bool, SetTransform, (PlatformDevice* device, uint32_t slot,
    const float matrix[16]), (device, slot, matrix))

/// Sets light index (0 is the one the game uses).
KULO01_DEVICE_CALL(bool, SetLight, (PlatformDevice* device, uint32_t index,
    const DeviceLight* light), (device, index, light))

/// Turns light index on or off.
KULO01_DEVICE_CALL(bool, LightEnable, (PlatformDevice* device, uint32_t index, bool enable),
    (device, index, enable))

/// Sets the material lighting uses.
KULO01_DEVICE_CALL(bool, SetMaterial, (PlatformDevice* device, const DeviceMaterial* material),
    (device, material))

/// Sets the viewport.
KULO01_DEVICE_CALL(bool, SetViewport, (PlatformDevice* device, const DeviceViewport* viewport),
    (device, viewport))

/// Clears the viewport of the target (ClearTarget, to color 0xAARRGGBB), the depth buffer
/// (ClearZBuffer, to z) and the stencil bits (ClearStencil, to stencil).
KULO01_DEVICE_CALL(bool, Clear, (PlatformDevice* device, uint32_t flags, uint32_t color, float z,
    uint32_t stencil), (device, flags, color, z, stencil))

/// Starts a scene; draws happen between this and PlatformEndScene. False on failure.
KULO01_DEVICE_CALL(bool, BeginScene, (PlatformDevice* device), (device))

/// Ends the scene.
KULO01_DEVICE_CALL(bool, EndScene, (PlatformDevice* device), (device))

/// Draws vertexCount vertices of the given vertex format (VertexFormatBits) as primitive
/// (PrimitiveType; the game uses PrimitiveTriangleStrip); flags 0. The vertices are read
/// during the call only. False on failure.
KULO01_DEVICE_CALL(bool, DrawPrimitive, (PlatformDevice* device, uint32_t primitive,
    uint32_t vertexFormat, const void* vertices, uint32_t vertexCount, uint32_t flags),
    (device, primitive, vertexFormat, vertices, vertexCount, flags))

/// The same with the primitive's vertices picked by indexCount indices into vertices.
KULO01_DEVICE_CALL(bool, DrawIndexedPrimitive, (PlatformDevice* device, uint32_t primitive,
    uint32_t vertexFormat, const void* vertices, uint32_t vertexCount, const uint16_t* indices,
    uint32_t indexCount, uint32_t flags),
    (device, primitive, vertexFormat, vertices, vertexCount, indices, indexCount, flags))

// clang-format on
#undef KULO01_DEVICE_ENTRY
#undef KULO01_DEVICE_CALL
