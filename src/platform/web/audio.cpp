// Web backend: the sound device on Emscripten's OpenAL, which mixes with the page's Web Audio
// (the page resumes it on the player's first click, as browsers ask). Each buffer keeps its
// samples for locks and is an OpenAL source on an OpenAL buffer of them (a duplicate plays its
// original's); OpenAL's coordinates are right-handed, so z turns over. Where the browser gives
// no audio, the common silent device stands in: the buffers play into nothing in real time.
#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdlib>

#include "platform/common/audio_rules.h"
#include "platform/common/audio_silent.h"
#include "platform/openal_shared/al_source.h"
#include "platform/platform_audio.h"

struct AudioDevice {
  ALCdevice* device;  ///< none: the silent device
  ALCcontext* context;
  bool live;
};

struct AudioListener {
  bool live;
};

struct AudioBuffer3D {
  AudioBuffer* owner;
};

/// Samples shared by a buffer and its duplicates: our copy (for locks) and OpenAL's.
struct SampleBlock {
  ALuint alBuffer;
  uint8_t* bytes;
  uint32_t size;
  int32_t users;
  AudioFormat format;
};

struct AudioBuffer {
  bool live, primary;
  ALuint source;         ///< OpenAL
  SampleBlock* samples;  ///< OpenAL
  uint32_t offset;       ///< OpenAL: where the next start plays from, while stopped
  SilentBuffer silent;   ///< the silent device
  AudioBuffer3D controls;
};

namespace {

/// Buffers the device holds at once, the primary one included.
constexpr int BufferCapacity = 520;

AudioDevice Device = {};
AudioListener Listener = {};
AudioBuffer Buffers[BufferCapacity] = {};
SampleBlock Blocks[BufferCapacity] = {};

bool LiveDevice(const AudioDevice* device) { return device == &Device && Device.live; }
bool LiveStatic(const AudioBuffer* b) { return b && b->live && !b->primary; }
bool Audible() { return Device.context != nullptr; }

/// True when no OpenAL error is pending (and clears it).
bool AlOk() { return alGetError() == AL_NO_ERROR; }

AudioBuffer* NewBuffer() {
  for (AudioBuffer& b : Buffers) {
    if (b.live) continue;
    b = AudioBuffer{};
    b.live = true;
    b.controls.owner = &b;
    return &b;
  }
  return nullptr;
}

/// Gives OpenAL the block's samples (whole frames); its sources are stopped and detached for
/// the moment of the upload.
bool Upload(SampleBlock* block) {
  for (AudioBuffer& b : Buffers)
    if (b.live && b.source && b.samples == block) {
      alSourceStop(b.source);
      alSourcei(b.source, AL_BUFFER, 0);
    }
  static const uint8_t silence[4] = {};
  const uint32_t frame = AudioFrameBytes(block->format);
  const uint32_t size = block->size - block->size % frame;
  alBufferData(block->alBuffer, alshared::FormatOf(block->format),
               size > 0 ? static_cast<const void*>(block->bytes) : silence,
               static_cast<ALsizei>(size > 0 ? size : frame),
               static_cast<ALsizei>(block->format.samplesPerSecond));
  const bool ok = AlOk();
  for (AudioBuffer& b : Buffers)
    if (b.live && b.source && b.samples == block)
      alSourcei(b.source, AL_BUFFER, static_cast<ALint>(block->alBuffer));
  return AlOk() && ok;
}

/// A new source on the buffer's samples; false on failure.
bool AddSource(AudioBuffer* b) {
  alGetError();
  alGenSources(1, &b->source);
  if (!AlOk()) {
    b->source = 0;
    return false;
  }
  alSourcei(b->source, AL_BUFFER, static_cast<ALint>(b->samples->alBuffer));
  alSourcei(b->source, AL_LOOPING, AL_FALSE);
  return AlOk();
}

void ReleaseSamples(SampleBlock* block) {
  if (!block || --block->users > 0) return;
  alDeleteBuffers(1, &block->alBuffer);
  alGetError();
  std::free(block->bytes);
  *block = SampleBlock{};
}

void Release(AudioBuffer* b) {
  if (b->primary) {
    *b = AudioBuffer{};  // the mix itself goes with the device
    return;
  }
  if (b->source) {
    alSourceStop(b->source);
    alDeleteSources(1, &b->source);
    alGetError();
  }
  ReleaseSamples(b->samples);
  SilentRelease(&b->silent);
  *b = AudioBuffer{};
}

}  // namespace

AudioDevice* PlatformAudioOpen() {
  if (Device.live) return nullptr;  // one device at a time
  Device = AudioDevice{};
  Device.device = alcOpenDevice(nullptr);
  if (Device.device) {
    Device.context = alcCreateContext(Device.device, nullptr);
    if (!Device.context || !alcMakeContextCurrent(Device.context)) {
      if (Device.context) alcDestroyContext(Device.context);
      alcCloseDevice(Device.device);
      Device = AudioDevice{};
    }
  }
  Device.live = true;
  return &Device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) { return LiveDevice(device); }

void PlatformAudioClose(AudioDevice* device) {
  if (!LiveDevice(device)) return;
  for (AudioBuffer& b : Buffers)
    if (b.live) Release(&b);
  Listener.live = false;
  if (Device.context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Device.context);
    alcCloseDevice(Device.device);
  }
  Device = AudioDevice{};
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow*, AudioCooperation) {
  return LiveDevice(device);  // the page's audio is not tied to its canvas
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  if (!LiveDevice(device)) return false;
  *speakers = AudioSpeakersStereo;  // what Web Audio mixes positional sound for
  return true;
}

