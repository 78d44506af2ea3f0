// Impact particles: up to 32 camera-facing animated sprites that move, slow down, grow in,
// shrink away, fade and step through a 4 x 4 sprite sheet, advanced once per tick and drawn
// back to front through 256 depth buckets.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "overlay/font2d.h"

class CD3DContext;
class CCamera;
struct TextureGroup;

/// Capacity of the particle pool.
inline constexpr int ParticleCapacity = 32;
/// Number of depth buckets a draw sorts into.
inline constexpr int ParticleBucketCount = 256;
/// Number of presets.
inline constexpr int ParticlePresetCount = 2;

/// Particle state bit: the record is alive (in the live list).
inline constexpr uint16_t ParticleAlive = 0x1;

struct Particle;

/// A particle's per-tick update (running 0: paused).
using ParticleUpdateFn = void (*)(Particle* particle, int32_t running);
/// A particle's drawing, with the particle texture group (none: untextured).
using ParticleDrawFn = void (*)(Particle* particle, CD3DContext* context, TextureGroup* group);

/// What a particle starts as.
struct ParticlePreset {
  float halfWidth, halfHeight;  ///< half extents of the square, in view-space units
  int32_t textureIndex;         ///< image of the particle group; outside it: untextured
  UvRect uv;                    ///< texture rectangle until the first update
  uint32_t colour;              ///< 0xAARRGGBB base colour and alpha
  float depthOffset;            ///< view-space z of the square's corners, from the particle
  int16_t life;                 ///< lifetime in ticks
  ParticleUpdateFn update;      ///< ParticleUpdate
  ParticleDrawFn draw;          ///< ParticleDrawBillboard
};

/// One particle.
struct Particle {
  Vec3 position;                        ///< world position
  Vec3 velocity;                        ///< world units per tick
  float halfWidth, halfHeight;          ///< current half extents
  float baseHalfWidth, baseHalfHeight;  ///< the preset's half extents
  uint16_t state;                       ///< ParticleAlive; clear: the record is free
  uint16_t preset;                      ///< the preset index
  int16_t lifeLeft;                     ///< ticks left; a negative value never counts down
  int16_t lifeTotal;                    ///< the preset's life
  int32_t textureIndex;                 ///< from the preset
  UvRect uv;                            ///< current texture rectangle
  uint32_t colour;                      ///< current colour, 0xAARRGGBB
  uint32_t baseColour;                  ///< the preset's colour
  float depthOffset;                    ///< from the preset
  ParticleUpdateFn update;              ///< from the preset; may be none
  ParticleDrawFn draw;                  ///< from the preset; may be none
  Particle* bucketNext;                 ///< next in the same depth bucket, during a draw only
  Particle* next;                       ///< next in the live list
};

/// The particle system's static state.
struct ParticleSystem {
  float nearDepth;                         ///< view depth at and before which none is drawn
  Particle* head;                          ///< the live list, newest first
  Particle pool[ParticleCapacity];         ///< the records
  Particle* buckets[ParticleBucketCount];  ///< depth buckets, rebuilt at every draw
  TextureGroup* texture;                   ///< the particle texture, or none
  float farDepth;                          ///< view depth at and beyond which none is drawn
};

/// The presets: 0 the impact sprite (the one the physics emits), 1 a plain white square.
extern const ParticlePreset ParticlePresets[ParticlePresetCount];

/// The game's particles.
extern ParticleSystem Particles;

/// Empties the live list, sets the depth range and creates the particle texture from
/// resource 7; false when the texture cannot be made.
bool ParticleSystemInit(CD3DContext* context);
/// Releases the texture's surfaces (the live list stays); 1. Harmless when repeated.
int32_t ParticleSystemRelease(CD3DContext* context);
/// Frees every particle: none is alive after.
void ParticleSystemClear();
/// Starts a particle of a preset at position (velocity none: at rest); none when all 32 are
/// alive or the preset does not exist.
Particle* EmitParticle(const Vec3* position, const Vec3* velocity, uint16_t preset);
/// Advances every live particle (running 0: nothing changes) and frees the expired ones.
void ParticleSystemTick(int32_t running);
/// The preset update: size, colour, sprite frame, motion and life of one tick.
void ParticleUpdate(Particle* particle, int32_t running);
/// Puts the live particles between the near and far depth into the depth buckets.
void SortParticlesByDepth(CCamera* camera);
/// Draws the live particles back to front.
void ParticleSystemDraw(CD3DContext* context, CCamera* camera);
/// The preset drawing: a camera-facing square of the particle's size, colour and frame.
void ParticleDrawBillboard(Particle* particle, CD3DContext* context, TextureGroup* group);
