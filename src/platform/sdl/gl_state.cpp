// SDL backend: the GL state cache. Each part holds the values last sent with a flag saying
// whether they are known; a setter sends its call only when the part is unknown or differs.
#include "platform/sdl/gl_state.h"

#include <cstring>

namespace gl {

namespace {

// One client array as GL last received it. The switch and the pointer have separate flags, so an
// array switched off keeps its pointer record, and switching it on again with the same source
// sends only the enable. The buffer is part of the record because a gl*Pointer call captures the
// GL_ARRAY_BUFFER binding of that moment, so the same offset in another buffer is a different
// source.
struct ArrayState {
  bool onKnown, on;
  bool pointerKnown;
  GLuint buffer;
  GLint size;
  GLenum type;
  GLsizei stride;
  const void* pointer;
};

// What GL keeps for each texture unit. Enable, binding and combine settings go to the unit chosen
// by GlActiveUnit, and texCoords to the one chosen by GlClientUnit, while current is set by unit
// number and needs neither.
struct UnitState {
  bool enableKnown, enabled;
  bool textureKnown;
  GLuint texture;
  bool combineKnown;
  GlCombine combine;
  ArrayState texCoords;
  bool currentKnown;
  float current[4];
};

// The layout is made for a reset by memset: a false flag or a zero enum means unknown. Fields
// where 0 is a real value and which have no flag use -1 instead, and GlStateForget must set each
// of those by hand, as it must for any such field added later.
struct State {
  int8_t caps[static_cast<int>(GlCap::Count)];  ///< -1 unknown, 0 off, 1 on
  bool depthFuncKnown;
  GLenum depthFunc;
  int8_t depthMask;
  bool stencilFuncKnown;
  GLenum stencilFunc;
  GLint stencilRef;
  GLuint stencilValueMask;
  bool stencilOpKnown;
  GLenum stencilOps[3];
  bool stencilMaskKnown;
  GLuint stencilMask;
  bool blendKnown;
  GLenum blend[2];
  bool alphaKnown;
  GLenum alphaFunc;
  float alphaRef;
  int8_t colorMask;                                                ///< -1 unknown, else four bits
  GLenum frontFace, cullFace, polygonMode, shadeModel, provoking;  ///< 0 unknown
  bool viewportKnown;
  GLint viewport[4];
  bool depthRangeKnown;
  double depthRange[2];
  bool scissorKnown;
  GLint scissor[4];
  bool drawKnown, readKnown;
  GLuint drawFramebuffer, readFramebuffer;
  bool clearColorKnown;
  float clearColor[4];
  bool clearDepthKnown;
  double clearDepth;
  bool clearStencilKnown;
  GLint clearStencil;
  GLenum matrixMode;  ///< 0 unknown
  bool projectionKnown, modelViewKnown;
  float projection[16], modelView[16];
  bool lightModelKnown;
  float lightModelAmbient[4];
  bool localViewer, separateSpecular;
  bool lightColoursKnown;
  float lightColours[12];
  bool attenuationKnown;
  float attenuation[3];
  bool spotKnown;
  float spot[2];
  bool placeKnown;
  // The view matrix belongs to the light's record because GL transforms the position and spot
  // direction by the model-view matrix current at the call. The same position under another view
  // is therefore a different light.
  float placeView[16], placePosition[4], placeSpot[3];
  bool materialKnown;
  float material[17];
  GLenum colorMaterial;  ///< 0 unknown
  int activeUnit;        ///< -1 unknown
  int clientUnit;        ///< -1 unknown
  UnitState units[GlUnitCount];
  ArrayState arrays[static_cast<int>(GlArray::Count)];
  bool colourKnown;
  float colour[4];
  bool normalKnown;
  float normal[3];
  bool arrayBufferKnown;
  GLuint arrayBuffer;
};

// One cache serves one GL context. Static storage starts it as all zeros, which in the -1 fields
// reads as known values (capabilities off, unit 0 active), so GlStateForget has to run before the
// first setter is used on a context.
State S;

// Compares n floats, not n bytes, by their bit patterns. 0.0 and -0.0 count as different, which
// costs only a repeated call, and a NaN equals itself when its bits do, so it is not sent again
// and again.
bool Same(const float* a, const float* b, size_t n) {
  return std::memcmp(a, b, n * sizeof *a) == 0;
}

// The default stands for the capability without a case of its own. A value added to GlCap needs a
// case here, or setting it would switch dithering.
GLenum CapName(GlCap cap) {
  switch (cap) {
    case GlCap::DepthTest:
      return GL_DEPTH_TEST;
    case GlCap::StencilTest:
      return GL_STENCIL_TEST;
    case GlCap::Blend:
      return GL_BLEND;
    case GlCap::AlphaTest:
      return GL_ALPHA_TEST;
    case GlCap::CullFace:
      return GL_CULL_FACE;
    case GlCap::Normalize:
      return GL_NORMALIZE;
    case GlCap::Lighting:
      return GL_LIGHTING;
    case GlCap::ColorMaterial:
      return GL_COLOR_MATERIAL;
    case GlCap::Light0:
      return GL_LIGHT0;
    case GlCap::ColorSum:
      return GL_COLOR_SUM;
    case GlCap::ScissorTest:
      return GL_SCISSOR_TEST;
    case GlCap::Fog:
      return GL_FOG;
    default:
      return GL_DITHER;
  }
}

// Texture coordinate arrays are not covered here: they exist once per unit, so their functions
// pass GL_TEXTURE_COORD_ARRAY to SetArrayOn themselves.
GLenum ArrayName(GlArray array) {
  switch (array) {
    case GlArray::Vertex:
      return GL_VERTEX_ARRAY;
    case GlArray::Normal:
      return GL_NORMAL_ARRAY;
    case GlArray::Color:
      return GL_COLOR_ARRAY;
    default:
      return GL_SECONDARY_COLOR_ARRAY;
  }
}

// glLoadMatrixf writes to whichever matrix is selected, so both matrix setters come through here
// just before they load.
void SetMatrixMode(GLenum mode) {
  if (S.matrixMode == mode) return;
  glMatrixMode(mode);
  S.matrixMode = mode;
}

/// Switches a client array on or off in GL (the pointer is the caller's business).
void SetArrayOn(ArrayState* a, GLenum name, bool on) {
  // For a texture coordinate array GL applies the switch to the client unit selected at that
  // moment, so the record passed in has to be that unit's.
  if (a->onKnown && a->on == on) return;
  if (on) {
    glEnableClientState(name);
  } else {
    glDisableClientState(name);
  }
  a->onKnown = true;
  a->on = on;
}

/// Records where array a reads from; false when GL already has it so.
bool SetPointer(ArrayState* a, GLuint buffer, GLint size, GLenum type, GLsizei stride,
                const void* pointer) {
  // All six values must match for the GL call to be skipped. Otherwise the new source is recorded
  // before GL has been told of it, so a caller that gets true must go on to make the pointer call,
  // or the cache and GL part ways.
  if (a->pointerKnown && a->buffer == buffer && a->size == size && a->type == type &&
      a->stride == stride && a->pointer == pointer)
    return false;
  a->pointerKnown = true;
  a->buffer = buffer;
  a->size = size;
  a->type = type;
  a->stride = stride;
  a->pointer = pointer;
  return true;
}

}  // namespace

// Sends nothing to GL; it only makes the next use of each setter send its call, as a new context
// or GL calls made outside the cache require. The unit numbers become unknown too, so GlActiveUnit
// must run before GlUnitEnable or GlTexEnvCombine, and GlClientUnit before the texture coordinate
// array functions, since these index units with them.
void GlStateForget() {
  std::memset(&S, 0, sizeof S);
  for (int8_t& cap : S.caps) cap = -1;
  S.depthMask = -1;
  S.colorMask = -1;
  S.activeUnit = -1;
  S.clientUnit = -1;
}

// Deleting a bound texture makes GL bind 0 in its place, and GL may give the same name to a later
// texture. Units that held it are marked unknown, or a bind of that later texture would be skipped
// as already done.
void GlDeleteTexture(GLuint texture) {
  if (texture == 0) return;
  glDeleteTextures(1, &texture);
  for (UnitState& u : S.units)
    if (u.texture == texture) u.textureKnown = false;
}

// The name may be reused, so the array buffer binding and each array pointer that reads from the
// buffer become unknown. Without this, an array set up on a new buffer with the old name and
// offset would not be sent.
void GlDeleteBuffer(GLuint buffer) {
  if (buffer == 0) return;
  glDeleteBuffers(1, &buffer);
  if (S.arrayBuffer == buffer) S.arrayBufferKnown = false;
  for (ArrayState& a : S.arrays)
    if (a.buffer == buffer) a.pointerKnown = false;
  for (UnitState& u : S.units)
    if (u.texCoords.buffer == buffer) u.texCoords.pointerKnown = false;
}

// GL falls back to framebuffer 0 when a bound one is deleted, so the draw and the read binding are
// each forgotten if they named it.
void GlDeleteFramebuffer(GLuint framebuffer) {
  if (framebuffer == 0) return;
  glDeleteFramebuffers(1, &framebuffer);
  if (S.drawFramebuffer == framebuffer) S.drawKnown = false;
  if (S.readFramebuffer == framebuffer) S.readKnown = false;
}

// The unknown value -1 equals neither 0 nor 1, so the first call after GlStateForget goes through
// whichever way it switches.
void GlSetCap(GlCap cap, bool on) {
  int8_t& known = S.caps[static_cast<int>(cap)];
  if (known == (on ? 1 : 0)) return;
  if (on) {
    glEnable(CapName(cap));
  } else {
    glDisable(CapName(cap));
  }
  known = on ? 1 : 0;
}

void GlDepthFunc(GLenum func) {
  if (S.depthFuncKnown && S.depthFunc == func) return;
  glDepthFunc(func);
  S.depthFuncKnown = true;
  S.depthFunc = func;
}

// glClear obeys this mask as well, so a depth clear has an effect only while writing is on.
void GlDepthMask(bool write) {
  if (S.depthMask == (write ? 1 : 0)) return;
  glDepthMask(write ? GL_TRUE : GL_FALSE);
  S.depthMask = write ? 1 : 0;
}

// The mask here is applied to the reference and the stored value when they are compared. Which
// stencil bits get written is a separate state, set by GlStencilMask.
void GlStencilFunc(GLenum func, GLint ref, GLuint mask) {
  if (S.stencilFuncKnown && S.stencilFunc == func && S.stencilRef == ref &&
      S.stencilValueMask == mask)
    return;
  glStencilFunc(func, ref, mask);
  S.stencilFuncKnown = true;
  S.stencilFunc = func;
  S.stencilRef = ref;
  S.stencilValueMask = mask;
}

void GlStencilOp(GLenum fail, GLenum zfail, GLenum pass) {
  if (S.stencilOpKnown && S.stencilOps[0] == fail && S.stencilOps[1] == zfail &&
      S.stencilOps[2] == pass)
    return;
  glStencilOp(fail, zfail, pass);
  S.stencilOpKnown = true;
  S.stencilOps[0] = fail;
  S.stencilOps[1] = zfail;
  S.stencilOps[2] = pass;
}

// This limits stencil clears too, not only the writes made by draws.
void GlStencilMask(GLuint mask) {
  if (S.stencilMaskKnown && S.stencilMask == mask) return;
  glStencilMask(mask);
  S.stencilMaskKnown = true;
  S.stencilMask = mask;
}

void GlBlendFunc(GLenum source, GLenum destination) {
  if (S.blendKnown && S.blend[0] == source && S.blend[1] == destination) return;
  glBlendFunc(source, destination);
  S.blendKnown = true;
  S.blend[0] = source;
  S.blend[1] = destination;
}

void GlAlphaFunc(GLenum func, float ref) {
  if (S.alphaKnown && S.alphaFunc == func && S.alphaRef == ref) return;
  glAlphaFunc(func, ref);
  S.alphaKnown = true;
  S.alphaFunc = func;
  S.alphaRef = ref;
}

void GlColorMask(bool red, bool green, bool blue, bool alpha) {
  // Packs the four switches into one number: red, green and blue without alpha give 1 + 2 + 4 = 7,
  // and all four give 15. The result is never negative, so it cannot be mistaken for the unknown
  // value -1.
  const int8_t bits =
      static_cast<int8_t>((red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
  if (S.colorMask == bits) return;
  glColorMask(red, green, blue, alpha);
  S.colorMask = bits;
}

void GlFrontFace(GLenum mode) {
  if (S.frontFace == mode) return;
  glFrontFace(mode);
  S.frontFace = mode;
}

void GlCullFace(GLenum mode) {
  if (S.cullFace == mode) return;
  glCullFace(mode);
  S.cullFace = mode;
}

void GlPolygonMode(GLenum mode) {
  if (S.polygonMode == mode) return;
  glPolygonMode(GL_FRONT_AND_BACK, mode);
  S.polygonMode = mode;
}

void GlShadeModel(GLenum mode) {
  if (S.shadeModel == mode) return;
  glShadeModel(mode);
  S.shadeModel = mode;
}

// Decides which vertex of a primitive gives its colour under flat shading; with smooth shading it
// makes no difference to colours.
void GlProvokingVertex(GLenum mode) {
  if (S.provoking == mode) return;
  glProvokingVertex(mode);
  S.provoking = mode;
}

void GlViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  const GLint v[4] = {x, y, width, height};
  if (S.viewportKnown && std::memcmp(S.viewport, v, sizeof v) == 0) return;
  glViewport(x, y, width, height);
  S.viewportKnown = true;
  std::memcpy(S.viewport, v, sizeof v);
}

void GlDepthRange(double nearZ, double farZ) {
  if (S.depthRangeKnown && S.depthRange[0] == nearZ && S.depthRange[1] == farZ) return;
  glDepthRange(nearZ, farZ);
  S.depthRangeKnown = true;
  S.depthRange[0] = nearZ;
  S.depthRange[1] = farZ;
}

// Sets only the rectangle. It takes effect while GlCap::ScissorTest is on, and then limits clears
// as well as draws.
void GlScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
  const GLint v[4] = {x, y, width, height};
  if (S.scissorKnown && std::memcmp(S.scissor, v, sizeof v) == 0) return;
  glScissor(x, y, width, height);
  S.scissorKnown = true;
  std::memcpy(S.scissor, v, sizeof v);
}

// Draw and read bindings are cached apart so that a copy can go from one framebuffer to another. 0
// is a real value here, the window's own framebuffer, so a flag marks the unknown state.
void GlBindDrawFramebuffer(GLuint framebuffer) {
  if (S.drawKnown && S.drawFramebuffer == framebuffer) return;
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
  S.drawKnown = true;
  S.drawFramebuffer = framebuffer;
}

void GlBindReadFramebuffer(GLuint framebuffer) {
  if (S.readKnown && S.readFramebuffer == framebuffer) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  S.readKnown = true;
  S.readFramebuffer = framebuffer;
}

void GlClearColor(const float rgba[4]) {
  if (S.clearColorKnown && Same(S.clearColor, rgba, 4)) return;
  glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  S.clearColorKnown = true;
  std::memcpy(S.clearColor, rgba, sizeof S.clearColor);
}

void GlClearDepth(double depth) {
  if (S.clearDepthKnown && S.clearDepth == depth) return;
  glClearDepth(depth);
  S.clearDepthKnown = true;
  S.clearDepth = depth;
}

void GlClearStencil(GLint stencil) {
  if (S.clearStencilKnown && S.clearStencil == stencil) return;
  glClearStencil(stencil);
  S.clearStencilKnown = true;
  S.clearStencil = stencil;
}

// Leaves the matrix mode at projection. That is harmless to GlModelView, which selects its own
// mode before loading.
void GlProjection(const float m[16]) {
  if (S.projectionKnown && Same(S.projection, m, 16)) return;
  SetMatrixMode(GL_PROJECTION);
  glLoadMatrixf(m);
  S.projectionKnown = true;
  std::memcpy(S.projection, m, sizeof S.projection);
}

void GlModelView(const float m[16]) {
  if (S.modelViewKnown && Same(S.modelView, m, 16)) return;
  SetMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(m);
  S.modelViewKnown = true;
  std::memcpy(S.modelView, m, sizeof S.modelView);
}

// If one of the three settings differs, all three are sent. With separateSpecular the highlight is
// kept out of texturing and added afterwards, so a dark texture does not dim it.
void GlLightModel(const float ambient[4], bool localViewer, bool separateSpecular) {
  if (S.lightModelKnown && Same(S.lightModelAmbient, ambient, 4) && S.localViewer == localViewer &&
      S.separateSpecular == separateSpecular)
    return;
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, localViewer ? 1 : 0);
  glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL,
                separateSpecular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
  S.lightModelKnown = true;
  std::memcpy(S.lightModelAmbient, ambient, sizeof S.lightModelAmbient);
  S.localViewer = localViewer;
  S.separateSpecular = separateSpecular;
}

