// Win32 backend, for now: a sound device that never opens a real one. Until the DirectSound
// module takes its place, the game runs silently on it, as it does elsewhere without a sound
// card, and says so once. Buffers keep their samples and settings and "play" in real time
// (their status and position follow the performance counter), so the sound system's voices
// come and go as they would with sound.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/common/audio_rules.h"
#include "platform/platform_audio.h"
#include "platform/platform_clock.h"
#include "platform/win32/win32_internal.h"

struct AudioDevice {
  bool open;
};

struct AudioListener {
  bool live;
};

struct AudioBuffer3D {
  bool live;
};

/// Sample memory, shared by a buffer and its duplicates.
struct SampleBlock {
  uint8_t* bytes;
  uint32_t size;
  int32_t users;
};

struct AudioBuffer {
  bool live;
  bool primary;
  bool playing;
  SampleBlock* samples;
  AudioFormat format;
  uint32_t frequency;  ///< 0: the samples' own
  uint32_t offset;     ///< position while stopped, or where the play started
  int64_t started;     ///< counter value at the start of the play
  AudioBuffer3D controls;
  AudioListener listener;
};

namespace {

constexpr int BufferCapacity = 1024;

AudioDevice Device = {};
AudioBuffer Buffers[BufferCapacity];
bool SaidSilent = false;

bool Live(const AudioBuffer* b) { return b && b->live; }

int64_t Now() {
  int64_t now = 0;
  PlatformQueryCounter(&now);
  return now;
}

/// The byte position a playing buffer has reached (past its end when it is done).
double PlayedTo(const AudioBuffer* b) {
  int64_t frequency = 0;
  if (!PlatformQueryFrequency(&frequency)) return b->offset;
  double seconds = static_cast<double>(Now() - b->started) / static_cast<double>(frequency);
  double rate = AudioPlayingFrequency(b->frequency, b->format.samplesPerSecond);
  return b->offset + seconds * rate * AudioFrameBytes(b->format);
}

/// A playing buffer stops at the end of its samples, back at the start.
void Advance(AudioBuffer* b) {
  if (!b->playing || !b->samples || PlayedTo(b) < b->samples->size) return;
  b->playing = false;
  b->offset = 0;
}

void DropSamples(AudioBuffer* b) {
  if (b->samples && --b->samples->users == 0) {
    std::free(b->samples->bytes);
    delete b->samples;
  }
  b->samples = nullptr;
}

AudioBuffer* NewBuffer() {
  for (AudioBuffer& b : Buffers)
    if (!b.live) {
      b = AudioBuffer{};
      b.live = true;
      return &b;
    }
  return nullptr;
}

}  // namespace

AudioDevice* PlatformAudioOpen() {
  if (Device.open) return nullptr;  // one device at a time
  Device.open = true;
  if (!SaidSilent) {
    const char* line = "kulo01: no audio device, running without sound\n";
    OutputDebugStringA(line);
    std::fputs(line, stderr);
    SaidSilent = true;
  }
  return &Device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) { return device == &Device && Device.open; }

void PlatformAudioClose(AudioDevice* device) {
  if (device != &Device || !Device.open) return;
  for (AudioBuffer& b : Buffers) PlatformAudioReleaseBuffer(&b);
  Device.open = false;
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow*, AudioCooperation) {
  return PlatformAudioBeginUpdate(device);
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  if (!PlatformAudioBeginUpdate(device) || !speakers) return false;
  *speakers = AudioSpeakersStereo;
  return true;
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t) {
  return PlatformAudioBeginUpdate(device);
}

AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  if (!PlatformAudioBeginUpdate(device)) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (b) b->primary = true;
  return b;
}

AudioListener* PlatformAudioGetListener(AudioBuffer* primary) {
  if (!Live(primary) || !primary->primary) return nullptr;
  primary->listener.live = true;
  return &primary->listener;
}

bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format) {
  return Live(primary) && primary->primary && format && AudioFormatPlayable(*format);
}

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  if (!PlatformAudioBeginUpdate(device) || !format || !AudioFormatPlayable(*format) || bytes == 0)
    return nullptr;
  uint8_t* memory = static_cast<uint8_t*>(std::calloc(bytes, 1));
  AudioBuffer* b = memory ? NewBuffer() : nullptr;
  if (!b) {
    std::free(memory);
    return nullptr;
  }
  b->samples = new SampleBlock{memory, bytes, 1};
  b->format = *format;
  return b;
}

AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  if (!PlatformAudioBeginUpdate(device) || !Live(original) || original->primary) return nullptr;
  AudioBuffer* b = NewBuffer();
  if (!b) return nullptr;
  b->samples = original->samples;
  ++b->samples->users;
  b->format = original->format;
  b->frequency = original->frequency;
  return b;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  if (!Live(buffer) || buffer->primary) return nullptr;
  buffer->controls.live = true;
  return &buffer->controls;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  if (!Live(buffer) || !buffer->samples || !bytes || !size) return false;
  *bytes = buffer->samples->bytes;
  *size = buffer->samples->size;
  return true;
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void*, uint32_t) {
  return Live(buffer) && buffer->samples;
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  if (!Live(buffer) || !buffer->samples) return false;
  Advance(buffer);
  if (!buffer->playing) {
    buffer->playing = true;
    buffer->started = Now();
  }
  return true;
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  if (!Live(buffer)) return false;
  Advance(buffer);
  if (buffer->playing) {
    buffer->offset = AudioFrameStart(static_cast<uint32_t>(PlayedTo(buffer)), buffer->format);
    buffer->playing = false;
  }
  return true;
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  if (!Live(buffer) || !buffer->samples || offset >= buffer->samples->size) return false;
  buffer->offset = AudioFrameStart(offset, buffer->format);
  if (buffer->playing) buffer->started = Now();
  return true;
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  if (!Live(buffer) || !status) return false;
  Advance(buffer);
  *status = buffer->playing ? AudioStatusPlaying : 0u;
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t) { return Live(buffer); }

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  if (!Live(buffer) || buffer->primary) return false;
  Advance(buffer);
  bool playing = buffer->playing;
  PlatformAudioStop(buffer);  // the new rate counts from here
  buffer->frequency = frequency;
  if (playing) PlatformAudioPlay(buffer);
  return true;
}

bool PlatformAudioSetPosition(AudioBuffer3D* buffer, float, float, float) {
  return buffer && buffer->live;
}

bool PlatformAudioSetVelocity(AudioBuffer3D* buffer, float, float, float) {
  return buffer && buffer->live;
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float, float, float) {
  return listener && listener->live;
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float, float, float, float, float,
                                         float) {
  return listener && listener->live;
}

void PlatformAudioRelease3D(AudioBuffer3D* buffer) {
  if (buffer) buffer->live = false;
}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (listener) listener->live = false;
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!Live(buffer)) return;
  DropSamples(buffer);
  *buffer = AudioBuffer{};
}
