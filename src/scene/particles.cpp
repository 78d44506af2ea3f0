// The particle pool, its presets, emission, the per-tick update and the depth sort.
#include "scene/particles.h"

#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "math/vector.h"
#include "resource/archives.h"

// clang-format off
const ParticlePreset ParticlePresets[ParticlePresetCount] = {
    // half size   texture  uv                          colour       depth  life
    {1.5f, 1.5f,   0,       {0.0f, 0.0f, 0.25f, 0.25f}, 0xFFB0C0FFu, -0.5f, 60,
     ParticleUpdate, ParticleDrawBillboard},
    {1.0f, 1.0f,   -1,      {0.0f, 0.0f, 1.0f, 1.0f},   0x80FFFFFFu, -0.5f, 30,
     ParticleUpdate, ParticleDrawBillboard},
};
// clang-format on

ParticleSystem Particles = {};

namespace {

/// Image flags of the particle texture.
constexpr uint32_t ParticleTextureFlags = TextureCompressed | TextureLayoutChain;

/// 1/12 and 1/216 as floats: the grow-in and shrink-away slopes of the scale.
constexpr float GrowSlope = 0.083333336f;
// 216 is 256 - 40, the phases left after the full-size stretch, so the scale would reach 0 exactly
// at phase 256.
constexpr float ShrinkSlope = 0.0046296297f;

}  // namespace

bool ParticleSystemInit(CD3DContext* context) {
  // The live list starts empty: its records are free again (a started game, started again,
  // has all 32 to emit into).
  ParticleSystemClear();
  Particles.nearDepth = 1.0f;
  Particles.farDepth = 100.0f;
  Particles.texture = context->CreateTexture(GetResource(ResParticleTexture), ParticleTextureFlags);
  return Particles.texture != nullptr;
}

int32_t ParticleSystemRelease(CD3DContext* context) {
  if (Particles.texture) {
    if (context) context->ReleaseTextureSurfaces(Particles.texture);
    Particles.texture = nullptr;
  }
  return 1;
}

void ParticleSystemClear() {
  for (Particle& record : Particles.pool) record.state = 0;
  Particles.head = nullptr;
}

// Takes the first pool record without the alive bit. The position must be given. The returned
// pointer stays meaningful only while the particle lives, because an expired record is handed out
// again.
Particle* EmitParticle(const Vec3* position, const Vec3* velocity, uint16_t preset) {
  if (preset >= ParticlePresetCount) return nullptr;
  Particle* p = nullptr;
  for (Particle& record : Particles.pool) {
    if ((record.state & ParticleAlive) == 0) {
      p = &record;
      break;
    }
  }
  if (!p) return nullptr;  // a full pool drops the emission

  // A reused record still holds its last particle's values, so they are cleared first; a missing
  // velocity then means at rest.
  p->state = 0;
  p->position = Vec3{0.0f, 0.0f, 0.0f};
  p->velocity = Vec3{0.0f, 0.0f, 0.0f};
  p->halfWidth = p->halfHeight = 1.0f;
  p->update = nullptr;
  p->draw = nullptr;
  p->next = nullptr;

  p->state |= ParticleAlive;
  p->position = *position;
  if (velocity) p->velocity = *velocity;

  const ParticlePreset& from = ParticlePresets[preset];
  p->preset = preset;
  // The base size and colour are kept apart because each update recomputes the current ones from
  // them, so rounding does not build up.
  p->halfWidth = p->baseHalfWidth = from.halfWidth;
  p->halfHeight = p->baseHalfHeight = from.halfHeight;
  p->textureIndex = from.textureIndex;
  p->uv = from.uv;
  p->colour = p->baseColour = from.colour;
  p->depthOffset = from.depthOffset;
  p->update = from.update;
  p->draw = from.draw;
  p->lifeLeft = p->lifeTotal = from.life;

  p->next = Particles.head;
  Particles.head = p;
  return p;
}

