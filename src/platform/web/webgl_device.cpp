// Web backend: the 3D device on WebGL 2. The state calls record values; each draw picks the
// shader program of its states (webgl_shaders.cpp) and sends WebGL the rest: depth, stencil,
// blending, culling, the viewport and the texture units. Our model is row-vector matrices with
// the translation in row 3, a 0..1 depth range, pixel centres on integer coordinates, y down on
// the target and clockwise front faces; GL's clip space has a -1..1 depth range, centres at
// half pixels and counter-clockwise fronts. A back buffer is drawn top row first, so that GL's
// window coordinates equal ours; the projection gains the conversion (depth range, y, the
// pixel-centre shift) and our clockwise is GL's counter-clockwise. Lighting is the fixed
// function's, per vertex, in eye space. Vertices go through one stream buffer.
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/common/device_defaults.h"
#include "platform/common/device_rules.h"
#include "platform/gl_shared/device_record.h"
#include "platform/gl_shared/gl_states.h"
#include "platform/web/webgl_internal.h"

namespace webgl {

struct Platform3D {
  int32_t refs;
};

/// The record every GL device keeps (gl_shared/device_record.h); WebGL adds nothing.
struct PlatformDevice : glshared::DeviceRecord<PlatformSurface> {};

namespace {

using glshared::BlendOf;
using glshared::CentreShift;
using glshared::CompareOf;
using glshared::Multiply;
using glshared::PrimitiveOf;
using glshared::StencilOpOf;

/// The stream buffers every draw's vertices and indices pass through.
GLuint VertexBuffer = 0, IndexBuffer = 0, VertexArray = 0;

/// A row vector (x, y, z, w) times a row-major matrix.
void Transform(const float v[4], const float* m, float out[4]) {
  for (int j = 0; j < 4; ++j) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) sum += static_cast<double>(v[k]) * m[4 * k + j];
    out[j] = static_cast<float>(sum);
  }
}

/// The inverse of the upper 3 x 3 of a row-major matrix, row-major (identity when singular):
/// for row vectors, the matrix that turns normals the way GL's normal matrix does.
void NormalMatrix(const float* m, float out[9]) {
  const double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9],
               i = m[10];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (det == 0 || !std::isfinite(det)) {
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(out, identity, sizeof identity);
    return;
  }
  const double r[9] = {e * i - f * h, c * h - b * i, b * f - c * e, f * g - d * i, a * i - c * g,
                       c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
  for (int k = 0; k < 9; ++k) out[k] = static_cast<float>(r[k] / det);
}

