// What the SDL backend's and the web backend's sound devices share of driving OpenAL: a
// buffer's format, and the calls on one source or on the listener of the current context
// that the game's sound calls come to. Our coordinates are left-handed, OpenAL's right-handed:
// z turns over. Each call clears OpenAL's error first and says whether it still has none.
// (Opening the device, a loopback one included, stays with each backend.)
#pragma once
#include <AL/al.h>

#include <cstdint>

#include "platform/platform_audio.h"

namespace alshared {

/// OpenAL's format of samples in format (8 or 16 bits, mono or stereo).
ALenum FormatOf(const AudioFormat& format);

/// True when source is playing.
bool Playing(ALuint source);

/// Plays source from *offset (bytes; where a stop or a seek while stopped left it), then
/// clears *offset. Playing already, nothing changes.
bool Play(ALuint source, uint32_t* offset);

/// Stops source, keeping in *offset the start of the frame it had reached (of format) when it
/// was playing.
bool Stop(ALuint source, uint32_t* offset, const AudioFormat& format);

/// Moves source to the start of the frame at byte at (of format): at once while it plays, else
/// through *offset at the next play.
bool Seek(ALuint source, uint32_t at, uint32_t* offset, const AudioFormat& format);

/// The source's volume in hundredths of a decibel (clamped to the game's range; the lowest is
/// silence).
bool SetVolume(ALuint source, int32_t volume);

/// Plays source at frequency (as the game asks it: 0 for the samples' own) of samples recorded
/// at own samples a second.
bool SetFrequency(ALuint source, uint32_t frequency, uint32_t own);

/// The source's AL_POSITION or AL_VELOCITY (name) in our coordinates.
bool SetVector(ALuint source, ALenum name, float x, float y, float z);

/// Gives to the gain, pitch, position and velocity of from; errors are cleared.
void CopySettings(ALuint from, ALuint to);

/// The listener's position in our coordinates.
bool SetListenerPosition(float x, float y, float z);

/// The listener's front and top directions in our coordinates.
bool SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                            float topZ);

}  // namespace alshared
