// Web backend: a silent sound device (for now the page plays no sound). It takes every call
// the sound system makes and keeps what it needs to answer: the samples of each buffer (for
// locks) and whether it plays; a buffer stops playing at once, as if its sound were over.
#include <cstdlib>
#include <cstring>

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

/// The samples buffers share (a duplicate plays its original's).
struct SampleBlock {
  uint8_t* bytes;
  uint32_t size;
  int32_t users;
};

struct AudioBuffer {
  bool live, primary;
  SampleBlock* samples;
  AudioBuffer3D controls;
};

namespace {

constexpr int BufferCapacity = 512;
AudioDevice Device = {};
AudioListener Listener = {};
AudioBuffer Buffers[BufferCapacity] = {};
SampleBlock Blocks[BufferCapacity] = {};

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

bool LiveStatic(const AudioBuffer* b) { return b && b->live && !b->primary && b->samples; }

void Release(AudioBuffer* b) {
  if (b->samples && --b->samples->users == 0) {
    std::free(b->samples->bytes);
    *b->samples = SampleBlock{};
  }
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
  SampleBlock* block = nullptr;
  for (SampleBlock& k : Blocks)
    if (k.users == 0) {
      block = &k;
      break;
    }
  AudioBuffer* b = block ? NewBuffer() : nullptr;
  if (!b) return nullptr;
  block->bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
  if (!block->bytes) {
    *b = AudioBuffer{};
    return nullptr;
  }
  block->size = bytes;
  block->users = 1;
  b->samples = block;
  return b;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (device != &Device || !Device.live || !LiveStatic(original)) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (!b) return nullptr;
  b->samples = original->samples;
  ++b->samples->users;
  return b;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  return LiveStatic(buffer) ? &buffer->controls : nullptr;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!LiveStatic(buffer)) return false;
  *bytes = buffer->samples->bytes;
  *size = buffer->samples->size;
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  return LiveStatic(buffer) && bytes == buffer->samples->bytes && size <= buffer->samples->size;
}

bool PlatformAudioPlay(AudioBuffer* buffer) { return LiveStatic(buffer); }
bool PlatformAudioStop(AudioBuffer* buffer) { return LiveStatic(buffer); }

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  return LiveStatic(buffer) && offset < buffer->samples->size;
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!LiveStatic(buffer)) return false;
  *status = 0;
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t) { return LiveStatic(buffer); }
bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t) { return LiveStatic(buffer); }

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
