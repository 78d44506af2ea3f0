// The OpenAL calls the SDL and the web sound devices share.
#include "platform/openal_shared/al_source.h"

#include <cmath>

#include "platform/common/audio_rules.h"

namespace alshared {

namespace {
// alGetError also clears the error it returns. The functions below call it once beforehand so that
// an older error is not blamed on them.
bool AlOk() { return alGetError() == AL_NO_ERROR; }
}  // namespace

ALenum FormatOf(const AudioFormat& f) {
  if (f.channels == 1) return f.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return f.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

bool Playing(ALuint source) {
  // Stays stopped if the query fails, so an invalid source counts as not playing.
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

bool Play(ALuint source, uint32_t* offset) {
  alGetError();
  if (Playing(source)) return true;
  alSourcePlay(source);
  // Applied after the start, so it moves the position of the sound now playing.
  if (*offset > 0) alSourcei(source, AL_BYTE_OFFSET, static_cast<ALint>(*offset));
  *offset = 0;
  return AlOk();
}

bool Stop(ALuint source, uint32_t* offset, const AudioFormat& format) {
  alGetError();
  if (Playing(source)) {
    ALint at = 0;
    // Must come before alSourceStop, since a stopped source reports offset 0. A source that was
    // not playing leaves *offset alone.
    alGetSourcei(source, AL_BYTE_OFFSET, &at);
    *offset = at > 0 ? AudioFrameStart(static_cast<uint32_t>(at), format) : 0;
    alSourceStop(source);
  }
  return AlOk();
}

bool Seek(ALuint source, uint32_t at, uint32_t* offset, const AudioFormat& format) {
  at = AudioFrameStart(at, format);
  alGetError();
  if (Playing(source))
    alSourcei(source, AL_BYTE_OFFSET, static_cast<ALint>(at));
  else
    *offset = at;
  return AlOk();
}

bool SetVolume(ALuint source, int32_t volume) {
  volume = AudioClampVolume(volume);
  // The volume is in hundredths of a decibel: 0 gives gain 1, -2000 (20 dB down) gives 0.1. The
  // lowest volume is set to exactly 0, as the formula alone never reaches silence.
  const float gain =
      volume <= AudioVolumeMin ? 0.0f : static_cast<float>(std::pow(10.0, volume / 2000.0));
  alGetError();
  alSourcef(source, AL_GAIN, gain);
  return AlOk();
}

bool SetFrequency(ALuint source, uint32_t frequency, uint32_t own) {
  frequency = AudioPlayingFrequency(frequency, own);
  alGetError();
  // Pitch is a ratio to the recorded rate: 44100 over 22050 gives 2. own must not be 0.
  alSourcef(source, AL_PITCH, static_cast<float>(static_cast<double>(frequency) / own));
  return AlOk();
}

bool SetVector(ALuint source, ALenum name, float x, float y, float z) {
  alGetError();
  alSource3f(source, name, x, y, -z);
  return AlOk();
}

// Both sides are in OpenAL's coordinates, so z is copied without turning it over.
void CopySettings(ALuint from, ALuint to) {
  ALfloat gain = 1, pitch = 1, p[3] = {}, v[3] = {};
  alGetSourcef(from, AL_GAIN, &gain);
  alGetSourcef(from, AL_PITCH, &pitch);
  alGetSourcefv(from, AL_POSITION, p);
  alGetSourcefv(from, AL_VELOCITY, v);
  alSourcef(to, AL_GAIN, gain);
  alSourcef(to, AL_PITCH, pitch);
  alSourcefv(to, AL_POSITION, p);
  alSourcefv(to, AL_VELOCITY, v);
  alGetError();
}

bool SetListenerPosition(float x, float y, float z) {
  alGetError();
  alListener3f(AL_POSITION, x, y, -z);
  return AlOk();
}

bool SetListenerOrientation(float frontX, float frontY, float frontZ, float topX, float topY,
                            float topZ) {
  // Both directions turn z over: a front of (0, 0, 1) becomes (0, 0, -1).
  const ALfloat orientation[6] = {frontX, frontY, -frontZ, topX, topY, -topZ};
  alGetError();
  alListenerfv(AL_ORIENTATION, orientation);
  return AlOk();
}

}  // namespace alshared
