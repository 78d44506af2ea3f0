// The four long-lived objects: defined together in statics.cpp, so that they are made in the
// order context, sound, game, camera before the program runs and destroyed in the reverse
// order after it ends. Each is reached through its accessor here; none registers itself.
#pragma once

class CD3DContext;
class CSoundSystem;
class CGame;
class CCamera;

/// The static graphics context.
CD3DContext* GetD3DContext();

/// The static sound system.
CSoundSystem* GetSoundSystem();

/// The static game object.
CGame* GetGame();

/// The static camera.
CCamera* GetCamera();
