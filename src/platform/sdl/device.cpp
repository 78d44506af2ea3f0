// SDL backend: the 3D device on OpenGL's fixed-function pipeline (compatibility profile).
// Our model is row-vector matrices with the translation in row 3, a 0..1 depth range, pixel
// centres on integer coordinates, y down on the target and clockwise front faces; GL has
// column vectors, a -1..1 depth range, centres at half pixels and counter-clockwise fronts.
// The back buffer is drawn top row first, so GL's window coordinates equal ours; the
// projection gains a conversion (depth range, y, the pixel-centre shift) and the winding
// maps as: our clockwise is GL's counter-clockwise. The whole device state is applied before
// each draw, so the state calls only record values.
#include <cmath>
#include <cstring>

#include "platform/common/device_defaults.h"
#include "platform/platform_device.h"
#include "platform/sdl/sdl_internal.h"

struct Platform3D {
  int32_t refs;
};

struct PlatformDevice {
  int32_t refs;
  PlatformSurface* target;  ///< holds a reference
  uint32_t rs[RenderStateCount];
  uint32_t ts[TextureStageCount][TextureStageStateCount];
  PlatformSurface* textures[TextureStageCount];  ///< each holds a reference
  float world[16], view[16], projection[16];
  DeviceLight light;
  bool lightSet, lightOn;
  DeviceMaterial material;
  DeviceViewport viewport;
  bool inScene;
  GLuint white;  ///< 1 x 1 white texture: what a stage without texture reads
};

namespace {

/// A pixel centre lies on integer coordinates; GL's lie half a pixel further. The shift is a
/// little short of half a pixel, so that an edge on an integer coordinate takes the pixels
/// to its right and below it (top-left rule) without depending on GL's tie rule.
constexpr double CentreShift = 0.5 - 1.0 / 64.0;

/// Most vertices of one pre-transformed draw (converted to homogeneous positions).
constexpr uint32_t ScreenVertexCapacity = 65536;
float ScreenPositions[4 * ScreenVertexCapacity];

void Multiply(const float* a, const float* b, float* out) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(a[4 * i + k]) * b[4 * k + j];
      out[4 * i + j] = static_cast<float>(sum);
    }
}

