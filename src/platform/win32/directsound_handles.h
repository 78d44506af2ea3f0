// Win32 backend: the DirectSound interfaces behind the sound layer's handles, for the
// backend's own tests to read back what DirectSound was told. Each is none on the silent
// device (where DirectSound opened no device) and for a handle that is not live.
#pragma once
#include "platform/win32/audio_words.h"

/// The open DirectSound device.
IDirectSound* DirectSoundOf(AudioDevice* device);

/// A buffer's DirectSound buffer (the primary buffer or a static one).
IDirectSoundBuffer* DirectSoundBufferOf(AudioBuffer* buffer);

/// A static buffer's DirectSound 3D controls.
IDirectSound3DBuffer* DirectSound3DOf(AudioBuffer3D* controls);

/// The DirectSound 3D listener.
IDirectSound3DListener* DirectSoundListenerOf(AudioListener* listener);