GLint AddressOf(uint32_t a) {
  switch (a) {
    case TexAddressMirror:
      return GL_MIRRORED_REPEAT;
    case TexAddressClamp:
    case TexAddressBorder:  // WebGL has no border colour: the edge's
      return GL_CLAMP_TO_EDGE;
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

/// Binds the target with the viewport's scissor box.
void BindTarget(PlatformDevice* d) {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d->target->framebuffer);
  SetLastTarget(d->target);
  const DeviceViewport& v = d->viewport;
  glEnable(GL_SCISSOR_TEST);
  glScissor(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
            static_cast<GLsizei>(v.height));
}

/// Depth, stencil, blending and culling for the next draw.
void ApplyFixedState(PlatformDevice* d) {
  const uint32_t* rs = d->rs;
  const bool depth = d->target->attachedDepth != nullptr;
  if (depth && rs[RsZEnable] != ZBufferOff) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareOf(rs[RsZFunc]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  glDepthMask(rs[RsZWriteEnable] != 0 ? GL_TRUE : GL_FALSE);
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
  glFrontFace(GL_CCW);  // our clockwise (see the top of the file)
  if (rs[RsCullMode] == CullCw || rs[RsCullMode] == CullCcw) {
    glEnable(GL_CULL_FACE);
    glCullFace(rs[RsCullMode] == CullCcw ? GL_BACK : GL_FRONT);
  } else {
    glDisable(GL_CULL_FACE);
  }
  glDisable(GL_DITHER);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

/// Which material colours follow a vertex colour, and which one, as the fixed function
/// tracks them: one source, the first that a vertex colour of this layout can give.
void TrackedMaterial(const PlatformDevice* d, const VertexLayout& layout, ShaderKey* key) {
  key->tracked = TrackNone;
  if (!d->rs[RsColorVertex]) return;
  auto from = [&](uint32_t state, uint32_t source) {
    return d->rs[state] == source &&
           (source == MaterialFromColor1 ? layout.diffuse >= 0 : layout.specular >= 0);
  };
  const uint32_t sources[2] = {MaterialFromColor1, MaterialFromColor2};
  for (uint32_t source : sources) {
    const bool dif = from(RsDiffuseMaterialSource, source);
    const bool amb = from(RsAmbientMaterialSource, source);
    const bool emi = from(RsEmissiveMaterialSource, source);
    const bool spe = d->rs[RsSpecularEnable] && from(RsSpecularMaterialSource, source);
    const uint8_t tracked = dif && amb ? TrackAmbientAndDiffuse
                            : dif      ? TrackDiffuse
                            : amb      ? TrackAmbient
                            : emi      ? TrackEmissive
                            : spe      ? TrackSpecular
                                       : TrackNone;
    if (tracked == TrackNone) continue;
    key->tracked = tracked;
    key->trackFrom = source == MaterialFromColor1 ? 0 : 1;
    return;
  }
}

/// The stages that are on (at most ShaderStageCount), into the key.
void StageKey(const PlatformDevice* d, ShaderKey* key) {
  key->stages = 0;
  for (uint32_t s = 0; s < ShaderStageCount; ++s) {
    const uint32_t* t = d->ts[s];
    if (t[TsColorOp] == TexOpDisable || t[TsColorOp] > TexOpBlendFactorAlpha) break;
    const uint32_t values[6] = {t[TsColorOp], t[TsColorArg1], t[TsColorArg2],
                                t[TsAlphaOp], t[TsAlphaArg1], t[TsAlphaArg2]};
    for (int i = 0; i < 6; ++i) key->stage[s][i] = static_cast<uint8_t>(values[i] & 0xFF);
    key->stages = static_cast<uint8_t>(s + 1);
  }
}

ShaderKey KeyOf(const PlatformDevice* d, const VertexLayout& layout, bool screen) {
  ShaderKey key = {};
  key.screen = screen;
  key.lighting = d->rs[RsLighting] && !screen;
  key.hasDiffuse = layout.diffuse >= 0;
  key.hasSpecular = layout.specular >= 0;
  if (key.lighting) {
    key.light = d->lightOn && d->lightSet ? static_cast<uint8_t>(d->light.type) : 0;
    key.localViewer = d->rs[RsLocalViewer] != 0;
    key.normalize = d->rs[RsNormalizeNormals] != 0;
    key.separateSpecular = d->rs[RsSpecularEnable] != 0;
    TrackedMaterial(d, layout, &key);
  } else {
    key.separateSpecular = d->rs[RsSpecularEnable] != 0 && key.hasSpecular;
  }
  key.flat = d->rs[RsShadeMode] == ShadeFlat;
  key.alphaFunc = d->rs[RsAlphaTestEnable] ? static_cast<uint8_t>(d->rs[RsAlphaFunc] & 0xFF) : 0;
  StageKey(d, &key);
  return key;
}

void Uniform4(GLint at, const DeviceColor& c) {
  if (at >= 0) glUniform4f(at, c.r, c.g, c.b, c.a);
}

/// The transforms: target pixels straight to the target for pre-transformed vertices, else
/// world and view to the eye and the projection on from there.
void SetTransforms(const PlatformDevice* d, const ShaderProgram& p, bool screen) {
  const ShaderUniforms& u = p.uniforms;
  const DeviceViewport& v = d->viewport;
  if (screen) {
    const double w = d->target->desc.width, h = d->target->desc.height;
    glViewport(0, 0, d->target->desc.width, d->target->desc.height);
    glDepthRangef(0, 1);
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
    glUniformMatrix4fv(u.screen, 1, GL_FALSE, ortho);
    return;
  }
  glViewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
             static_cast<GLsizei>(v.height));
  glDepthRangef(v.minZ, v.maxZ);
  const double w = v.width ? v.width : 1, h = v.height ? v.height : 1;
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
  float projection[16], modelView[16], normal[9];
  Multiply(d->projection, convert, projection);
  Multiply(d->world, d->view, modelView);
  NormalMatrix(modelView, normal);
  // A row-major matrix read as GLSL's column-major one is its transpose: M v there is our v M.
  glUniformMatrix4fv(u.projection, 1, GL_FALSE, projection);
  glUniformMatrix4fv(u.modelView, 1, GL_FALSE, modelView);
  if (u.normalMatrix >= 0) glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
}

void SetLighting(const PlatformDevice* d, const ShaderProgram& p, const ShaderKey& key) {
  if (!key.lighting) return;
  const ShaderUniforms& u = p.uniforms;
  float ambient[4];
  Argb(d->rs[RsAmbient], ambient);
  glUniform4fv(u.globalAmbient, 1, ambient);
  const DeviceMaterial& m = d->material;
  Uniform4(u.materialDiffuse, m.diffuse);
  Uniform4(u.materialAmbient, m.ambient);
  Uniform4(u.materialSpecular, m.specular);
  Uniform4(u.materialEmissive, m.emissive);
  if (u.materialPower >= 0)
    glUniform1f(u.materialPower, m.power < 0 ? 0 : m.power > 128 ? 128 : m.power);
  if (!key.light) return;
  const DeviceLight& l = d->light;
  Uniform4(u.lightDiffuse, l.diffuse);
  Uniform4(u.lightAmbient, l.ambient);
  const DeviceColor none = {0, 0, 0, 0};
  Uniform4(u.lightSpecular, d->rs[RsSpecularEnable] ? l.specular : none);
  // Positions and directions are in world space: they reach the eye through the view alone.
  float eye[4];
  if (l.type == LightDirectional) {
    const float towards[4] = {-l.direction[0], -l.direction[1], -l.direction[2], 0};
    Transform(towards, d->view, eye);
  } else {
    const float position[4] = {l.position[0], l.position[1], l.position[2], 1};
    Transform(position, d->view, eye);
  }
  glUniform4fv(u.lightPosition, 1, eye);
  const bool noAttenuation = l.attenuation0 == 0 && l.attenuation1 == 0 && l.attenuation2 == 0;
  if (u.lightAttenuation >= 0)
    glUniform3f(u.lightAttenuation,
                l.type == LightDirectional || noAttenuation ? 1.0f : l.attenuation0,
                l.type == LightDirectional ? 0.0f : l.attenuation1,
                l.type == LightDirectional ? 0.0f : l.attenuation2);
  if (l.type == LightSpot && u.lightSpot >= 0) {
    const float direction[4] = {l.direction[0], l.direction[1], l.direction[2], 0};
    Transform(direction, d->view, eye);
    glUniform3f(u.lightSpotDirection, eye[0], eye[1], eye[2]);
    double cutoff = static_cast<double>(l.phi) * 0.5;
    cutoff = cutoff < 0 ? 0 : cutoff > M_PI / 2 ? M_PI / 2 : cutoff;
    glUniform2f(u.lightSpot, static_cast<float>(std::cos(cutoff)),
                l.falloff < 0     ? 0
                : l.falloff > 128 ? 128
                                  : l.falloff);
  }
}

/// Binds each stage's texture (white without one) with its sampling.
void SetStages(const PlatformDevice* d, const ShaderProgram& p, const ShaderKey& key) {
  float factor[4];
  Argb(d->rs[RsTextureFactor], factor);
  if (p.uniforms.textureFactor >= 0) glUniform4fv(p.uniforms.textureFactor, 1, factor);
  if (p.uniforms.alphaRef >= 0)
    glUniform1f(p.uniforms.alphaRef, static_cast<float>(d->rs[RsAlphaRef] & 0xFF) / 255.0f);
  for (uint32_t s = 0; s < key.stages; ++s) {
    const uint32_t* t = d->ts[s];
    glActiveTexture(GL_TEXTURE0 + s);
    if (d->textures[s])
      BindTexture(d->textures[s]);
    else
      glBindTexture(GL_TEXTURE_2D, d->white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER,
                    t[TsMagFilter] == MagFilterPoint ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t[TsMinFilter] == MinFilterPoint ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, AddressOf(t[TsAddressU]));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, AddressOf(t[TsAddressV]));
    glUniform1i(p.uniforms.sampler[s], static_cast<GLint>(s));
  }
  glActiveTexture(GL_TEXTURE0);
}

/// Points the attributes at the stream buffer's vertices of this layout.
void SetAttributes(const PlatformDevice* d, uint32_t format, const VertexLayout& layout,
                   const ShaderKey& key) {
  const GLsizei stride = layout.stride;
  auto at = [](int32_t offset) {
    return reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
  };
  glEnableVertexAttribArray(AttributePosition);
  glVertexAttribPointer(AttributePosition, key.screen ? 4 : 3, GL_FLOAT, GL_FALSE, stride, at(0));
  auto optional = [&](GLuint index, int32_t offset, GLint size, GLenum type, GLboolean norm) {
    if (offset >= 0) {
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, size, type, norm, stride, at(offset));
    } else {
      glDisableVertexAttribArray(index);
      glVertexAttrib4f(index, 1, 1, 1, 1);
    }
  };
  optional(AttributeNormal, key.screen ? -1 : layout.normal, 3, GL_FLOAT, GL_FALSE);
  if (layout.normal < 0 || key.screen) glVertexAttrib4f(AttributeNormal, 0, 0, 0, 0);
  optional(AttributeDiffuse, layout.diffuse, 4, GL_UNSIGNED_BYTE, GL_TRUE);
  optional(AttributeSpecular, layout.specular, 4, GL_UNSIGNED_BYTE, GL_TRUE);
  for (uint32_t s = 0; s < ShaderStageCount; ++s) {
    const uint32_t set = d->ts[s][TsTexCoordIndex] & 0xFFFFu;
    const GLuint index = AttributeTexCoord0 + s;
    if (s < key.stages && set < static_cast<uint32_t>(layout.texCoordCount)) {
      const GLint floats = static_cast<GLint>(VertexTexCoordFloats(format, set));
      glEnableVertexAttribArray(index);
      glVertexAttribPointer(index, floats < 2 ? floats : 2, GL_FLOAT, GL_FALSE, stride,
                            at(layout.texCoord[set]));
    } else {
      glDisableVertexAttribArray(index);
      glVertexAttrib4f(index, 0, 0, 0, 1);
    }
  }
}

