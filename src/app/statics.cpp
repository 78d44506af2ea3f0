// The four long-lived objects, defined together so that they are constructed in this order
// and destroyed in the reverse one: graphics context, sound system, game, camera.
#include "app/statics.h"

#include "app/game.h"
#include "camera/camera.h"
#include "graphics/d3d_context.h"
#include "sound/sound_system.h"

namespace {
CD3DContext D3DContext;
CSoundSystem SoundSystem;
CGame Game;
CCamera Camera;
}  // namespace

CD3DContext* GetD3DContext() { return &D3DContext; }
CSoundSystem* GetSoundSystem() { return &SoundSystem; }
CGame* GetGame() { return &Game; }
CCamera* GetCamera() { return &Camera; }