void Argb(uint32_t c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

GLenum CompareOf(uint32_t f) {
  switch (f) {
    case CmpNever:
      return GL_NEVER;
    case CmpLess:
      return GL_LESS;
    case CmpEqual:
      return GL_EQUAL;
    case CmpLessEqual:
      return GL_LEQUAL;
    case CmpGreater:
      return GL_GREATER;
    case CmpNotEqual:
      return GL_NOTEQUAL;
    case CmpGreaterEqual:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

GLenum StencilOpOf(uint32_t op) {
  switch (op) {
    case StencilOpZero:
      return GL_ZERO;
    case StencilOpReplace:
      return GL_REPLACE;
    case StencilOpIncrSat:
      return GL_INCR;
    case StencilOpDecrSat:
      return GL_DECR;
    case StencilOpInvert:
      return GL_INVERT;
    case StencilOpIncr:
      return GL_INCR_WRAP;
    case StencilOpDecr:
      return GL_DECR_WRAP;
    default:
      return GL_KEEP;
  }
}

GLenum BlendOf(uint32_t b) {
  switch (b) {
    case BlendZero:
      return GL_ZERO;
    case BlendOne:
      return GL_ONE;
    case BlendSrcColor:
      return GL_SRC_COLOR;
    case BlendInvSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha:
      return GL_SRC_ALPHA;
    case BlendInvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha:
      return GL_DST_ALPHA;
    case BlendInvDestAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor:
      return GL_DST_COLOR;
    case BlendInvDestColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

GLenum PrimitiveOf(uint32_t p) {
  switch (p) {
    case PrimitivePointList:
      return GL_POINTS;
    case PrimitiveLineList:
      return GL_LINES;
    case PrimitiveLineStrip:
      return GL_LINE_STRIP;
    case PrimitiveTriangleList:
      return GL_TRIANGLES;
    case PrimitiveTriangleStrip:
      return GL_TRIANGLE_STRIP;
    case PrimitiveTriangleFan:
      return GL_TRIANGLE_FAN;
    default:
      return GL_NONE;
  }
}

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

void SetDefaults(PlatformDevice* d) {
  SetDefaultDeviceStates(d->target->attachedDepth != nullptr, d->rs, d->ts);
  std::memcpy(d->world, IdentityTransform, sizeof IdentityTransform);
  std::memcpy(d->view, IdentityTransform, sizeof IdentityTransform);
  std::memcpy(d->projection, IdentityTransform, sizeof IdentityTransform);
  d->viewport = DeviceViewport{0,
                               0,
                               static_cast<uint32_t>(d->target->desc.width),
                               static_cast<uint32_t>(d->target->desc.height),
                               0.0f,
                               1.0f};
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

/// Sets one half (colour or alpha) of the active unit's combiner from a stage operation.
void Combine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
  static constexpr GLenum ColourNames[7] = {GL_COMBINE_RGB, GL_SRC0_RGB,     GL_SRC1_RGB,
                                            GL_SRC2_RGB,    GL_OPERAND0_RGB, GL_OPERAND1_RGB,
                                            GL_OPERAND2_RGB};
  static constexpr GLenum AlphaNames[7] = {GL_COMBINE_ALPHA, GL_SRC0_ALPHA,     GL_SRC1_ALPHA,
                                           GL_SRC2_ALPHA,    GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA,
                                           GL_OPERAND2_ALPHA};
  const GLenum* names = alpha ? AlphaNames : ColourNames;
  const GLenum combineName = names[0];
  const GLenum* sourceName = names + 1;
  const GLenum* operandName = names + 4;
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
  glTexEnvi(GL_TEXTURE_ENV, combineName, mode);
  glTexEnvi(GL_TEXTURE_ENV, sourceName[0], first.source);
  glTexEnvi(GL_TEXTURE_ENV, operandName[0], first.operand);
  glTexEnvi(GL_TEXTURE_ENV, sourceName[1], second.source);
  glTexEnvi(GL_TEXTURE_ENV, operandName[1], second.operand);
  glTexEnvi(GL_TEXTURE_ENV, sourceName[2], a3.source);
  glTexEnvi(GL_TEXTURE_ENV, operandName[2], a3.operand);
  glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

/// Sets up the texture units; returns how many stages are on.
uint32_t ApplyStages(PlatformDevice* d) {
  static GLint units = 0;  // the same for every context of the process
  if (units == 0) {
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    if (units > static_cast<GLint>(TextureStageCount)) units = TextureStageCount;
    if (units < 1) units = 1;
  }
  float factor[4];
  Argb(d->rs[RsTextureFactor], factor);
  uint32_t on = 0;
  for (uint32_t s = 0; s < static_cast<uint32_t>(units); ++s) {
    const uint32_t* t = d->ts[s];
    glActiveTexture(GL_TEXTURE0 + s);
    if (on < s || t[TsColorOp] == TexOpDisable) {
      glDisable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
      continue;
    }
    on = s + 1;
    if (d->textures[s]) {
      SdlBindTexture(d->textures[s]);
    } else {
      glBindTexture(GL_TEXTURE_2D, d->white);
    }
    glEnable(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t[TsMagFilter] == MagFilterPoint ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t[TsMinFilter] == MinFilterPoint ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressOf(t[TsAddressU]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressOf(t[TsAddressV]));
    float border[4];
    Argb(t[TsBorderColor], border);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    Combine(false, t[TsColorOp], t[TsColorArg1], t[TsColorArg2]);
    Combine(true, t[TsAlphaOp], t[TsAlphaArg1], t[TsAlphaArg2]);
  }
  glActiveTexture(GL_TEXTURE0);
  return on;
}

// --- Lighting -------------------------------------------------------------------------------

void ApplyLight(PlatformDevice* d) {
  if (!d->lightOn || !d->lightSet) {
    glDisable(GL_LIGHT0);
    return;
  }
  const DeviceLight& l = d->light;
  glEnable(GL_LIGHT0);
  // Positions and directions are in world space: give them through the view alone.
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(d->view);
  float diffuse[4] = {l.diffuse.r, l.diffuse.g, l.diffuse.b, l.diffuse.a};
  float ambient[4] = {l.ambient.r, l.ambient.g, l.ambient.b, l.ambient.a};
  float specular[4] = {0, 0, 0, 0};
  if (d->rs[RsSpecularEnable]) {
    specular[0] = l.specular.r;
    specular[1] = l.specular.g;
    specular[2] = l.specular.b;
    specular[3] = l.specular.a;
  }
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  if (l.type == LightDirectional) {
    float towards[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
    glLightfv(GL_LIGHT0, GL_POSITION, towards);
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
    glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, 1.0f);
    glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, 0.0f);
    glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, 0.0f);
    return;
  }
  float position[4] = {l.position[0], l.position[1], l.position[2], 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  if (l.type == LightSpot) {
    float direction[3] = {l.direction[0], l.direction[1], l.direction[2]};
    glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction);
    double cutoff = static_cast<double>(l.phi) * 0.5 * 180.0 / M_PI;
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF,
             static_cast<float>(cutoff < 0    ? 0
                                : cutoff > 90 ? 90
                                              : cutoff));
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, l.falloff < 0 ? 0 : l.falloff > 128 ? 128 : l.falloff);
  } else {
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180.0f);
  }
  bool none = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, none ? 1.0f : l.attenuation0);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, l.attenuation1);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, l.attenuation2);
}