bool PlatformAudioSystemSpeakerConfig(AudioDevice* device, uint32_t* configuration) {
  return PlatformAudioGetSpeakerConfig(device, configuration);  // Web Audio names no other
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t) {
  return LiveDevice(device);  // the output's layout is the browser's to choose
}

AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  if (!LiveDevice(device)) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (b) b->primary = true;
  return b;
}

AudioListener* PlatformAudioGetListener(AudioBuffer* primary) {
  if (!primary || !primary->live || !primary->primary) return nullptr;
  Listener.live = true;
  return &Listener;
}

bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format) {
  // Web Audio mixes at its own rate; every playable format is taken.
  return primary && primary->live && primary->primary && AudioFormatPlayable(*format);
}

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  if (!LiveDevice(device) || !AudioFormatPlayable(*format) || bytes == 0) return nullptr;
  if (!Audible()) {
    AudioBuffer* b = NewBuffer();
    if (b && !SilentCreate(&b->silent, *format, bytes)) *b = AudioBuffer{};
    return b && b->live ? b : nullptr;
  }
  SampleBlock* block = nullptr;
  for (SampleBlock& k : Blocks)
    if (k.users == 0) {
      block = &k;
      break;
    }
  AudioBuffer* b = block ? NewBuffer() : nullptr;
  if (!b) return nullptr;
  *block = SampleBlock{};
  block->bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
  alGetError();
  if (block->bytes) alGenBuffers(1, &block->alBuffer);
  if (!block->bytes || !AlOk()) {
    std::free(block->bytes);
    *block = SampleBlock{};
    *b = AudioBuffer{};
    return nullptr;
  }
  block->size = bytes;
  block->users = 1;
  block->format = *format;
  b->samples = block;
  if (!Upload(block) || !AddSource(b)) {
    Release(b);
    return nullptr;
  }
  return b;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (!LiveDevice(device) || !LiveStatic(original)) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (!b) return nullptr;
  if (!Audible()) {
    SilentDuplicate(&b->silent, original->silent);
    return b;
  }
  b->samples = original->samples;
  ++b->samples->users;
  if (!AddSource(b)) {
    Release(b);
    return nullptr;
  }
  alshared::CopySettings(original->source, b->source);
  return b;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  return LiveStatic(buffer) ? &buffer->controls : nullptr;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!LiveStatic(buffer)) return false;
  *bytes = Audible() ? buffer->samples->bytes : SilentBytes(buffer->silent);
  *size = Audible() ? buffer->samples->size : SilentSize(buffer->silent);
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) return bytes == SilentBytes(buffer->silent) && size <= SilentSize(buffer->silent);
  if (bytes != buffer->samples->bytes || size > buffer->samples->size) return false;
  return Upload(buffer->samples);
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) {
    SilentPlay(&buffer->silent);
    return true;
  }
  return alshared::Play(buffer->source, &buffer->offset);
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) {
    SilentStop(&buffer->silent);
    return true;
  }
  return alshared::Stop(buffer->source, &buffer->offset, buffer->samples->format);
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) {
    if (offset >= SilentSize(buffer->silent)) return false;
    SilentSetPosition(&buffer->silent, offset);
    return true;
  }
  if (offset >= buffer->samples->size) return false;
  return alshared::Seek(buffer->source, offset, &buffer->offset, buffer->samples->format);
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) {
    *status = SilentPlaying(&buffer->silent) ? AudioStatusPlaying : 0u;
    return true;
  }
  alGetError();
  const bool playing = alshared::Playing(buffer->source);
  if (!AlOk()) return false;
  *status = playing ? AudioStatusPlaying : 0u;  // OpenAL never loses samples
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t volume) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) return true;
  return alshared::SetVolume(buffer->source, volume);
}

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!LiveStatic(buffer)) return false;
  if (!Audible()) {
    SilentSetFrequency(&buffer->silent,
                       AudioPlayingFrequency(frequency, buffer->silent.format.samplesPerSecond));
    return true;
  }
  return alshared::SetFrequency(buffer->source, frequency,
                                buffer->samples->format.samplesPerSecond);
}

bool PlatformAudioSetPosition(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !LiveStatic(controls->owner)) return false;
  if (!Audible()) return true;
  return alshared::SetVector(controls->owner->source, AL_POSITION, x, y, z);
}

bool PlatformAudioSetVelocity(AudioBuffer3D* controls, float x, float y, float z) {
  if (!controls || !LiveStatic(controls->owner)) return false;
  if (!Audible()) return true;
  return alshared::SetVector(controls->owner->source, AL_VELOCITY, x, y, z);
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float x, float y, float z) {
  if (listener != &Listener || !Listener.live) return false;
  if (!Audible()) return true;
  return alshared::SetListenerPosition(x, y, z);
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float frontX, float frontY,
                                         float frontZ, float topX, float topY, float topZ) {
  if (listener != &Listener || !Listener.live) return false;
  if (!Audible()) return true;
  return alshared::SetListenerOrientation(frontX, frontY, frontZ, topX, topY, topZ);
}

void PlatformAudioRelease3D(AudioBuffer3D*) {}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (listener == &Listener) Listener.live = false;
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer || !buffer->live) return;
  Release(buffer);
}
