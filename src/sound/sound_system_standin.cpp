// Stand-in sound system: accepts everything and plays nothing, until the real one exists.
#include "sound/sound_system.h"

namespace {
CSoundSystem* Current = nullptr;
}

CSoundSystem::CSoundSystem() { Current = this; }
CSoundSystem::~CSoundSystem() {
  Shutdown();
  // With A constructed before B, destroying A leaves Current at B; an unconditional reset would
  // lose the live instance.
  if (Current == this) Current = nullptr;
}
bool CSoundSystem::Init(PlatformWindow*) { return true; }
void CSoundSystem::Shutdown() {}
// Zero voices made still counts as success, since failure is -1.
int32_t CSoundSystem::LoadBank(Extent, uint16_t) { return 0; }
int32_t CSoundSystem::ReleaseBank(int32_t) { return 1; }
Voice* CSoundSystem::Play(uint16_t, uint16_t) { return nullptr; }
Voice* CSoundSystem::PlayAt(uint16_t, uint16_t, const Vec3*, const Vec3*, float, float) {
  return nullptr;
}
void CSoundSystem::Update() {}
int32_t CSoundSystem::SetListenerFromView(const Mat4*) { return 1; }
// Null until an instance is constructed, and again once the latest one is destroyed.
CSoundSystem* GetSoundSystem() { return Current; }