/// Lighting on or off; with it on, which vertex colour (if any) feeds which material colour.
/// Returns the vertex colour offset that the colour array should read (-1: none).
int32_t ApplyLighting(PlatformDevice* d, const VertexLayout& layout, bool screen) {
  bool lighting = d->rs[RsLighting] && !screen;
  if (!lighting) {
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    return layout.diffuse;
  }
  glEnable(GL_LIGHTING);
  float ambient[4];
  Argb(d->rs[RsAmbient], ambient);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, d->rs[RsLocalViewer] ? 1 : 0);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                d->rs[RsSpecularEnable] ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  ApplyLight(d);
  const DeviceMaterial& m = d->material;
  float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
  float ambientM[4] = {m.ambient.r, m.ambient.g, m.ambient.b, m.ambient.a};
  float specular[4] = {m.specular.r, m.specular.g, m.specular.b, m.specular.a};
  float emissive[4] = {m.emissive.r, m.emissive.g, m.emissive.b, m.emissive.a};
  float power = m.power < 0 ? 0 : m.power > 128 ? 128 : m.power;
  // Colour material overwrites the material it tracks: set the whole material every draw.
  glDisable(GL_COLOR_MATERIAL);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientM);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, power);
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
    glColorMaterial(GL_FRONT_AND_BACK, tracked);
    glEnable(GL_COLOR_MATERIAL);
    return source == MaterialFromColor1 ? layout.diffuse : layout.specular;
  }
  return -1;
}

// --- Fixed state ----------------------------------------------------------------------------