void GlLightColours(const float diffuse[4], const float ambient[4], const float specular[4]) {
  // The three colours are joined into one block so that a single comparison covers them: diffuse
  // at 0, ambient at 4, specular at 8. Each copy of 16 bytes is four floats.
  float all[12];
  std::memcpy(all, diffuse, 16);
  std::memcpy(all + 4, ambient, 16);
  std::memcpy(all + 8, specular, 16);
  if (S.lightColoursKnown && Same(S.lightColours, all, 12)) return;
  glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
  S.lightColoursKnown = true;
  std::memcpy(S.lightColours, all, sizeof all);
}

void GlLightAttenuation(float constant, float linear, float quadratic) {
  const float a[3] = {constant, linear, quadratic};
  if (S.attenuationKnown && Same(S.attenuation, a, 3)) return;
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, constant);
  glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, linear);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, quadratic);
  S.attenuationKnown = true;
  std::memcpy(S.attenuation, a, sizeof a);
}

void GlLightSpot(float cutoff, float exponent) {
  const float s[2] = {cutoff, exponent};
  if (S.spotKnown && Same(S.spot, s, 2)) return;
  glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, cutoff);
  glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, exponent);
  S.spotKnown = true;
  std::memcpy(S.spot, s, sizeof s);
}

