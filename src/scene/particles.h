// Impact particles: up to 32 camera-facing animated sprites, advanced once per tick.
#pragma once
#include <cstdint>

#include "math/types.h"

class CD3DContext;
class CCamera;
struct Particle;

/// Creates the particle texture; false when it cannot be made.
bool ParticleSystemInit(CD3DContext* context);
/// Releases the texture's surfaces; 1.
int32_t ParticleSystemRelease(CD3DContext* context);
/// Starts a particle of a preset at position (velocity none: at rest); none when all 32 live.
Particle* EmitParticle(const Vec3* position, const Vec3* velocity, uint16_t preset);
/// Advances every live particle (running 0: nothing changes) and frees the expired ones.
void ParticleSystemTick(int32_t running);
/// Draws the live particles back to front.
void ParticleSystemDraw(CD3DContext* context, CCamera* camera);