/// Flat shading takes each triangle's first corner's colour, as the fixed-function device does,
/// where WebGL takes the last. A flat list or strip is drawn as a list of the same triangles,
/// each turned (the winding kept) so that the corner that gives the colour comes last: out
/// holds their vertex numbers. Returns how many.
uint32_t FlatTriangles(GLenum mode, const uint16_t* indices, uint32_t count,
                       std::vector<uint32_t>* out) {
  auto at = [&](uint32_t i) { return indices ? uint32_t{indices[i]} : i; };
  out->clear();
  if (mode == GL_TRIANGLES) {
    for (uint32_t i = 0; i + 2 < count; i += 3)
      out->insert(out->end(), {at(i + 1), at(i + 2), at(i)});
  } else {
    // Triangle i of a strip is i, i + 1, i + 2 (i + 1, i, i + 2 when i is odd); i colours it.
    for (uint32_t i = 0; i + 2 < count; ++i) {
      if (i % 2 == 0)
        out->insert(out->end(), {at(i + 1), at(i + 2), at(i)});
      else
        out->insert(out->end(), {at(i + 2), at(i + 1), at(i)});
    }
  }
  return static_cast<uint32_t>(out->size());
}

bool Draw(PlatformDevice* d, uint32_t primitive, uint32_t format, const void* vertices,
          uint32_t vertexCount, bool indexed, const uint16_t* indices, uint32_t indexCount) {
  if (!d || !Live()) return false;
  if (!DeviceDrawValid(primitive, format, vertices, vertexCount, indexed, indices, indexCount))
    return false;
  if (vertexCount == 0 || (indexed && indexCount == 0)) return true;  // nothing to draw
  const VertexLayout layout = VertexFormatLayout(format);
  const GLenum mode = PrimitiveOf(primitive);
  const bool screen = (format & FvfPositionMask) == FvfXyzRhw;
  const ShaderKey key = KeyOf(d, layout, screen);
  const ShaderProgram* program = ProgramFor(key);
  if (!program) return false;
  BindTarget(d);
  ApplyFixedState(d);
  glUseProgram(program->program);
  SetTransforms(d, *program, screen);
  SetLighting(d, *program, key);
  SetStages(d, *program, key);
  glBindVertexArray(VertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, VertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * layout.stride, vertices,
               GL_STREAM_DRAW);
  SetAttributes(d, format, layout, key);
  if (key.flat && (mode == GL_TRIANGLES || mode == GL_TRIANGLE_STRIP)) {
    static std::vector<uint32_t> turned;  // grows to the largest flat draw
    const uint32_t n = FlatTriangles(mode, indexed ? indices : nullptr,
                                     indexed ? indexCount : vertexCount, &turned);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(n) * 4, turned.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT, nullptr);
  } else if (indexed) {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * 2, indices,
                 GL_STREAM_DRAW);
    glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
  } else {
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
  }
  glBindVertexArray(0);
  return true;
}

}  // namespace