void ApplyFixedState(PlatformDevice* d) {
  const uint32_t* rs = d->rs;
  bool depth = d->target->attachedDepth != nullptr;
  if (depth && rs[RsZEnable] != ZBufferOff) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareOf(rs[RsZFunc]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(rs[RsZWriteEnable] ? GL_TRUE : GL_FALSE);
  if (depth && rs[RsStencilEnable]) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(CompareOf(rs[RsStencilFunc]), static_cast<GLint>(rs[RsStencilRef] & 0xFF),
                  rs[RsStencilMask] & 0xFF);
    glStencilOp(StencilOpOf(rs[RsStencilFail]), StencilOpOf(rs[RsStencilZFail]),
                StencilOpOf(rs[RsStencilPass]));
    glStencilMask(rs[RsStencilWriteMask] & 0xFF);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
  if (rs[RsAlphaBlendEnable]) {
    glEnable(GL_BLEND);
    glBlendFunc(BlendOf(rs[RsSrcBlend]), BlendOf(rs[RsDestBlend]));
  } else {
    glDisable(GL_BLEND);
  }
  if (rs[RsAlphaTestEnable]) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(CompareOf(rs[RsAlphaFunc]), static_cast<float>(rs[RsAlphaRef] & 0xFF) / 255.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  // Our clockwise is GL's counter-clockwise (see the top of the file).
  glFrontFace(GL_CCW);
  if (rs[RsCullMode] == CullCw || rs[RsCullMode] == CullCcw) {
    glEnable(GL_CULL_FACE);
    glCullFace(rs[RsCullMode] == CullCcw ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[RsFillMode] == FillPoint       ? GL_POINT
                                   : rs[RsFillMode] == FillWireframe ? GL_LINE
                                                                     : GL_FILL);
  glShadeModel(rs[RsShadeMode] == ShadeFlat ? GL_FLAT : GL_SMOOTH);
  glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat triangles take their first colour
  if (rs[RsNormalizeNormals])
    glEnable(GL_NORMALIZE);
  else
    glDisable(GL_NORMALIZE);
  glDisable(GL_FOG);
  glDisable(GL_DITHER);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void BindTarget(PlatformDevice* d) {
  glBindFramebuffer(GL_FRAMEBUFFER, d->target->framebuffer);
  SdlSetCaptureTarget(d->target);
  const DeviceViewport& v = d->viewport;
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
            static_cast<GLsizei>(v.height));
}

/// Transforms for vertices that go through world, view and projection.
void ApplyTransforms(PlatformDevice* d) {
  const DeviceViewport& v = d->viewport;
  glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
             static_cast<GLsizei>(v.height));
  glDepthRange(v.minZ, v.maxZ);
  double w = v.width ? v.width : 1, h = v.height ? v.height : 1;
  // Clip space to GL's: y turned (rows run down), depth 0..1 to -1..1, the centre shift.
  const float convert[16] = {1,
                             0,
                             0,
                             0,
                             0,
                             -1,
                             0,
                             0,
                             0,
                             0,
                             2,
                             0,
                             static_cast<float>(2 * CentreShift / w),
                             static_cast<float>(2 * CentreShift / h),
                             -1,
                             1};
  float projection[16], modelview[16];
  Multiply(d->projection, convert, projection);
  Multiply(d->world, d->view, modelview);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(modelview);
}

/// Transforms for pre-transformed vertices: target pixels straight to the target.
void ApplyScreenTransforms(PlatformDevice* d) {
  double w = d->target->desc.width, h = d->target->desc.height;
  glViewport(0, 0, d->target->desc.width, d->target->desc.height);
  glDepthRange(0, 1);
  const float ortho[16] = {static_cast<float>(2 / w),
                           0,
                           0,
                           0,
                           0,
                           static_cast<float>(2 / h),
                           0,
                           0,
                           0,
                           0,
                           2,
                           0,
                           static_cast<float>(2 * CentreShift / w - 1),
                           static_cast<float>(2 * CentreShift / h - 1),
                           -1,
                           1};
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(ortho);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

bool Draw(PlatformDevice* d, uint32_t primitive, uint32_t format, const void* vertices,
          uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount) {
  if (!d || !SdlGlLive()) return false;
  VertexLayout layout = VertexFormatLayout(format);
  GLenum mode = PrimitiveOf(primitive);
  if (layout.stride == 0 || mode == GL_NONE) return false;
  if (vertexCount == 0 || (indices && indexCount == 0)) return true;
  if (!vertices) return false;
  if (indices) {
    for (uint32_t i = 0; i < indexCount; ++i)
      if (indices[i] >= vertexCount) return false;
  }
  bool screen = (format & FvfPositionMask) == FvfXyzRhw;
  const uint8_t* base = static_cast<const uint8_t*>(vertices);
  GLsizei stride = layout.stride;
  BindTarget(d);
  ApplyFixedState(d);
  int32_t colour = ApplyLighting(d, layout, screen);
  uint32_t stages = ApplyStages(d);
  if (screen) {
    if (vertexCount > ScreenVertexCapacity) return false;
    // x, y, z, 1/w to homogeneous (x w, y w, z w, w): GL then interpolates with perspective.
    for (uint32_t i = 0; i < vertexCount; ++i) {
      float p[4];
      std::memcpy(p, base + static_cast<size_t>(i) * static_cast<size_t>(stride), sizeof p);
      float w = p[3] > 0 && std::isfinite(p[3]) ? 1.0f / p[3] : 1.0f;
      if (!std::isfinite(w)) w = 1.0f;
      float* out = ScreenPositions + 4 * i;
      out[0] = p[0] * w;
      out[1] = p[1] * w;
      out[2] = p[2] * w;
      out[3] = w;
    }
    ApplyScreenTransforms(d);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 0, ScreenPositions);
  } else {
    ApplyTransforms(d);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base);
  }
  if (layout.normal >= 0 && !screen) {
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, stride, base + layout.normal);
  } else {
    glDisableClientState(GL_NORMAL_ARRAY);
    glNormal3f(0, 0, 0);
  }
  if (colour >= 0) {
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + colour);
  } else {
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);  // no diffuse colour: white
  }
  bool lit = d->rs[RsLighting] && !screen;
  if (d->rs[RsSpecularEnable] && layout.specular >= 0 && !lit) {
    glEnable(GL_COLOR_SUM);
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + layout.specular);
  } else {
    glDisable(GL_COLOR_SUM);
    glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
  }
  for (uint32_t s = 0; s < TextureStageCount; ++s) {
    glClientActiveTexture(GL_TEXTURE0 + s);
    uint32_t set = d->ts[s][TsTexCoordIndex] & 0xFFFFu;
    if (s < stages && set < static_cast<uint32_t>(layout.texCoordCount)) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(static_cast<GLint>(VertexTexCoordFloats(format, set)), GL_FLOAT, stride,
                        base + layout.texCoord[set]);
    } else {
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glMultiTexCoord4f(GL_TEXTURE0 + s, 0, 0, 0, 1);
    }
  }
  glClientActiveTexture(GL_TEXTURE0);
  if (indices) {
    glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
  } else {
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
  }
  return true;
}

}  // namespace

