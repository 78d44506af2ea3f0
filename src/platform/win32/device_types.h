// The layer's device types as Direct3D's device identifiers, and the states a new device is
// given from the shared default table.
#pragma once
#include <cstdint>

#include "platform/win32/directx_handles.h"

namespace d3d7 {

/// The identifier of DeviceType 1 to 4 (hardware transform, hardware, fast software,
/// software); none for any other number.
const GUID* DeviceTypeGuid(int32_t deviceType);

/// The render states a new device is set to from the default table: every state the layer
/// names except texture perspective, which Direct3D keeps on (as OpenGL always does).
inline constexpr uint32_t DefaultedRenderStates[] = {
    RsAntialias,
    RsZEnable,
    RsFillMode,
    RsShadeMode,
    RsZWriteEnable,
    RsAlphaTestEnable,
    RsLastPixel,
    RsSrcBlend,
    RsDestBlend,
    RsCullMode,
    RsZFunc,
    RsAlphaRef,
    RsAlphaFunc,
    RsDitherEnable,
    RsAlphaBlendEnable,
    RsFogEnable,
    RsSpecularEnable,
    RsFogColor,
    RsZBias,
    RsStencilEnable,
    RsStencilFail,
    RsStencilZFail,
    RsStencilPass,
    RsStencilFunc,
    RsStencilRef,
    RsStencilMask,
    RsStencilWriteMask,
    RsTextureFactor,
    RsWrap0,
    RsClipping,
    RsLighting,
    RsExtents,
    RsAmbient,
    RsFogVertexMode,
    RsColorVertex,
    RsLocalViewer,
    RsNormalizeNormals,
    RsColorKeyBlendEnable,
    RsDiffuseMaterialSource,
    RsSpecularMaterialSource,
    RsAmbientMaterialSource,
    RsEmissiveMaterialSource,
    RsVertexBlend,
    RsClipPlaneEnable,
};

/// The texture-stage states set from the table in every stage: every one the layer names
/// except the anisotropy limit, whose Direct3D default (1) the table does not hold.
inline constexpr uint32_t DefaultedStageStates[] = {
    TsColorOp,
    TsColorArg1,
    TsColorArg2,
    TsAlphaOp,
    TsAlphaArg1,
    TsAlphaArg2,
    TsTexCoordIndex,
    TsAddress,
    TsAddressU,
    TsAddressV,
    TsBorderColor,
    TsMagFilter,
    TsMinFilter,
    TsMipFilter,
    TsMipMapLodBias,
    TsMaxMipLevel,
    TsTextureTransformFlags,
};

}  // namespace d3d7