namespace {

/// The device's hooks of gl_shared/device_record.h: nothing waits to be drawn.
struct DeviceHooks {
  using Device = PlatformDevice;
  static void Changing(PlatformDevice*) {}
  static void ReleaseSurface(PlatformSurface* s) { webgl::ReleaseSurface(s); }
};

}  // namespace

Platform3D* Get3D(PlatformDisplay* display) {
  if (!display) return nullptr;
  return new Platform3D{1};
}

void Release3D(Platform3D* object) {
  if (object && --object->refs == 0) delete object;
}

bool EnumDepthFormats(Platform3D* object, int32_t deviceType, PixelFormatCallback callback,
                      void* context) {
  return glshared::EnumDepthFormats(object, deviceType, callback, context);
}

PlatformDevice* CreateDevice(Platform3D* object, int32_t deviceType, PlatformSurface* target) {
  if (!object || deviceType < 1 || deviceType > DeviceTypeCount || !target ||
      target->kind != SurfaceKind::RenderTarget || !EnsureContext())
    return nullptr;
  auto* d = new PlatformDevice{};
  d->refs = 1;
  d->target = target;
  ++target->refs;
  SetDefaults(d);
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &d->white);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, d->white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  if (!VertexBuffer) {
    glGenBuffers(1, &VertexBuffer);
    glGenBuffers(1, &IndexBuffer);
    glGenVertexArrays(1, &VertexArray);
  }
  SetLastTarget(target);
  return d;
}

