// The default state table of a new 3D device.
#include "platform/common/device_defaults.h"

#include <cstring>

// Supplies the starting contents of a new device's state tables and transforms. The tables belong
// to the caller; each is zeroed first and then given its non-zero defaults, so a state without an
// assignment reads 0. The extern declaration in the included header gives this const array
// external linkage.
const float IdentityTransform[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

void SetDefaultDeviceStates(bool depthAttached, uint32_t renderStates[RenderStateCount],
                            uint32_t stageStates[TextureStageCount][TextureStageStateCount]) {
  uint32_t* rs = renderStates;
  // rs is a pointer, so the size is spelled out from the element count; sizeof rs would cover just
  // the pointer.
  std::memset(rs, 0, sizeof(uint32_t) * RenderStateCount);
  rs[RsZEnable] = depthAttached ? ZBufferOn : ZBufferOff;
  rs[RsFillMode] = FillSolid;
  rs[RsShadeMode] = ShadeGouraud;
  rs[RsZWriteEnable] = 1;
  rs[RsLastPixel] = 1;
  // One times the source plus zero times the destination: blending with these factors replaces the
  // target.
  rs[RsSrcBlend] = BlendOne;
  rs[RsDestBlend] = BlendZero;
  rs[RsCullMode] = CullCcw;
  rs[RsZFunc] = CmpLessEqual;
  rs[RsAlphaFunc] = CmpAlways;
  rs[RsStencilFail] = rs[RsStencilZFail] = rs[RsStencilPass] = StencilOpKeep;
  rs[RsStencilFunc] = CmpAlways;
  rs[RsStencilMask] = rs[RsStencilWriteMask] = 0xFFFFFFFFu;
  rs[RsTextureFactor] = 0xFFFFFFFFu;
  rs[RsClipping] = 1;
  rs[RsLighting] = 1;
  rs[RsColorVertex] = 1;
  rs[RsLocalViewer] = 1;
  rs[RsDiffuseMaterialSource] = MaterialFromColor1;
  rs[RsSpecularMaterialSource] = MaterialFromColor2;
  rs[RsAmbientMaterialSource] = MaterialFromMaterial;
  rs[RsEmissiveMaterialSource] = MaterialFromMaterial;
  for (uint32_t s = 0; s < TextureStageCount; ++s) {
    uint32_t* ts = stageStates[s];
    std::memset(ts, 0, sizeof(uint32_t) * TextureStageStateCount);
    // Stage 0 multiplies its texture by the diffuse colour, which is what TexArgCurrent means
    // there; stages 1 to 7 start disabled.
    ts[TsColorOp] = s == 0 ? TexOpModulate : TexOpDisable;
    ts[TsColorArg1] = TexArgTexture;
    ts[TsColorArg2] = TexArgCurrent;
    ts[TsAlphaOp] = s == 0 ? TexOpSelectArg1 : TexOpDisable;
    ts[TsAlphaArg1] = TexArgTexture;
    ts[TsAlphaArg2] = TexArgCurrent;
    // Stage 3, for example, reads coordinate set 3.
    ts[TsTexCoordIndex] = s;
    ts[TsAddress] = ts[TsAddressU] = ts[TsAddressV] = TexAddressWrap;
    ts[TsMagFilter] = MagFilterPoint;
    ts[TsMinFilter] = MinFilterPoint;
    ts[TsMipFilter] = MipFilterNone;
  }
}
