// Web backend: the sound device, for now the silent one (common/audio_silent.h): its buffers
// keep their samples and play into nothing in real time, so that the game's sounds start, last
// their length and end. The page makes no sound yet.
#include "platform/common/audio_rules.h"
#include "platform/common/audio_silent.h"
#include "platform/platform_audio.h"

struct AudioDevice {
  bool live;
};
struct AudioBuffer3D {
  AudioBuffer* owner;
};
struct AudioListener {
  bool live;
};

struct AudioBuffer {
  bool live, primary;
  SilentBuffer silent;  ///< a static buffer's samples and play
  AudioBuffer3D controls;
};

namespace {

constexpr int BufferCapacity = 512;
AudioDevice Device = {};
AudioListener Listener = {};
AudioBuffer Buffers[BufferCapacity] = {};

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

bool LiveStatic(const AudioBuffer* b) { return b && b->live && !b->primary; }

void Release(AudioBuffer* b) {
  if (!b->primary) SilentRelease(&b->silent);
  *b = AudioBuffer{};
}

}  // namespace

AudioDevice* PlatformAudioOpen() {
  if (Device.live) return nullptr;
  Device.live = true;
  return &Device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) { return device == &Device && Device.live; }

void PlatformAudioClose(AudioDevice* device) {
  if (device != &Device || !Device.live) return;
  for (AudioBuffer& b : Buffers)
    if (b.live) Release(&b);
  Listener.live = false;
  Device.live = false;
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow*, AudioCooperation) {
  return device == &Device && Device.live;
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  if (device != &Device || !Device.live) return false;
  *speakers = AudioSpeakersStereo;
  return true;
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t) {
  return device == &Device && Device.live;
}

AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  if (device != &Device || !Device.live) return nullptr;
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
  return primary && primary->live && primary->primary && AudioFormatPlayable(*format);
}

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  if (device != &Device || !Device.live || !AudioFormatPlayable(*format) || bytes == 0)
    return nullptr;
  AudioBuffer* b = NewBuffer();
  if (!b) return nullptr;
  if (!SilentCreate(&b->silent, *format, bytes)) {
    *b = AudioBuffer{};
    return nullptr;
  }
  return b;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (device != &Device || !Device.live || !LiveStatic(original)) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (!b) return nullptr;
  SilentDuplicate(&b->silent, original->silent);
  return b;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  return LiveStatic(buffer) ? &buffer->controls : nullptr;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!LiveStatic(buffer)) return false;
  *bytes = SilentBytes(buffer->silent);
  *size = SilentSize(buffer->silent);
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  return LiveStatic(buffer) && bytes == SilentBytes(buffer->silent) &&
         size <= SilentSize(buffer->silent);
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  SilentPlay(&buffer->silent);
  return true;
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return false;
  SilentStop(&buffer->silent);
  return true;
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  if (!LiveStatic(buffer) || offset >= SilentSize(buffer->silent)) return false;
  SilentSetPosition(&buffer->silent, offset);
  return true;
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!LiveStatic(buffer)) return false;
  *status = SilentPlaying(&buffer->silent) ? AudioStatusPlaying : 0u;
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t) { return LiveStatic(buffer); }

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!LiveStatic(buffer)) return false;
  SilentSetFrequency(&buffer->silent,
                     AudioPlayingFrequency(frequency, buffer->silent.format.samplesPerSecond));
  return true;
}

bool PlatformAudioSetPosition(AudioBuffer3D* controls, float, float, float) {
  return controls && LiveStatic(controls->owner);
}

bool PlatformAudioSetVelocity(AudioBuffer3D* controls, float, float, float) {
  return controls && LiveStatic(controls->owner);
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float, float, float) {
  return listener == &Listener && Listener.live;
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float, float, float, float, float,
                                         float) {
  return listener == &Listener && Listener.live;
}

void PlatformAudioRelease3D(AudioBuffer3D*) {}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (listener == &Listener) Listener.live = false;
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!buffer || !buffer->live) return;
  Release(buffer);
}