void ReleaseDevice(PlatformDevice* d) {
  if (!d || --d->refs > 0) return;
  for (PlatformSurface*& t : d->textures) {
    ReleaseSurface(t);
    t = nullptr;
  }
  if (Live() && d->white) glDeleteTextures(1, &d->white);
  ReleaseSurface(d->target);
  delete d;
}

bool GetDeviceCaps(PlatformDevice* d, DeviceCaps* out) {
  return glshared::GetDeviceCaps(d, out, Live());
}

bool EnumTextureFormats(PlatformDevice* d, PixelFormatCallback callback, void* context) {
  return glshared::EnumTextureFormats(d, callback, context);
}

bool SetRenderState(PlatformDevice* d, uint32_t state, uint32_t value) {
  return glshared::SetRenderState<DeviceHooks>(d, state, value);
}

bool SetTextureStageState(PlatformDevice* d, uint32_t stage, uint32_t state, uint32_t value) {
  return glshared::SetTextureStageState<DeviceHooks>(d, stage, state, value);
}

bool SetTexture(PlatformDevice* d, uint32_t stage, PlatformSurface* texture) {
  return glshared::SetTexture<DeviceHooks>(d, stage, texture);
}

bool SetTransform(PlatformDevice* d, uint32_t slot, const float matrix[16]) {
  return glshared::SetTransform(d, slot, matrix);
}

bool SetLight(PlatformDevice* d, uint32_t index, const DeviceLight* light) {
  return glshared::SetLight(d, index, light);
}

bool LightEnable(PlatformDevice* d, uint32_t index, bool enable) {
  return glshared::LightEnable(d, index, enable);
}

bool SetMaterial(PlatformDevice* d, const DeviceMaterial* material) {
  return glshared::SetMaterial(d, material);
}

bool SetViewport(PlatformDevice* d, const DeviceViewport* v) {
  return glshared::SetViewport<DeviceHooks>(d, v);
}

bool Clear(PlatformDevice* d, uint32_t flags, uint32_t color, float z, uint32_t stencil) {
  if (!d || !Live()) return false;
  const bool depth = d->target->attachedDepth != nullptr;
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
    glClearDepthf(z);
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

bool BeginScene(PlatformDevice* d) { return glshared::BeginScene(d); }

bool EndScene(PlatformDevice* d) { return glshared::EndScene(d); }

bool DrawPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                   const void* vertices, uint32_t vertexCount, uint32_t) {
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, false, nullptr, 0);
}

bool DrawIndexedPrimitive(PlatformDevice* d, uint32_t primitive, uint32_t vertexFormat,
                          const void* vertices, uint32_t vertexCount, const uint16_t* indices,
                          uint32_t indexCount, uint32_t) {
  return Draw(d, primitive, vertexFormat, vertices, vertexCount, true, indices, indexCount);
}

}  // namespace webgl