Platform3D* PlatformGet3D(PlatformDisplay* display) {
  if (!display) return nullptr;
  return new Platform3D{1};
}

void PlatformRelease3D(Platform3D* object) {
  if (object && --object->refs == 0) delete object;
}

bool PlatformEnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                              void* context) {
  if (!object || !callback || deviceType < 1 || deviceType > DeviceTypeCount) return false;
  // Every device type renders with the same GL depth-stencil buffer: 24 depth, 8 stencil.
  PixelFormat f = {};
  f.size = PixelFormatSize;
  f.flags = PfZBuffer | PfStencilBuffer;
  f.bitCount = 32;
  f.redMask = 8;             // stencil bit depth
  f.greenMask = 0xFFFFFF00;  // depth bits
  f.blueMask = 0xFF;         // stencil bits
  callback(&f, context);
  return true;
}

PlatformDevice* PlatformCreateDevice(Platform3D* object, int32_t deviceType,
                                     PlatformSurface* target) {
  if (!object || deviceType < 1 || deviceType > DeviceTypeCount || !target ||
      target->kind != SurfaceKind::RenderTarget || !SdlEnsureGl())
    return nullptr;
  auto* d = new PlatformDevice{};
  d->refs = 1;
  d->target = target;
  ++target->refs;
  SetDefaults(d);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d->white);
  glBindTexture(GL_TEXTURE_2D, d->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glBindTexture(GL_TEXTURE_2D, 0);
  SdlSetCaptureTarget(target);
  return d;
}

void PlatformReleaseDevice(PlatformDevice* d) {
  if (!d || --d->refs > 0) return;
  for (PlatformSurface*& t : d->textures) {
    PlatformReleaseSurface(t);
    t = nullptr;
  }
  if (SdlGlLive() && d->white) glDeleteTextures(1, &d->white);
  PlatformReleaseSurface(d->target);
  delete d;
}

bool PlatformGetDeviceCaps(PlatformDevice* d, DeviceCaps* out) {
  if (!d || !out || !SdlGlLive()) return false;
  GLint most = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
  *out = DeviceCaps{BitDepth8 | BitDepth16 | BitDepth32, BitDepth16 | BitDepth24 | BitDepth32, most,
                    most};
  return true;
}

bool PlatformEnumTextureFormats(PlatformDevice* d, PixelFormatCallback callback, void* context) {
  if (!d || !callback) return false;
  // Every format is expanded to 8-bit RGBA when it is uploaded.
  const PixelFormat formats[] = {
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
      {PixelFormatSize, PfRgb, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0},
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0x7C00, 0x3E0, 0x1F, 0x8000},
      {PixelFormatSize, PfRgb | PfAlphaPixels, 0, 16, 0xF00, 0xF0, 0xF, 0xF000},
      {PixelFormatSize, PfRgb, 0, 16, 0xF800, 0x7E0, 0x1F, 0},
      {PixelFormatSize, PfRgb | PfPaletteIndexed8, 0, 8, 0, 0, 0, 0},
  };
  for (const PixelFormat& f : formats)
    if (callback(&f, context) == EnumStop) break;
  return true;
}

