// SDL backend: the 3D device's state on OpenGL's fixed-function pipeline (compatibility
// profile). Our model is row-vector matrices with the translation in row 3, a 0..1 depth
// range, pixel centres on integer coordinates, y down on the target and clockwise front
// faces; GL has column vectors, a -1..1 depth range, centres at half pixels and
// counter-clockwise fronts. A back buffer's framebuffer object is drawn top row first, so GL's
// window coordinates equal ours; the projection gains a conversion (depth range, y, the
// pixel-centre shift) and the winding maps as: our clockwise is GL's counter-clockwise. A
// frame drawn straight into the window, whose rows GL counts from the bottom, is mirrored in
// y on top of that: the y row of the projection, the viewport and scissor rows and the
// winding turn over, which GL's own turn for window framebuffers undoes exactly, so that the
// rasteriser sees the same coordinates either way. Everything goes through the state cache.
#include <cmath>
#include <cstring>

#include "platform/gl_shared/gl_states.h"
#include "platform/sdl/device_internal.h"

namespace gl {

namespace {

using glshared::BlendOf;
using glshared::CentreShift;
using glshared::CompareOf;
using glshared::Multiply;
using glshared::StencilOpOf;

GLint AddressOf(uint32_t a) {
  switch (a) {
    case TexAddressMirror:
      return GL_MIRRORED_REPEAT;
    case TexAddressClamp:
      return GL_CLAMP_TO_EDGE;
    case TexAddressBorder:
      return GL_CLAMP_TO_BORDER;
    default:
      return GL_REPEAT;
  }
}

// --- Texture stages -------------------------------------------------------------------------

struct CombineArg {
  GLint source;
  GLint operand;
};

CombineArg ArgOf(uint32_t arg, bool alpha) {
  CombineArg a = {GL_PREVIOUS, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR};
  switch (arg & 0xF) {
    case TexArgDiffuse:
    case TexArgSpecular:
      a.source = GL_PRIMARY_COLOR;
      break;
    case TexArgTexture:
      a.source = GL_TEXTURE;
      break;
    case TexArgTFactor:
      a.source = GL_CONSTANT;
      break;
    default:
      a.source = GL_PREVIOUS;
      break;
  }
  bool replicate = alpha || (arg & TexArgAlphaReplicate);
  bool complement = (arg & TexArgComplement) != 0;
  if (replicate) {
    a.operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  } else {
    a.operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  }
  return a;
}

/// One half (colour or alpha) of a unit's combiner from a stage operation.
void Combine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2, GlCombine* out) {
  CombineArg a1 = ArgOf(arg1, alpha), a2 = ArgOf(arg2, alpha);
  CombineArg a3 = {GL_PREVIOUS, GL_SRC_ALPHA};
  GLint mode = GL_MODULATE;
  float scale = 1.0f;
  CombineArg first = a1, second = a2;
  switch (op) {
    case TexOpDisable:  // alpha only: the previous stage's alpha goes through
      mode = GL_REPLACE;
      first = CombineArg{GL_PREVIOUS, GL_SRC_ALPHA};
      break;
    case TexOpSelectArg1:
      mode = GL_REPLACE;
      break;
    case TexOpSelectArg2:
      mode = GL_REPLACE;
      first = a2;
      break;
    case TexOpModulate:
      break;
    case TexOpModulate2x:
      scale = 2.0f;
      break;
    case TexOpModulate4x:
      scale = 4.0f;
      break;
    case TexOpAdd:
    case TexOpAddSmooth:
      mode = GL_ADD;
      break;
    case TexOpAddSigned:
      mode = GL_ADD_SIGNED;
      break;
    case TexOpAddSigned2x:
      mode = GL_ADD_SIGNED;
      scale = 2.0f;
      break;
    case TexOpSubtract:
      mode = GL_SUBTRACT;
      break;
    case TexOpBlendDiffuseAlpha:
      mode = GL_INTERPOLATE;
      a3.source = GL_PRIMARY_COLOR;
      break;
    case TexOpBlendTextureAlpha:
      mode = GL_INTERPOLATE;
      a3.source = GL_TEXTURE;
      break;
    case TexOpBlendFactorAlpha:
      mode = GL_INTERPOLATE;
      a3.source = GL_CONSTANT;
      break;
    default:
      mode = GL_REPLACE;
      break;
  }
  const int half = alpha ? 1 : 0;
  out->mode[half] = mode;
  const CombineArg args[3] = {first, second, a3};
  for (int i = 0; i < 3; ++i) {
    out->source[half][i] = args[i].source;
    out->operand[half][i] = args[i].operand;
  }
  out->scale[half] = scale;
}

// --- Lighting -------------------------------------------------------------------------------

void ApplyLight(PlatformDevice* d) {
  if (!d->lightOn || !d->lightSet) {
    GlSetCap(GlCap::Light0, false);
    return;
  }
  const DeviceLight& l = d->light;
  GlSetCap(GlCap::Light0, true);
  const float diffuse[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
  const float ambient[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
  float specular[4] = {0, 0, 0, 0};
  if (d->rs[RsSpecularEnable]) {
    specular[0] = l.specular.r;
    specular[1] = l.specular.g;
    specular[2] = l.specular.b;
    specular[3] = l.specular.a;
  }
  GlLightColours(diffuse, ambient, specular);
  // Positions and directions are in world space: they go to GL through the view alone. The
  // spot direction and exponent count only for a spot light (the others have no cone).
  const float noSpot[3] = {0, 0, -1};
  if (l.type == LightDirectional) {
    const float towards[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
    GlLightPlace(d->view, towards, noSpot);
    GlLightSpot(180.0f, 0.0f);
    GlLightAttenuation(1.0f, 0.0f, 0.0f);
    return;
  }
  const float position[4] = {l.position[0], l.position[1], l.position[2], 1};
  if (l.type == LightSpot) {
    const float direction[3] = {l.direction[0], l.direction[1], l.direction[2]};
    GlLightPlace(d->view, position, direction);
    double cutoff = static_cast<double>(l.phi) * 0.5 * 180.0 / M_PI;
    GlLightSpot(static_cast<float>(cutoff < 0    ? 0
                                   : cutoff > 90 ? 90
                                                 : cutoff),
                l.falloff < 0     ? 0
                : l.falloff > 128 ? 128
                                  : l.falloff);
  } else {
    GlLightPlace(d->view, position, noSpot);
    GlLightSpot(180.0f, 0.0f);
  }
  bool none = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
  GlLightAttenuation(none ? 1.0f : l.attenuation0, l.attenuation1, l.attenuation2);
}

}  // namespace

GLenum PrimitiveOf(uint32_t p) { return glshared::PrimitiveOf(p); }

int32_t ApplyLighting(PlatformDevice* d, const VertexLayout& layout, bool screen) {
  bool lighting = d->rs[RsLighting] && !screen;
  if (!lighting) {
    GlSetCap(GlCap::Lighting, false);
    GlSetCap(GlCap::ColorMaterial, false);
    return layout.diffuse;
  }
  GlSetCap(GlCap::Lighting, true);
  float ambient[4];
  Argb(d->rs[RsAmbient], ambient);
  GlLightModel(ambient, d->rs[RsLocalViewer] != 0, d->rs[RsSpecularEnable] != 0);
  ApplyLight(d);
  const DeviceMaterial& m = d->material;
  const float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
  const float ambientM[4] = {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a};
  const float specular[4] = {m.specular.r, m.specular.g, m.specular.b, m.specular.a};
  const float emissive[4] = {m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a};
  float power = m.power < 0 ? 0 : m.power > 128 ? 128 : m.power;
  // Colour material overwrites the material it tracks: it is off while the material is set,
  // and the whole material is set again after a draw that tracked a vertex colour.
  GlSetCap(GlCap::ColorMaterial, false);
  GlMaterial(diffuse, ambientM, specular, emissive, power);
  if (!d->rs[RsColorVertex]) return -1;
  // A source names a vertex colour; a vertex without that colour takes the material's.
  auto from = [&](uint32_t state, uint32_t source) {
    uint32_t v = d->rs[state];
    return v == source &&
           (source == MaterialFromColor1 ? layout.diffuse >= 0 : layout.specular >= 0);
  };
  const uint32_t sources[2] = {MaterialFromColor1, MaterialFromColor2};
  for (uint32_t source : sources) {
    bool dif = from(RsDiffuseMaterialSource, source), amb = from(RsAmbientMaterialSource, source);
    bool emi = from(RsEmissiveMaterialSource, source);
    bool spe = d->rs[RsSpecularEnable] && from(RsSpecularMaterialSource, source);
    GLenum tracked = dif && amb ? GL_AMBIENT_AND_DIFFUSE
                     : dif      ? GL_DIFFUSE
                     : amb      ? GL_AMBIENT
                     : emi      ? GL_EMISSION
                     : spe      ? GL_SPECULAR
                                : GL_NONE;
    if (tracked == GL_NONE) continue;
    GlColorMaterial(tracked);
    GlSetCap(GlCap::ColorMaterial, true);
    GlForgetMaterial();
    return source == MaterialFromColor1 ? layout.diffuse : layout.specular;
  }
  return -1;
}

uint32_t ApplyStages(PlatformDevice* d) {
  static GLint units = 0;  // the same for every context of the process
  if (units == 0) {
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (units > static_cast<GLint>(TextureStageCount)) units = TextureStageCount;
    if (units < 1) units = 1;
  }
  GlCombine combine = {};
  Argb(d->rs[RsTextureFactor], combine.colour);
  uint32_t on = 0;
  for (uint32_t s = 0; s < static_cast<uint32_t>(units); ++s) {
    const uint32_t* t = d->ts[s];
    GlActiveUnit(static_cast<int>(s));
    if (on < s || t[TsColorOp] == TexOpDisable) {
      GlUnitEnable(false);
      GlBindTexture(0);
      continue;
    }
    on = s + 1;
    GlSampling* sampling = &d->whiteSampling;
    if (d->textures[s]) {
      SdlBindTexture(d->textures[s]);
      sampling = &d->textures[s]->sampling;
    } else {
      GlBindTexture(d->white);
    }
    GlUnitEnable(true);
    float border[4];
    Argb(t[TsBorderColor], border);
    GlTexSampling(sampling, t[TsMagFilter] == MagFilterPoint ? GL_NEAREST : GL_LINEAR,
                  t[TsMinFilter] == MinFilterPoint ? GL_NEAREST : GL_LINEAR,
                  AddressOf(t[TsAddressU]), AddressOf(t[TsAddressV]), border);
    Combine(false, t[TsColorOp], t[TsColorArg1], t[TsColorArg2], &combine);
    Combine(true, t[TsAlphaOp], t[TsAlphaArg1], t[TsAlphaArg2], &combine);
    GlTexEnvCombine(combine);
  }
  GlActiveUnit(0);
  return on;
}

// --- Fixed state ----------------------------------------------------------------------------

void ApplyFixedState(PlatformDevice* d, const DrawTarget& target) {
  const uint32_t* rs = d->rs;
  bool depth = d->target->attachedDepth != nullptr;
  if (depth && rs[RsZEnable] != ZBufferOff) {
    GlSetCap(GlCap::DepthTest, true);
    GlDepthFunc(CompareOf(rs[RsZFunc]));
  } else {
    GlSetCap(GlCap::DepthTest, false);
  }
  GlDepthMask(rs[RsZWriteEnable] != 0);
  if (depth && rs[RsStencilEnable]) {
    GlSetCap(GlCap::StencilTest, true);
    GlStencilFunc(CompareOf(rs[RsStencilFunc]), static_cast<GLint>(rs[RsStencilRef] & 0xFF),
                  rs[RsStencilMask] & 0xFF);
    GlStencilOp(StencilOpOf(rs[RsStencilFail]), StencilOpOf(rs[RsStencilZFail]),
                StencilOpOf(rs[RsStencilPass]));
    GlStencilMask(rs[RsStencilWriteMask] & 0xFF);
  } else {
    GlSetCap(GlCap::StencilTest, false);
  }
  if (rs[RsAlphaBlendEnable]) {
    GlSetCap(GlCap::Blend, true);
    GlBlendFunc(BlendOf(rs[RsSrcBlend]), BlendOf(rs[RsDestBlend]));
  } else {
    GlSetCap(GlCap::Blend, false);
  }
  if (rs[RsAlphaTestEnable]) {
    GlSetCap(GlCap::AlphaTest, true);
    GlAlphaFunc(CompareOf(rs[RsAlphaFunc]), static_cast<float>(rs[RsAlphaRef] & 0xFF) / 255.0f);
  } else {
    GlSetCap(GlCap::AlphaTest, false);
  }
  // Our clockwise is GL's counter-clockwise (see the top of the file), and the window's
  // mirror turns it over once more.
  GlFrontFace(target.frame.window ? GL_CW : GL_CCW);
  if (rs[RsCullMode] == CullCw || rs[RsCullMode] == CullCcw) {
    GlSetCap(GlCap::CullFace, true);
    GlCullFace(rs[RsCullMode] == CullCcw ? GL_BACK : GL_FRONT);
  } else {
    GlSetCap(GlCap::CullFace, false);
  }
  GlPolygonMode(rs[RsFillMode] == FillPoint       ? GL_POINT
                : rs[RsFillMode] == FillWireframe ? GL_LINE
                                                  : GL_FILL);
  GlShadeModel(rs[RsShadeMode] == ShadeFlat ? GL_FLAT : GL_SMOOTH);
  GlProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat triangles take their first colour
  GlSetCap(GlCap::Normalize, rs[RsNormalizeNormals] != 0);
  GlSetCap(GlCap::Fog, false);
  GlSetCap(GlCap::Dither, false);
  GlColorMask(true, true, true, !target.frame.maskAlpha);
}

DrawTarget BindTarget(PlatformDevice* d, bool wholeClear) {
  DrawTarget t = {SdlTargetFrame(d->target, wholeClear), d->target->desc.width,
                  d->target->desc.height};
  GlBindDrawFramebuffer(t.frame.framebuffer);
  SdlSetCaptureTarget(d->target);
  const DeviceViewport& v = d->viewport;
  GlSetCap(GlCap::ScissorTest, true);
  const GLint y = static_cast<GLint>(v.y);
  GlScissor(static_cast<GLint>(v.x),
            t.frame.window ? t.height - y - static_cast<GLint>(v.height) : y,
            static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
  return t;
}

void ApplyTransforms(PlatformDevice* d, const DrawTarget& target) {
  const DeviceViewport& v = d->viewport;
  const GLint y = static_cast<GLint>(v.y);
  GlViewport(static_cast<GLint>(v.x),
             target.frame.window ? target.height - y - static_cast<GLint>(v.height) : y,
             static_cast<GLsizei>(v.width), static_cast<GLsizei>(v.height));
  GlDepthRange(v.minZ, v.maxZ);
  double w = v.width ? v.width : 1, h = v.height ? v.height : 1;
  // Clip space to GL's: y turned (rows run down), depth 0..1 to -1..1, the centre shift.
  const float flip = target.frame.window ? -1.0f : 1.0f;
  const float convert[16] = {1,
                             0,
                             0,
                             0,
                             0,
                             -flip,
                             0,
                             0,
                             0,
                             0,
                             2,
                             0,
                             static_cast<float>(2 * CentreShift / w),
                             flip * static_cast<float>(2 * CentreShift / h),
                             -1,
                             1};
  float projection[16], modelview[16];
  Multiply(d->projection, convert, projection);
  Multiply(d->world, d->view, modelview);
  GlProjection(projection);
  GlModelView(modelview);
}

void ApplyScreenTransforms(const DrawTarget& target) {
  double w = target.width, h = target.height;
  GlViewport(0, 0, target.width, target.height);
  GlDepthRange(0, 1);
  const float flip = target.frame.window ? -1.0f : 1.0f;
  const float ortho[16] = {static_cast<float>(2 / w),
                           0,
                           0,
                           0,
                           0,
                           flip * static_cast<float>(2 / h),
                           0,
                           0,
                           0,
                           0,
                           2,
                           0,
                           static_cast<float>(2 * CentreShift / w - 1),
                           flip * static_cast<float>(2 * CentreShift / h - 1),
                           -1,
                           1};
  static const float Identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  GlProjection(ortho);
  GlModelView(Identity);
}

}  // namespace gl
