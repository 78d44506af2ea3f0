// Controls of the headless sound device: a deterministic device that mixes nothing, keeps time
// in ticks, records the calls made to it and fails where a test tells it to. Only tests and
// the headless runner include this.
//
// Time: the device's clock advances by one tick (1/60 s) at each PlatformAudioBeginUpdate,
// which the sound system calls once at the start of every update. A buffer started at tick
// T with B bytes left to play at A bytes per second reports playing while (t - T) x A < B x 60,
// so it plays for ceil(60 B / A) updates, counting the one that started it.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"

/// Capacity of the device's buffers, the primary buffer included.
inline constexpr int HeadlessAudioBufferCapacity = 520;

/// Capacity of the call record; calls beyond it are not kept.
inline constexpr int HeadlessAudioCallCapacity = 8192;

/// The device calls that are recorded (status reads are not).
enum class HeadlessAudioCall : uint8_t {
  Open,
  Close,
  CooperativeLevel,
  GetSpeakers,
  SetSpeakers,
  CreatePrimary,
  GetListener,
  SetFormat,
  CreateBuffer,
  Duplicate,
  GetBuffer3D,
  Lock,
  Unlock,
  Play,
  Stop,
  SetCurrentPosition,
  SetVolume,
  SetFrequency,
  SetPosition,
  SetVelocity,
  ListenerPosition,
  ListenerOrientation,
  Release3D,
  ReleaseListener,
  ReleaseBuffer,
};

/// One recorded call.
struct HeadlessAudioEntry {
  HeadlessAudioCall call;
  bool ok;         ///< what the call reported
  int64_t tick;    ///< the device clock when it was made
  int32_t buffer;  ///< the buffer's number, or -1
  int64_t value;   ///< volume, frequency, offset, byte count, level or speaker word
  float v[6];      ///< position or velocity (3), or listener front and top (6)
};

/// Device operations that can be made to fail.
enum class HeadlessAudioFault : uint8_t {
  Open,
  CooperativeLevel,
  CreatePrimary,
  Listener,
  SetFormat,
  SpeakerConfig,
  CreateBuffer,
  Buffer3D,
  Duplicate,
  Lock,
  Play,
  Status,
  Count,
};

/// Makes an operation fail: the next `after` calls succeed, then `times` calls fail (-1: all
/// later ones). HeadlessReset makes everything succeed again.
void HeadlessAudioFail(HeadlessAudioFault fault, int32_t after, int32_t times);

/// The device takes a buffer's memory: it stops, its (shared) samples become zero, and it
/// reports AudioStatusLost and cannot play until it is locked again.
void HeadlessAudioLose(AudioBuffer* buffer);

/// The speaker configuration word the device reports (AudioSpeakersStereo after a reset).
void HeadlessAudioSetSpeakers(uint32_t speakers);

/// The device clock in ticks of 1/60 s.
int64_t HeadlessAudioTicks();

/// What a buffer looks like now.
struct HeadlessAudioBufferInfo {
  bool live;               ///< created and not released
  bool primary;            ///< the primary buffer
  int32_t number;          ///< its number in the call record; -1 for none
  int32_t samplesOf;       ///< number of the buffer whose samples it shares (its own for a master)
  uint32_t bytes;          ///< sample bytes
  AudioFormat format;      ///< sample format (the mix format for the primary buffer)
  const uint8_t* samples;  ///< the sample bytes
  int32_t volume;          ///< hundredths of a decibel
  uint32_t frequency;      ///< samples per second
  float position[3];       ///< 3D position
  float velocity[3];       ///< 3D velocity
  bool playing;            ///< playing at the current tick
  bool lost;               ///< lost and not yet restored
  int32_t starts;          ///< successful starts of a stopped buffer
  int64_t startTick;       ///< the tick of the last start
  uint32_t startOffset;    ///< the byte offset the last start played from
};

/// The state of a buffer (all zero, number -1, for none).
HeadlessAudioBufferInfo HeadlessAudioInspect(const AudioBuffer* buffer);

/// Live buffers, the primary one included.
int32_t HeadlessAudioLiveBuffers();

/// Whether a device is open, and the format and cooperative level it was given.
bool HeadlessAudioDeviceOpen();
AudioFormat HeadlessAudioMixFormat();
uint32_t HeadlessAudioCooperativeLevel();

/// The listener as last set: position, front and top.
void HeadlessAudioListener(float position[3], float front[3], float top[3]);

/// The recorded calls in order and their number (calls beyond the capacity are not kept).
const HeadlessAudioEntry* HeadlessAudioCalls();
int32_t HeadlessAudioCallCount();
/// Forgets the recorded calls.
void HeadlessAudioClearCalls();
/// Recorded calls of one kind, on one buffer (by number) or on any for -1.
int32_t HeadlessAudioCountCalls(HeadlessAudioCall call, int32_t buffer);