bool PlatformSetRenderState(PlatformDevice* d, uint32_t state, uint32_t value) {
  if (!d || state >= RenderStateCount) return false;
  d->rs[state] = value;
  return true;
}

bool PlatformSetTextureStageState(PlatformDevice* d, uint32_t stage, uint32_t state,
                                  uint32_t value) {
  if (!d || stage >= TextureStageCount || state >= TextureStageStateCount) return false;
  d->ts[stage][state] = value;
  if (state == TsAddress) d->ts[stage][TsAddressU] = d->ts[stage][TsAddressV] = value;
  return true;
}

bool PlatformSetTexture(PlatformDevice* d, uint32_t stage, PlatformSurface* texture) {
  if (!d || stage >= TextureStageCount) return false;
  if (texture && texture->kind != SurfaceKind::Texture) return false;
  if (texture) ++texture->refs;
  PlatformReleaseSurface(d->textures[stage]);
  d->textures[stage] = texture;
  return true;
}

bool PlatformSetTransform(PlatformDevice* d, uint32_t slot, const float matrix[16]) {
  if (!d || !matrix) return false;
  float* to = slot == TransformWorld        ? d->world
              : slot == TransformView       ? d->view
              : slot == TransformProjection ? d->projection
                                            : nullptr;
  if (!to) return false;
  std::memcpy(to, matrix, 16 * sizeof(float));
  return true;
}

bool PlatformSetLight(PlatformDevice* d, uint32_t index, const DeviceLight* light) {
  if (!d || !light || index != 0) return false;
  if (light->type < LightPoint || light->type > LightDirectional) return false;
  d->light = *light;
  d->lightSet = true;
  return true;
}

bool PlatformLightEnable(PlatformDevice* d, uint32_t index, bool enable) {
  if (!d || index != 0) return false;
  d->lightOn = enable;
  return true;
}

bool PlatformSetMaterial(PlatformDevice* d, const DeviceMaterial* material) {
  if (!d || !material) return false;
  d->material = *material;
  return true;
}

bool PlatformSetViewport(PlatformDevice* d, const DeviceViewport* v) {
  if (!d || !v) return false;
  uint64_t right = uint64_t{v->x} + v->width, bottom = uint64_t{v->y} + v->height;
  if (v->width == 0 || v->height == 0 || right > static_cast<uint64_t>(d->target->desc.width) ||
      bottom > static_cast<uint64_t>(d->target->desc.height))
    return false;
  d->viewport = *v;
  return true;
}

bool PlatformClear(PlatformDevice* d, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  if (!d || !SdlGlLive()) return false;
  bool depth = d->target->attachedDepth != nullptr;
  if ((flags & (ClearZBuffer | ClearStencil)) && !depth) return false;
  BindTarget(d);
  GLbitfield bits = 0;
  if (flags & ClearTarget) {
    float c[4];
    Argb(color, c);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(c[0], c[1], c[2], c[3]);
    bits |= GL_COLOR_BUFFER_BIT;
  }
  if (flags & ClearZBuffer) {
    glDepthMask(GL_TRUE);
    glClearDepth(z);
    bits |= GL_DEPTH_BUFFER_BIT;
  }
  if (flags & ClearStencil) {
    glStencilMask(0xFF);
    glClearStencil(static_cast<GLint>(stencil & 0xFF));
    bits |= GL_STENCIL_BUFFER_BIT;
  }
  if (bits) glClear(bits);
  return true;
}

bool PlatformBeginScene(PlatformDevice* d) {
  if (!d || d->inScene) return false;
  d->inScene = true;
  return true;
}

bool PlatformEndScene(PlatformDevice* d) {
  if (!d || !d->inScene) return false;
  d->inScene = false;
  return true;
}

bool PlatformDrawPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                           const void* vertices, uint32_t vertexCount, uint32_t) {
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, nullptr, 0);
}

bool PlatformDrawIndexedPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                                  const void* vertices, uint32_t vertexCount,
                                  const uint16_t* indices, uint32_t indexCount, uint32_t) {
  if (!indices) return false;
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, indices, indexCount);
}