// Places light 0 in the space of the given view. When anything differs, the view is loaded as the
// model-view matrix and stays there; when nothing differs, the matrix is not touched. Callers
// therefore cannot count on either and must set the model-view matrix for their draw after this
// call.
void GlLightPlace(const float view[16], const float position[4], const float spotDirection[3]) {
  if (S.placeKnown && Same(S.placeView, view, 16) && Same(S.placePosition, position, 4) &&
      Same(S.placeSpot, spotDirection, 3))
    return;
  // Has to come before the two light calls, because GL stores the results already transformed.
  // With a view that moves everything by -5 in z, position (0, 10, 0, 1) is kept as (0, 10, -5,
  // 1), and later matrix changes do not move it.
  GlModelView(view);
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, spotDirection);
  S.placeKnown = true;
  std::memcpy(S.placeView, view, sizeof S.placeView);
  std::memcpy(S.placePosition, position, sizeof S.placePosition);
  std::memcpy(S.placeSpot, spotDirection, sizeof S.placeSpot);
}

void GlMaterial(const float diffuse[4], const float ambient[4], const float specular[4],
                const float emission[4], float shininess) {
  // Same joining as for the light colours: four colours at 0, 4, 8 and 12, then the shininess at
  // 16, which makes 17 floats. One difference sends the whole material.
  float all[17];
  std::memcpy(all, diffuse, 16);
  std::memcpy(all + 4, ambient, 16);
  std::memcpy(all + 8, specular, 16);
  std::memcpy(all + 12, emission, 16);
  all[16] = shininess;
  if (S.materialKnown && Same(S.material, all, 17)) return;
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, shininess);
  S.materialKnown = true;
  std::memcpy(S.material, all, sizeof all);
}