void ParticleSystemTick(int32_t running) {
  // The link points at whichever pointer leads to the current particle, so removing the head works
  // like removing one further down.
  Particle** link = &Particles.head;
  while (Particle* p = *link) {
    // Updating before the test unlinks a particle in the same tick in which its life runs out.
    if (p->update) p->update(p, running);
    if ((p->state & ParticleAlive) == 0) {
      *link = p->next;  // expired: the record is free for the next emission
    } else {
      link = &p->next;
    }
  }
}

void ParticleUpdate(Particle* p, int32_t running) {
  if (running == 0) return;  // a paused game freezes its particles

  // 0 at emission, rising towards 256 as the life runs out.
  const int32_t phase =
      p->lifeTotal != 0 ? 256 - (static_cast<int32_t>(p->lifeLeft) * 256) / p->lifeTotal : 256;

  // Grows over phases 0 to 11, holds full size to 39, then shrinks. With a life of 60 the first
  // update has phase 0 and scale 0, the second phase 5 and scale 0.42; with 30 ticks left it is
  // phase 128 and scale 0.59.
  float scale;
  if (phase < 12) {
    scale = static_cast<float>(phase * static_cast<double>(GrowSlope));
  } else if (phase < 40) {
    scale = 1.0f;
  } else {
    scale = static_cast<float>(1.0 - (phase - 40) * static_cast<double>(ShrinkSlope));
  }
  p->halfWidth = static_cast<float>(static_cast<double>(p->baseHalfWidth) * scale);
  p->halfHeight = static_cast<float>(static_cast<double>(p->baseHalfHeight) * scale);

  // Fades linearly with the phase: a base alpha of 0x80 stays 128 at phase 0 and is 64 at phase
  // 128. The colour bits pass through unchanged.
  const int32_t alpha = (static_cast<int32_t>(p->baseColour >> 24) * (256 - phase)) >> 8;
  p->colour = (static_cast<uint32_t>(alpha) & 0xFFu) << 24 | (p->baseColour & 0x00FFFFFFu);

  // The sprite frame comes from the life before this tick's count-down.
  const int32_t frame = (p->lifeLeft / 8) % 16;
  // The frame number splits into column and row of the 4 x 4 sheet. With 60 ticks left, 60 / 8 = 7
  // gives column 3, row 1, so u starts at 0.75 and v at 0.25. Frames run downwards, ending on 0
  // for the last 7 ticks.
  p->uv.minU = static_cast<float>((frame % 4) * 0.25);
  p->uv.minV = static_cast<float>((frame / 4) * 0.25);
  p->uv.maxU = static_cast<float>(static_cast<double>(p->uv.minU) + 0.25);
  p->uv.maxV = static_cast<float>(static_cast<double>(p->uv.minV) + 0.25);

  // The velocity is damped before the move, so the first step is already 0.97 of the starting
  // speed. After 60 ticks about 16% is left, and the whole path cannot exceed some 32 times the
  // starting velocity.
  p->velocity.x = static_cast<float>(static_cast<double>(p->velocity.x) * 0.97);
  p->velocity.y = static_cast<float>(static_cast<double>(p->velocity.y) * 0.97);
  p->velocity.z = static_cast<float>(static_cast<double>(p->velocity.z) * 0.97);
  p->position = Vec3Add(p->position, p->velocity);

  // A life of 60 lasts 60 running ticks, as the step from 1 to 0 clears the alive bit. A life of 0
  // steps to -1 instead and never expires. Unlinking is left to ParticleSystemTick.
  if (p->lifeLeft >= 0) {
    p->lifeLeft = static_cast<int16_t>(p->lifeLeft - 1);
    if (p->lifeLeft == 0) p->state &= static_cast<uint16_t>(~ParticleAlive);
  }
}

