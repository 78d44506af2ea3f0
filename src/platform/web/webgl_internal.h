// The WebGL 2 device of the web backend, compiled once in namespace webgl: the display and its
// surfaces on the page's canvas, and a 3D device that has no fixed-function pipeline to lean
// on, so that it draws every combination of the game's states (lighting, material, texture
// stages, alpha test) with a shader program made for it (webgl_shaders.cpp, kept once made).
// The backend's exports (exports.cpp) make it the game's Platform* functions; its handle types
// are its own, of the game's names. Only files of this backend include it.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "platform/common/forwarding.h"
#include "platform/gl_shared/surfaces.h"
#include "platform/platform_device.h"
#include "platform/platform_display.h"

namespace webgl {

KULO01_DEVICE_HANDLES

/// What a surface is on WebGL.
using glshared::SurfaceKind;

struct PlatformPalette : glshared::PaletteRecord {};

/// The record every GL surface keeps (gl_shared/surfaces.h); the canvas adds nothing.
struct PlatformSurface : glshared::SurfaceRecord<PlatformSurface, PlatformPalette> {};

/// A 0xAARRGGBB colour as red, green, blue and alpha from 0 to 1.
inline void Argb(uint32_t c, float out[4]) {
  out[0] = static_cast<float>((c >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((c >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(c & 0xFF) / 255.0f;
  out[3] = static_cast<float>((c >> 24) & 0xFF) / 255.0f;
}

/// True while the page's WebGL 2 context exists.
bool Live();

/// Makes the WebGL 2 context on the canvas if there is none. False (noted) when the browser
/// gives none.
bool EnsureContext();

/// Binds a texture surface to the active unit, uploading its pixels first when they changed.
void BindTexture(PlatformSurface* texture);

/// The back buffer the device last drew to (for reading frames back), or none.
PlatformSurface* LastTarget();

/// Notes the back buffer a device draws to.
void SetLastTarget(PlatformSurface* target);

// The display's and the device's entry points (platform_display_entries.h and
// platform_device_entries.h have each with what it does).
#define KULO01_DISPLAY_ENTRY KULO01_DECLARE_ENTRY
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY KULO01_DECLARE_ENTRY
#define KULO01_DEVICE_CALL KULO01_DECLARE_ENTRY
#include "platform/platform_device_entries.h"

/// The entry points above as a table.
const forwarded::DeviceTable& DeviceTable();

/// Reads one back buffer: width x height pixels of 4 bytes (red, green, blue, alpha), top row
/// first. False for any other surface.
bool CaptureSurface(PlatformSurface* surface, std::vector<uint8_t>* rgba, int* width, int* height);

/// Reads the back buffer the device last drew to: width x height pixels of 4 bytes (red,
/// green, blue, alpha), top row first, into rgba (of capacity bytes). False when no device has
/// drawn or the pixels do not fit.
bool ReadFrame(uint8_t* rgba, int64_t capacity, int* width, int* height);

// --- Shader programs (webgl_shaders.cpp) ---------------------------------------------------

/// Texture stages a program runs at most (the game uses two).
inline constexpr uint32_t ShaderStageCount = 4;

/// Vertex attribute locations every program shares.
enum ShaderAttribute : GLuint {
  AttributePosition = 0,
  AttributeNormal = 1,
  AttributeDiffuse = 2,
  AttributeSpecular = 3,
  AttributeTexCoord0 = 4,  ///< and one more for each further stage
};

/// Everything that picks a program: two draws with equal keys share one.
struct ShaderKey {
  uint8_t screen;            ///< pre-transformed vertices
  uint8_t lighting;          ///< vertex lighting on
  uint8_t light;             ///< 0 none, else the LightType of light 0
  uint8_t localViewer;       ///< specular highlights from the eye's place
  uint8_t normalize;         ///< normals normalised after the transform
  uint8_t separateSpecular;  ///< lit specular or the vertex specular added after the stages
  uint8_t tracked;           ///< material colours a vertex colour replaces (Track…)
  uint8_t trackFrom;         ///< 0 the vertex diffuse colour, 1 its specular colour
  uint8_t hasDiffuse;        ///< the vertices have a diffuse colour
  uint8_t hasSpecular;       ///< the vertices have a specular colour
  uint8_t flat;              ///< flat shading
  uint8_t alphaFunc;         ///< Cmp… of the alpha test; 0 when off
  uint8_t stages;            ///< texture stages on
  uint8_t stage[ShaderStageCount][6];  ///< colour op, arg1, arg2, alpha op, arg1, arg2
};

/// Material colours a vertex colour replaces.
enum ShaderTrack : uint8_t {
  TrackNone = 0,
  TrackAmbientAndDiffuse,
  TrackDiffuse,
  TrackAmbient,
  TrackEmissive,
  TrackSpecular,
};

/// The uniforms of a program.
struct ShaderUniforms {
  GLint modelView, projection, normalMatrix, screen;
  GLint globalAmbient, lightPosition, lightDiffuse, lightAmbient, lightSpecular;
  GLint lightAttenuation, lightSpot, lightSpotDirection;
  GLint materialDiffuse, materialAmbient, materialSpecular, materialEmissive, materialPower;
  GLint textureFactor, alphaRef;
  GLint sampler[ShaderStageCount];
};

/// A program made for a key, with its uniforms.
struct ShaderProgram {
  GLuint program;  ///< 0 when it could not be made
  ShaderUniforms uniforms;
};

/// The program for key, made and kept the first time it is asked for; none when the cache is
/// full or the program does not compile (said once on the console).
const ShaderProgram* ProgramFor(const ShaderKey& key);

/// Forgets every program (the context is gone or going).
void ForgetPrograms();

}  // namespace webgl