// Chooses which material colour follows the vertex colour. It has an effect only while
// GlCap::ColorMaterial is on.
void GlColorMaterial(GLenum mode) {
  if (S.colorMaterial == mode) return;
  glColorMaterial(GL_FRONT_AND_BACK, mode);
  S.colorMaterial = mode;
}

// While colour material is on, GL overwrites parts of the material with vertex colours, which the
// cache does not see. Calling this afterwards makes the next GlMaterial send everything, even if
// its values equal the recorded ones.
void GlForgetMaterial() { S.materialKnown = false; }

// The number also indexes the cache's units, so it must lie from 0 to GlUnitCount - 1.
void GlActiveUnit(int unit) {
  if (S.activeUnit == unit) return;
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  S.activeUnit = unit;
}

// Acts on the unit last given to GlActiveUnit. One must have been selected since GlStateForget,
// because -1 is no valid index.
void GlUnitEnable(bool on) {
  UnitState& u = S.units[S.activeUnit];
  if (u.enableKnown && u.enabled == on) return;
  if (on) {
    glEnable(GL_TEXTURE_2D);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
  u.enableKnown = true;
  u.enabled = on;
}

void GlBindTexture(GLuint texture) {
  // Unlike the other unit setters, this one works with no unit known. Unit 0 then only gives the
  // reference something valid to refer to: its record is neither trusted nor changed, and the bind
  // is sent each time.
  UnitState& u = S.units[S.activeUnit < 0 ? 0 : S.activeUnit];
  if (S.activeUnit >= 0 && u.textureKnown && u.texture == texture) return;
  glBindTexture(GL_TEXTURE_2D, texture);
  if (S.activeUnit < 0) return;  // bound to a unit the cache does not know
  u.textureKnown = true;
  u.texture = texture;
}

// Answers from the cache without asking GL. 0 can mean that no texture is bound or that the cache
// does not know.
GLuint GlBoundTexture() {
  if (S.activeUnit < 0) return 0;
  const UnitState& u = S.units[S.activeUnit];
  return u.textureKnown ? u.texture : 0;
}

void GlTexEnvCombine(const GlCombine& c) {
  UnitState& u = S.units[S.activeUnit];
  // A quick way out when nothing changed. A mismatch, even one in bytes that belong to no field,
  // only leads to the comparisons below, which send just the fields that differ.
  if (u.combineKnown && std::memcmp(&u.combine, &c, sizeof c) == 0) return;
  // Row 0 is for colour and row 1 for alpha. In each row, entry 0 is the combine function, 1 to 3
  // are the sources and 4 to 6 the operands; so half 1 with i = 2 takes its operand name from
  // Names[1][6], GL_OPERAND2_ALPHA.
  static constexpr GLenum Names[2][7] = {
      {GL_COMBINE_RGB, GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB, GL_OPERAND0_RGB, GL_OPERAND1_RGB,
       GL_OPERAND2_RGB},
      {GL_COMBINE_ALPHA, GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA, GL_OPERAND0_ALPHA,
       GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};
  // The environment mode is the same for every combine setup, so it is sent only when the unit's
  // state is unknown.
  if (!u.combineKnown) glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
  if (!u.combineKnown || !Same(u.combine.colour, c.colour, 4))
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c.colour);
  for (int half = 0; half < 2; ++half) {
    const bool known = u.combineKnown;
    if (!known || u.combine.mode[half] != c.mode[half])
      glTexEnvi(GL_TEXTURE_ENV, Names[half][0], c.mode[half]);
    for (int i = 0; i < 3; ++i) {
      if (!known || u.combine.source[half][i] != c.source[half][i])
        glTexEnvi(GL_TEXTURE_ENV, Names[half][1 + i], c.source[half][i]);
      if (!known || u.combine.operand[half][i] != c.operand[half][i])
        glTexEnvi(GL_TEXTURE_ENV, Names[half][4 + i], c.operand[half][i]);
    }
    if (!known || u.combine.scale[half] != c.scale[half])
      glTexEnvf(GL_TEXTURE_ENV, half ? GL_ALPHA_SCALE : GL_RGB_SCALE, c.scale[half]);
  }
  // Set only after both halves are done. Were it set earlier, the alpha half of an unknown unit
  // would be compared with values GL never received.
  u.combineKnown = true;
  u.combine = c;
}

void GlArrayOff(GlArray array) {
  SetArrayOn(&S.arrays[static_cast<int>(array)], ArrayName(array), false);
}

// Switches the array on and, if its source changed, points it there. For an offset into a buffer,
// pointer is that offset; with buffer 0 it is an address in the program's memory.
void GlArrayOn(GlArray array, GLuint buffer, GLint size, GLenum type, GLsizei stride,
               const void* pointer) {
  ArrayState* a = &S.arrays[static_cast<int>(array)];
  SetArrayOn(a, ArrayName(array), true);
  if (!SetPointer(a, buffer, size, type, stride, pointer)) return;
  // Must come before the pointer call, which takes the buffer bound at that moment as the array's
  // source.
  GlBindArrayBuffer(buffer);
  switch (array) {
    case GlArray::Vertex:
      glVertexPointer(size, type, stride, pointer);
      break;
    case GlArray::Normal:
      // Takes no size, since GL normals have three components. The size passed in still counts in
      // SetPointer's comparison, so callers should keep it constant.
      glNormalPointer(type, stride, pointer);
      break;
    case GlArray::Color:
      glColorPointer(size, type, stride, pointer);
      break;
    default:
      glSecondaryColorPointer(size, type, stride, pointer);
      break;
  }
}

// The client unit is a selection of its own: glActiveTexture does not move it, and this call does
// not move the active unit. It directs only the texture coordinate arrays.
void GlClientUnit(int unit) {
  if (S.clientUnit == unit) return;
  glClientActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  S.clientUnit = unit;
}

// Needs a client unit selected since GlStateForget, as does GlTexCoordArrayOn, because the unit
// number is used as an index.
void GlTexCoordArrayOff() {
  SetArrayOn(&S.units[S.clientUnit].texCoords, GL_TEXTURE_COORD_ARRAY, false);
}

void GlTexCoordArrayOn(GLuint buffer, GLint size, GLsizei stride, const void* pointer) {
  ArrayState* a = &S.units[S.clientUnit].texCoords;
  SetArrayOn(a, GL_TEXTURE_COORD_ARRAY, true);
  // Coordinates are taken as floats; only their number per vertex varies.
  if (!SetPointer(a, buffer, size, GL_FLOAT, stride, pointer)) return;
  GlBindArrayBuffer(buffer);
  glTexCoordPointer(size, GL_FLOAT, stride, pointer);
}

// This colour applies to vertices drawn while the colour array is off.
void GlCurrentColour(float r, float g, float b, float a) {
  const float c[4] = {r, g, b, a};
  if (S.colourKnown && Same(S.colour, c, 4)) return;
  glColor4f(r, g, b, a);
  S.colourKnown = true;
  std::memcpy(S.colour, c, sizeof c);
}

void GlCurrentNormal(float x, float y, float z) {
  const float n[3] = {x, y, z};
  if (S.normalKnown && Same(S.normal, n, 3)) return;
  glNormal3f(x, y, z);
  S.normalKnown = true;
  std::memcpy(S.normal, n, sizeof n);
}

// Names its unit in the call itself, so it neither needs nor changes the active or client unit.
// The value applies to draws made with that unit's coordinate array off.
void GlCurrentTexCoord(int unit, float s, float t, float r, float q) {
  UnitState& u = S.units[unit];
  const float c[4] = {s, t, r, q};
  if (u.currentKnown && Same(u.current, c, 4)) return;
  glMultiTexCoord4f(static_cast<GLenum>(GL_TEXTURE0 + unit), s, t, r, q);
  u.currentKnown = true;
  std::memcpy(u.current, c, sizeof c);
}

// Binding a buffer does not redirect arrays already set up: each keeps the buffer captured by its
// own pointer call. So this record and those in ArrayState may rightly name different buffers.
void GlBindArrayBuffer(GLuint buffer) {
  if (S.arrayBufferKnown && S.arrayBuffer == buffer) return;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  S.arrayBufferKnown = true;
  S.arrayBuffer = buffer;
}

// Changes the texture bound to the active unit, so that texture must be bound first and cached
// must be its own record. GlStateForget does not reach these records; a newly made GL texture
// needs one with known false, so that all five settings are sent once.
void GlTexSampling(GlSampling* cached, GLint mag, GLint min, GLint wrapS, GLint wrapT,
                   const float border[4]) {
  const bool known = cached->known;
  if (!known || cached->mag != mag) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  if (!known || cached->min != min) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  if (!known || cached->wrapS != wrapS) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
  if (!known || cached->wrapT != wrapT) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
  if (!known || !Same(cached->border, border, 4))
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
  cached->known = true;
  cached->mag = mag;
  cached->min = min;
  cached->wrapS = wrapS;
  cached->wrapT = wrapT;
  std::memcpy(cached->border, border, sizeof cached->border);
}

}  // namespace gl
