// Stand-in particle system: no particles, until the real one exists.
#include "scene/particles.h"

bool ParticleSystemInit(CD3DContext*) { return true; }
int32_t ParticleSystemRelease(CD3DContext*) { return 1; }
Particle* EmitParticle(const Vec3*, const Vec3*, uint16_t) { return nullptr; }
void ParticleSystemTick(int32_t) {}
void ParticleSystemDraw(CD3DContext*, CCamera*) {}
