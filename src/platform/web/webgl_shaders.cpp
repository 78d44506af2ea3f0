// Web backend: the WebGL 2 device's shader programs, one for each combination of the states
// that change what a vertex or a pixel computes (ShaderKey), written out the first time the
// combination is drawn and kept. The vertex shader is the fixed function's per-vertex
// lighting in eye space (one light, the material with the vertex colour it tracks, separate
// specular); the fragment shader runs the texture stages as GL's combiners do (each result
// clamped to 0..1), adds the specular colour and makes the alpha test.
#include <emscripten/emscripten.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/web/webgl_internal.h"

namespace webgl {
namespace {

/// Programs kept at most; the game draws with a dozen or so.
constexpr int ProgramCapacity = 64;

// One cache slot. A program of 0 records a key whose shaders failed. ProgramFor hands out pointers
// into these slots; the array never moves, so a pointer stays good until ForgetPrograms lets the
// slot be written again.
struct CachedProgram {
  ShaderKey key;
  ShaderProgram program;
};
CachedProgram Programs[ProgramCapacity];
// Slots below this index are in use. ProgramFor fills them in order and none is freed singly;
// ForgetPrograms empties them together.
int ProgramCount = 0;
bool FullSaid = false;

/// Shader source being written (a program's source fits with room to spare).
struct Source {
  char text[12288];
  // Characters written so far, without the terminating null. Compile passes it to GL as the
  // source's length.
  size_t length;
};

// The attribute has the compiler check the arguments against the format. Parameters count from 1,
// so the format is the second and its values start at the third.
void Add(Source* s, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Add(Source* s, const char* format, ...) {
  if (s->length >= sizeof s->text) return;
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(s->text + s->length, sizeof s->text - s->length, format, args);
  va_end(args);
  // A negative result is a formatting error and leaves the length alone. Otherwise the next Add
  // starts on the terminating null: "x * y" written at 100 moves the length to 105.
  if (n > 0) s->length += static_cast<size_t>(n);
}

// Gives the GLSL condition under which a pixel is kept. It names a local "a", which FragmentSource
// must declare before the test.
const char* Comparison(uint8_t func) {
  switch (func) {
    case CmpNever:
      return "false";
    case CmpLess:
      return "a < uAlphaRef";
    case CmpEqual:
      return "a == uAlphaRef";
    case CmpLessEqual:
      return "a <= uAlphaRef";
    case CmpGreater:
      return "a > uAlphaRef";
    case CmpNotEqual:
      return "a != uAlphaRef";
    case CmpGreaterEqual:
      return "a >= uAlphaRef";
    default:
      return "true";
  }
}

/// The material colour name (uniform or the tracked vertex colour) for one of d, a, s, e.
const char* Material(const ShaderKey& k, char which) {
  // TrackAmbientAndDiffuse sets both flags, so one vertex colour then stands in for two material
  // colours.
  const bool d = k.tracked == TrackAmbientAndDiffuse || k.tracked == TrackDiffuse;
  const bool a = k.tracked == TrackAmbientAndDiffuse || k.tracked == TrackAmbient;
  const bool tracked = (which == 'd' && d) || (which == 'a' && a) ||
                       (which == 'e' && k.tracked == TrackEmissive) ||
                       (which == 's' && k.tracked == TrackSpecular);
  // These are locals of the generated main(), not uniforms, so VertexSource has to declare both
  // before any line that uses a Material name.
  if (tracked) return k.trackFrom == 0 ? "diffuse" : "specular";
  switch (which) {
    case 'd':
      return "uMaterialDiffuse";
    case 'a':
      return "uMaterialAmbient";
    case 's':
      return "uMaterialSpecular";
    default:
      return "uMaterialEmissive";
  }
}

// Writes the vertex shader in the order GLSL needs: inputs and uniforms, position, vertex colours,
// then lighting. Point lights, spots and the local viewer read "eye", which is declared only when
// screen is 0, so a lit key using them must not set screen.
void VertexSource(const ShaderKey& k, Source* s) {
  // FragmentSource puts the same qualifier on its inputs. The two must agree or the program does
  // not link.
  const char* flat = k.flat ? "flat " : "";
  Add(s, "#version 300 es\nprecision highp float;\n");
  // The fixed locations are the values of ShaderAttribute; change both together.
  Add(s, "layout(location = 0) in vec4 aPosition;\nlayout(location = 1) in vec3 aNormal;\n");
  Add(s, "layout(location = 2) in vec4 aDiffuse;\nlayout(location = 3) in vec4 aSpecular;\n");
  // Stage 0 reads location 4, stage 1 location 5. The stage count must not pass ShaderStageCount,
  // the size of the key's stage array.
  for (int i = 0; i < k.stages; ++i)
    Add(s, "layout(location = %d) in vec2 aTex%d;\nout vec2 vTex%d;\n", AttributeTexCoord0 + i, i,
        i);
  Add(s, "uniform mat4 uModelView, uProjection, uScreen;\nuniform mat3 uNormalMatrix;\n");
  Add(s, "uniform vec4 uGlobalAmbient, uLightPosition, uLightDiffuse, uLightAmbient;\n");
  Add(s, "uniform vec4 uLightSpecular;\nuniform vec3 uLightAttenuation, uLightSpotDirection;\n");
  Add(s, "uniform vec2 uLightSpot;\nuniform vec4 uMaterialDiffuse, uMaterialAmbient;\n");
  Add(s, "uniform vec4 uMaterialSpecular, uMaterialEmissive;\nuniform float uMaterialPower;\n");
  Add(s, "%sout vec4 vPrimary;\n%sout vec4 vSecondary;\n", flat, flat);
  Add(s, "void main() {\n");
  if (k.screen) {
    // x, y, z and 1/w in target pixels, made homogeneous so that GL interpolates with
    // perspective.
    Add(s, "  float rhw = aPosition.w;\n");
    // The fourth component is 1/w. With 0.5, w is 2 and an x of 100 becomes 200, which GL's divide
    // by w brings back to 100. Zero, negative or infinite values fall back to 1.
    Add(s, "  float w = rhw > 0.0 && !isinf(rhw) ? 1.0 / rhw : 1.0;\n");
    // A tiny positive 1/w can still overflow to infinity when inverted.
    Add(s, "  if (isinf(w) || isnan(w)) w = 1.0;\n");
    Add(s, "  gl_Position = uScreen * vec4(aPosition.xyz * w, w);\n");
  } else {
    Add(s, "  vec4 eye = uModelView * vec4(aPosition.xyz, 1.0);\n");
    Add(s, "  gl_Position = uProjection * eye;\n");
  }
  // The swizzle swaps the first and third components, turning blue-first colours into red-first
  // ones. Vertices without a diffuse colour count as opaque white, which leaves a modulated
  // texture unchanged.
  Add(s, "  vec4 diffuse = %s;\n", k.hasDiffuse ? "aDiffuse.zyxw" : "vec4(1.0)");
  Add(s, "  vec4 specular = %s;\n", k.hasSpecular ? "aSpecular.zyxw" : "vec4(0.0)");
  if (k.lighting) {
    Add(s, "  vec3 n = uNormalMatrix * aNormal;\n");
    // Normalising a zero vector is undefined in GLSL, so a zero normal is left as it is.
    if (k.normalize) Add(s, "  if (dot(n, n) > 0.0) n = normalize(n);\n");
    // Emissive and global ambient light apply even when the key has no light.
    Add(s, "  vec4 c = %s + %s * uGlobalAmbient;\n", Material(k, 'e'), Material(k, 'a'));
    Add(s, "  vec3 highlight = vec3(0.0);\n");
    if (k.light) {
      if (k.light == LightDirectional) {
        // For a directional light the position holds the direction towards the light, and distance
        // does not weaken it.
        Add(s, "  vec3 vp = normalize(uLightPosition.xyz);\n  float att = 1.0;\n");
      } else {
        Add(s, "  vec3 towards = uLightPosition.xyz - eye.xyz;\n");
        Add(s, "  float dist = length(towards);\n");
        // A vertex exactly at the light has no direction to it; any unit vector avoids dividing by
        // zero.
        Add(s, "  vec3 vp = dist > 0.0 ? towards / dist : vec3(0.0, 0.0, 1.0);\n");
        // The three factors are constant, linear and quadratic. With 1, 0.5 and 0 at distance 2
        // the light is 1 / (1 + 1) = 0.5.
        Add(s, "  float att = 1.0 / (uLightAttenuation.x + uLightAttenuation.y * dist +\n");
        Add(s, "                     uLightAttenuation.z * dist * dist);\n");
        if (k.light == LightSpot) {
          // The cosine of the angle between the spot's axis and the ray to the vertex.
          // uLightSpot.x is therefore a cosine too, the cutoff, and uLightSpot.y is the exponent.
          Add(s, "  float sd = dot(-vp, normalize(uLightSpotDirection));\n");
          Add(s, "  att *= sd < uLightSpot.x ? 0.0 : pow(max(sd, 0.0), uLightSpot.y);\n");
        }
      }
      Add(s, "  float ndl = dot(n, vp);\n");
      Add(s, "  c += att * (%s * uLightAmbient + max(ndl, 0.0) * %s * uLightDiffuse);\n",
          Material(k, 'a'), Material(k, 'd'));
      // A surface turned away from the light gets no highlight, even where the half vector would
      // give one.
      Add(s, "  if (ndl > 0.0) {\n");
      // The eye sits at the origin of eye space, so -eye points to it. Without a local viewer one
      // fixed direction serves all vertices.
      Add(s, "    vec3 h = normalize(vp + %s);\n",
          k.localViewer ? "normalize(-eye.xyz)" : "vec3(0.0, 0.0, 1.0)");
      Add(s, "    float nh = max(dot(n, h), 0.0);\n");
      // pow(0, 0) is undefined, so a power of 0 is written as a factor of 1.
      Add(s, "    float f = uMaterialPower > 0.0 ? pow(nh, uMaterialPower) : 1.0;\n");
      Add(s, "    highlight = att * f * (%s * uLightSpecular).rgb;\n  }\n", Material(k, 's'));
    }
    // Alpha comes from the diffuse material colour alone; light does not change it.
    Add(s, "  vPrimary = vec4(clamp(c.rgb, 0.0, 1.0), clamp(%s.a, 0.0, 1.0));\n", Material(k, 'd'));
    // The highlight stays apart from the primary colour so that textures do not tint it.
    // FragmentSource adds it only when separateSpecular is set.
    Add(s, "  vSecondary = vec4(clamp(highlight, 0.0, 1.0), 0.0);\n");
  } else {
    Add(s, "  vPrimary = diffuse;\n");
    Add(s, "  vSecondary = %s;\n", k.separateSpecular ? "vec4(specular.rgb, 0.0)" : "vec4(0.0)");
  }
  for (int i = 0; i < k.stages; ++i) Add(s, "  vTex%d = aTex%d;\n", i, i);
  Add(s, "}\n");
}

/// One argument of a stage: the colour (rgb) or alpha (a) half.
void Argument(Source* s, uint8_t arg, bool alpha) {
  // "current" is the result of the stages before, and also serves for selectors not listed below.
  const char* base = "current";
  // The low four bits choose the source; the complement and alpha-replicate flags are tested
  // separately.
  switch (arg & 0xF) {
    case TexArgDiffuse:
    case TexArgSpecular:
      base = "vPrimary";
      break;
    case TexArgTexture:
      base = "tex";
      break;
    case TexArgTFactor:
      base = "uTextureFactor";
      break;
    default:
      break;
  }
  const bool replicate = alpha || (arg & TexArgAlphaReplicate);
  const char* part = alpha ? ".a" : replicate ? ".aaa" : ".rgb";
  // The complement turns 0.25 into 0.75, for each component of a colour.
  if (arg & TexArgComplement)
    Add(s, "(1.0 - %s%s)", base, part);
  else
    Add(s, "%s%s", base, part);
}

/// A stage's operation on its two arguments x and y (and the blend factors it names).
void Operation(Source* s, uint8_t op, bool alpha) {
  const char* keep = alpha ? "current.a" : "x";
  switch (op) {
    case TexOpDisable:
      Add(s, "%s", alpha ? "current.a" : "x");
      break;
    case TexOpSelectArg1:
      Add(s, "x");
      break;
    case TexOpSelectArg2:
      Add(s, "y");
      break;
    case TexOpModulate:
      Add(s, "x * y");
      break;
    case TexOpModulate2x:
      Add(s, "x * y * 2.0");
      break;
    case TexOpModulate4x:
      Add(s, "x * y * 4.0");
      break;
    case TexOpAdd:
    case TexOpAddSmooth:
      Add(s, "x + y");
      break;
    // The offset makes 0.5 neutral: 0.75 and 0.5 give 0.75.
    case TexOpAddSigned:
      Add(s, "x + y - 0.5");
      break;
    case TexOpAddSigned2x:
      Add(s, "(x + y - 0.5) * 2.0");
      break;
    case TexOpSubtract:
      Add(s, "x - y");
      break;
    // mix(y, x, f) gives x at a factor of 1 and y at 0, so the first argument is the one that
    // shows where alpha is high.
    case TexOpBlendDiffuseAlpha:
      Add(s, "mix(y, x, vPrimary.a)");
      break;
    case TexOpBlendTextureAlpha:
      Add(s, "mix(y, x, tex.a)");
      break;
    case TexOpBlendFactorAlpha:
      Add(s, "mix(y, x, uTextureFactor.a)");
      break;
    default:
      Add(s, "%s", keep);
      break;
  }
}

void FragmentSource(const ShaderKey& k, Source* s) {
  const char* flat = k.flat ? "flat " : "";
  Add(s, "#version 300 es\nprecision highp float;\n");
  Add(s, "%sin vec4 vPrimary;\n%sin vec4 vSecondary;\n", flat, flat);
  for (int i = 0; i < k.stages; ++i)
    Add(s, "in vec2 vTex%d;\nuniform sampler2D uSampler%d;\n", i, i);
  Add(s, "uniform vec4 uTextureFactor;\nuniform float uAlphaRef;\nout vec4 fragColor;\n");
  Add(s, "void main() {\n  vec4 current = vPrimary;\n");
  for (int i = 0; i < k.stages; ++i) {
    const uint8_t* st = k.stage[i];
    // Each stage has its own braces, so the names tex, x, y and rgb can be used again by the next.
    Add(s, "  {\n    vec4 tex = texture(uSampler%d, vTex%d);\n    vec3 x = ", i, i);
    Argument(s, st[1], false);
    Add(s, ";\n    vec3 y = ");
    Argument(s, st[2], false);
    Add(s, ";\n    vec3 rgb = clamp(");
    Operation(s, st[0], false);
    Add(s, ", 0.0, 1.0);\n");
    // The inner x and y are floats that hide the colour ones, which lets Operation write the same
    // text for both halves. The colour must be worked out before this block, as its arguments may
    // read current.a, which is replaced here.
    Add(s, "    {\n      float x = ");
    Argument(s, st[4], true);
    Add(s, ";\n      float y = ");
    Argument(s, st[5], true);
    Add(s, ";\n      current.a = clamp(");
    Operation(s, st[3], true);
    Add(s, ", 0.0, 1.0);\n    }\n    current.rgb = rgb;\n  }\n");
  }
  // The sum touches only the colour, so the alpha test below still sees the last stage's alpha.
  if (k.separateSpecular) Add(s, "  current.rgb = min(current.rgb + vSecondary.rgb, 1.0);\n");
  // The condition says what passes, so it is negated: CmpGreater becomes "if (!(a > uAlphaRef))
  // discard;".
  if (k.alphaFunc)
    Add(s, "  float a = current.a;\n  if (!(%s)) discard;\n", Comparison(k.alphaFunc));
  Add(s, "  fragColor = current;\n}\n");
}

GLuint Compile(GLenum type, const Source& source) {
  const GLuint shader = glCreateShader(type);
  const char* text = source.text;
  const GLint length = static_cast<GLint>(source.length);
  glShaderSource(shader, 1, &text, &length);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "kulo01: a shader does not compile: %s\n%s", log,
                   source.text);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

ShaderProgram Make(const ShaderKey& key) {
  // Static storage keeps these two large buffers off the stack. They are shared between calls, so
  // both lengths must go back to 0 first.
  static Source vertex, fragment;
  vertex.length = fragment.length = 0;
  VertexSource(key, &vertex);
  FragmentSource(key, &fragment);
  ShaderProgram p = {};
  const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, fragment) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return p;
  }
  p.program = glCreateProgram();
  glAttachShader(p.program, vs);
  glAttachShader(p.program, fs);
  glLinkProgram(p.program);
  // GL only marks the shaders here; they live on while attached and go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    glGetProgramInfoLog(p.program, sizeof log, nullptr, log);
    emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "kulo01: a program does not link: %s", log);
    glDeleteProgram(p.program);
    p.program = 0;
    return p;
  }
  ShaderUniforms& u = p.uniforms;
  // A uniform the linked program does not use gives -1, and GL ignores values set at -1, so a
  // caller may set the whole list for any key.
  auto at = [&](const char* name) { return glGetUniformLocation(p.program, name); };
  u.modelView = at("uModelView");
  u.projection = at("uProjection");
  u.normalMatrix = at("uNormalMatrix");
  u.screen = at("uScreen");
  u.globalAmbient = at("uGlobalAmbient");
  u.lightPosition = at("uLightPosition");
  u.lightDiffuse = at("uLightDiffuse");
  u.lightAmbient = at("uLightAmbient");
  u.lightSpecular = at("uLightSpecular");
  u.lightAttenuation = at("uLightAttenuation");
  u.lightSpot = at("uLightSpot");
  u.lightSpotDirection = at("uLightSpotDirection");
  u.materialDiffuse = at("uMaterialDiffuse");
  u.materialAmbient = at("uMaterialAmbient");
  u.materialSpecular = at("uMaterialSpecular");
  u.materialEmissive = at("uMaterialEmissive");
  u.materialPower = at("uMaterialPower");
  u.textureFactor = at("uTextureFactor");
  u.alphaRef = at("uAlphaRef");
  for (uint32_t i = 0; i < ShaderStageCount; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "uSampler%u", i);
    u.sampler[i] = at(name);
  }
  return p;
}

}  // namespace

// Keys are compared byte by byte. They hold only bytes, so there is no padding, but fields that do
// not matter must still be filled alike: leftovers in an unused stage would make a second program
// and take another slot.
const ShaderProgram* ProgramFor(const ShaderKey& key) {
  for (int i = 0; i < ProgramCount; ++i)
    if (std::memcmp(&Programs[i].key, &key, sizeof key) == 0)
      return Programs[i].program.program ? &Programs[i].program : nullptr;
  // The search comes first, so programs already kept are still found when the cache is full.
  if (ProgramCount == ProgramCapacity) {
    if (!FullSaid)
      emscripten_log(EM_LOG_CONSOLE | EM_LOG_ERROR, "kulo01: too many shader programs");
    FullSaid = true;
    return nullptr;
  }
  CachedProgram& slot = Programs[ProgramCount++];
  slot.key = key;
  slot.program = Make(key);  // a failure is kept too: it is not tried again
  return slot.program.program ? &slot.program : nullptr;
}

// Makes no GL calls. Pointers from ProgramFor must not be used after this, since the slots will be
// filled with other programs.
void ForgetPrograms() {
  ProgramCount = 0;  // the context that held them is gone
  FullSaid = false;
}

}  // namespace webgl
