// SDL backend: the GL state last sent to the current context, so that each setter sends only
// what differs. Every GL state change of this backend goes through here (or forgets what it
// touched); a new context starts with everything unknown, so the first setting of each part
// is always sent.
#pragma once
#include <cstdint>

#include "platform/sdl/gl_internal.h"

namespace gl {

/// Capabilities switched with glEnable and glDisable.
enum class GlCap : uint8_t {
  DepthTest,
  StencilTest,
  Blend,
  AlphaTest,
  CullFace,
  Normalize,
  Lighting,
  ColorMaterial,
  Light0,
  ColorSum,
  ScissorTest,
  Fog,
  Dither,
  Count,
};

/// The client arrays a draw reads.
enum class GlArray : uint8_t { Vertex, Normal, Color, SecondaryColor, Count };

/// Texture units the cache keeps (the device's stages).
inline constexpr int GlUnitCount = 8;

/// Forgets everything known about the current context's state (a new context, or state that
/// was changed behind the cache's back).
void GlStateForget();

/// Deletes GL objects, forgetting every binding of them that the cache holds (GL unbinds a
/// deleted object, and may hand its name out again).
void GlDeleteTexture(GLuint texture);
void GlDeleteBuffer(GLuint buffer);
void GlDeleteFramebuffer(GLuint framebuffer);

/// glEnable or glDisable.
void GlSetCap(GlCap cap, bool on);

/// The depth test's function and whether depth is written.
void GlDepthFunc(GLenum func);
void GlDepthMask(bool write);

/// The stencil test, its operations and write mask.
void GlStencilFunc(GLenum func, GLint ref, GLuint mask);
void GlStencilOp(GLenum fail, GLenum zfail, GLenum pass);
void GlStencilMask(GLuint mask);

/// Blending, the alpha test, colour writes.
void GlBlendFunc(GLenum source, GLenum destination);
void GlAlphaFunc(GLenum func, float ref);
void GlColorMask(bool red, bool green, bool blue, bool alpha);

/// Face orientation and culling, polygon mode, shading, the provoking vertex.
void GlFrontFace(GLenum mode);
void GlCullFace(GLenum mode);
void GlPolygonMode(GLenum mode);
void GlShadeModel(GLenum mode);
void GlProvokingVertex(GLenum mode);

/// The viewport, depth range and scissor box.
void GlViewport(GLint x, GLint y, GLsizei width, GLsizei height);
void GlDepthRange(double nearZ, double farZ);
void GlScissor(GLint x, GLint y, GLsizei width, GLsizei height);

/// The framebuffers drawn to and read from.
void GlBindDrawFramebuffer(GLuint framebuffer);
void GlBindReadFramebuffer(GLuint framebuffer);

/// Clear values.
void GlClearColor(const float rgba[4]);
void GlClearDepth(double depth);
void GlClearStencil(GLint stencil);

/// The projection and model-view matrices (column-major, as glLoadMatrixf takes them).
void GlProjection(const float m[16]);
void GlModelView(const float m[16]);

/// The light model: ambient colour, local viewer, separate specular colour.
void GlLightModel(const float ambient[4], bool localViewer, bool separateSpecular);

/// Light 0's colours, attenuation and spot parameters.
void GlLightColours(const float diffuse[4], const float ambient[4], const float specular[4]);
void GlLightAttenuation(float constant, float linear, float quadratic);
void GlLightSpot(float cutoff, float exponent);

/// Light 0's position (w 1) or direction (w 0) and spot direction, given in world space and
/// handed to GL through the view matrix, which GL applies when they are set.
void GlLightPlace(const float view[16], const float position[4], const float spotDirection[3]);

/// The material of both faces, and which material colour the vertex colour replaces.
void GlMaterial(const float diffuse[4], const float ambient[4], const float specular[4],
                const float emission[4], float shininess);
void GlColorMaterial(GLenum mode);
/// Forgets the material: colour material has been replacing part of it.
void GlForgetMaterial();

/// Selects the texture unit later unit calls act on (glActiveTexture).
void GlActiveUnit(int unit);

/// The active unit's 2D texturing on or off and its bound texture.
void GlUnitEnable(bool on);
void GlBindTexture(GLuint texture);
/// The texture bound to the active unit, as the cache knows it (0 when unknown or none).
GLuint GlBoundTexture();

/// The active unit's texture environment: GL_COMBINE with these settings for colour (0) and
/// alpha (1).
struct GlCombine {
  GLint mode[2];        ///< GL_COMBINE_RGB, GL_COMBINE_ALPHA
  GLint source[2][3];   ///< GL_SRCn_RGB, GL_SRCn_ALPHA
  GLint operand[2][3];  ///< GL_OPERANDn_RGB, GL_OPERANDn_ALPHA
  float scale[2];       ///< GL_RGB_SCALE, GL_ALPHA_SCALE
  float colour[4];      ///< GL_TEXTURE_ENV_COLOR
};
void GlTexEnvCombine(const GlCombine& combine);

/// A client array (one of GlArray, or the texture coordinates of the active client unit with
/// GlTexCoordArray): off, or on and reading from buffer (0: client memory) at pointer.
void GlArrayOff(GlArray array);
void GlArrayOn(GlArray array, GLuint buffer, GLint size, GLenum type, GLsizei stride,
               const void* pointer);
void GlClientUnit(int unit);
void GlTexCoordArrayOff();
void GlTexCoordArrayOn(GLuint buffer, GLint size, GLsizei stride, const void* pointer);

/// The current values a draw uses where it has no array: colour, normal, and the active
/// client unit's texture coordinates.
void GlCurrentColour(float r, float g, float b, float a);
void GlCurrentNormal(float x, float y, float z);
void GlCurrentTexCoord(int unit, float s, float t, float r, float q);

/// The GL_ARRAY_BUFFER binding.
void GlBindArrayBuffer(GLuint buffer);

/// Sets the sampling of the texture bound to the active unit, whose record is cached.
void GlTexSampling(GlSampling* cached, GLint mag, GLint min, GLint wrapS, GLint wrapT,
                   const float border[4]);

}  // namespace gl