// Needs buckets that have been emptied first, as ParticleSystemDraw does, because it only pushes
// onto them.
void SortParticlesByDepth(CCamera* camera) {
  const float nearDepth = Particles.nearDepth;
  const float farDepth = Particles.farDepth;
  const float k = static_cast<float>(1.0 / (static_cast<double>(farDepth) - nearDepth));
  for (Particle* p = Particles.head; p; p = p->next) {
    Vec4 v;
    Vec3Transform(&v, &p->position, &camera->View);
    const float z = v.z;
    // Outside the open depth range (or not a number): not drawn this frame.
    if (!(z < farDepth && z > nearDepth)) continue;
    // Maps the near depth to 255 and the far depth to 0, with buckets about four times finer near
    // the viewer. For the range 1 to 100, z = 10.9 lands in bucket 208 and z = 50.5 in bucket 85.
    const double mapped = (2.0 / ((static_cast<double>(z) - nearDepth) * k + 1.0) - 1.0) * 255.0;
    int32_t b = mapped <= 0.0 ? 0 : mapped >= 255.0 ? 255 : static_cast<int32_t>(mapped);
    // Pushing at the front reverses the newest-first live list, so within one bucket older
    // particles are drawn first and newer ones over them.
    p->bucketNext = Particles.buckets[b];
    Particles.buckets[b] = p;
  }
}

namespace {

/// One lit vertex: position, a zero word, diffuse, specular, texture coordinates.
struct LitVertex {
  float x, y, z;
  uint32_t reserved;
  uint32_t diffuse, specular;
  float u, v;
};
// The vertices go to the device as raw memory described by FvfLitVertex, so size and field order
// must match that format.
static_assert(sizeof(LitVertex) == 32);

/// The device state of the particles: no depth writes, no stencil, no culling, no lighting,
/// the texture modulated by the vertex colour, alpha blending. Nothing is restored after.
void SetParticleStates(PlatformDevice* d, const CCamera& camera) {
  PlatformSetTransform(d, TransformProjection, &camera.Projection.m[0][0]);
  PlatformSetRenderState(d, RsZWriteEnable, 0);
  PlatformSetRenderState(d, RsStencilEnable, 0);
  PlatformSetRenderState(d, RsCullMode, CullNone);
  SetVertexColourStates(d);
  SetAlphaTexturedStates(d);
}

}  // namespace

void ParticleSystemDraw(CD3DContext* context, CCamera* camera) {
  // Buckets still point at the last draw's particles, some of which may have expired since.
  for (Particle*& bucket : Particles.buckets) bucket = nullptr;
  SortParticlesByDepth(camera);
  SetParticleStates(context->Device, *camera);
  // Far buckets first; each particle's view is a translation to its view-space position, so
  // that its square faces the screen.
  for (Particle* bucket : Particles.buckets) {
    for (Particle* p = bucket; p; p = p->bucketNext) {
      if (!p->draw) continue;
      Vec4 at;
      Vec3Transform(&at, &p->position, &camera->View);
      Mat4 view = Mat4Identity;
      view.m[3][0] = at.x;
      view.m[3][1] = at.y;
      view.m[3][2] = at.z;
      view.m[3][3] = at.w;
      context->SetTransforms(&view, nullptr);
      p->draw(p, context, Particles.texture);
    }
  }
}

// A missing group or an index outside it, such as the -1 of preset 1, binds no texture and leaves
// the vertex colour.
void ParticleDrawBillboard(Particle* p, CD3DContext* context, TextureGroup* group) {
  PlatformSurface* texture = nullptr;
  if (group && p->textureIndex >= 0 && p->textureIndex < group->Count)
    texture = group->Slots[p->textureIndex].Surface;
  PlatformSetTexture(context->Device, 0, texture);
  LitVertex corners[4];
  // Bit 0 of i picks right and bit 1 picks bottom, giving top left, top right, bottom left, bottom
  // right: the order a strip needs for two triangles. The top edge takes minV because v grows
  // downwards. The depth offset of -0.5 brings the square towards the viewer, though sorting uses
  // the centre.
  for (int i = 0; i < 4; ++i) {
    const bool right = (i & 1) != 0, bottom = (i & 2) != 0;
    corners[i] = LitVertex{right ? p->halfWidth : -p->halfWidth,
                           bottom ? -p->halfHeight : p->halfHeight,
                           p->depthOffset,
                           0,
                           p->colour,
                           0,
                           right ? p->uv.maxU : p->uv.minU,
                           bottom ? p->uv.maxV : p->uv.minV};
  }
  PlatformDrawPrimitive(context->Device, PrimitiveTriangleStrip, FvfLitVertex, corners, 4, 0);
}
