// The four long-lived objects, defined together so that they are constructed in this order
// and destroyed in the reverse one: graphics context, sound system, game, camera.
#include "app/camera.h"
#include "app/game.h"
#include "app/main_loop.h"
#include "graphics/d3d_context.h"
#include "sound/sound_system.h"

namespace {
CD3DContext D3DContext;
CSoundSystem SoundSystem;
CGame Game;
CCamera Camera;
}  // namespace

CD3DContext* GetD3DContext() { return &D3DContext; }
CGame* GetGame() { return &Game; }
