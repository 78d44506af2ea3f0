// Headless backend: the sound device. It mixes nothing; buffers keep their samples and
// settings, time passes one tick per update (see headless_audio.h), every call is recorded and
// any operation can be made to fail.
#include <cstdlib>
#include <cstring>

#include "platform/common/audio_rules.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_audio.h"
#include "platform/platform_audio.h"

// Simulates a sound device on one static record: the handles given out are addresses inside it,
// and a live flag tells whether a handle still counts. An operation typically checks its handle,
// then asks Fails whether a planned failure is due, changes the state and logs the outcome through
// Record. Nothing runs in the background: play is a start tick and a start offset, and Advance
// works out from the tick count whether it has ended, so code that reads or changes the play state
// calls it first. Opening the device comes before making buffers, and the listener is reached
// through a primary buffer.
struct AudioDevice {
  bool open;
};

struct AudioListener {
  bool live;
  float position[3];
  float front[3];
  float top[3];
};

// Lives inside its buffer, so the handle is good for as long as the buffer is; wiping the buffer
// clears live as well.
struct AudioBuffer3D {
  AudioBuffer* owner;
  bool live;
};

/// Sample memory, shared by a buffer and its duplicates.
struct SampleBlock {
  // Allocated by PlatformAudioCreateBuffer and freed when the last user lets go, or by ResetAudio.
  uint8_t* bytes;
  uint32_t size;
  // Live buffers that hold the block; 0 marks the block as free to take.
  int32_t users;
  int32_t owner;  ///< number of the buffer that created it
};

// A slot of the buffer table; all zero means free. A primary buffer has no samples, so what
// touches samples must check LiveStatic, not LiveBuffer.
struct AudioBuffer {
  bool live;
  bool primary;
  bool playing;
  // Bars Play and Duplicate until the buffer is locked again.
  bool lost;
  // Index of the slot, so a later buffer in the same slot has the same number in the log.
  int32_t number;
  SampleBlock* samples;
  AudioFormat format;
  int32_t volume;
  uint32_t frequency;
  float position[3];
  float velocity[3];
  uint32_t offset;  ///< current position while stopped
  int32_t starts;
  // Together with startOffset gives the position while playing; offset is not kept up to date
  // then.
  int64_t startTick;
  uint32_t startOffset;
  AudioBuffer3D controls;
};

namespace {

// A planned failure: let after calls pass, then fail times calls. A negative times fails without
// end.
struct Fault {
  int32_t after;
  int32_t times;
};

struct AudioState {
  AudioDevice device;
  AudioListener listener;
  AudioBuffer buffers[HeadlessAudioBufferCapacity];
  SampleBlock blocks[HeadlessAudioBufferCapacity];
  Fault faults[static_cast<int>(HeadlessAudioFault::Count)];
  int64_t ticks;
  uint32_t level;
  AudioFormat mixFormat;
  HeadlessAudioEntry calls[HeadlessAudioCallCapacity];
  int32_t callCount;
};

AudioState State;
uint32_t Speakers = AudioSpeakersStereo;

void ResetAudio() {
  // Must come before the memset, which wipes the pointers to this memory.
  for (SampleBlock& block : State.blocks) std::free(block.bytes);
  std::memset(&State, 0, sizeof(State));
  Speakers = AudioSpeakersStereo;
}

HeadlessResetHook AudioHook(ResetAudio);

// Asking uses the plan up: with after 2 and times 1, two calls pass, the third fails and the
// fourth passes. Callers therefore ask last, behind their other checks, so a call refused for
// another reason does not count.
bool Fails(HeadlessAudioFault which) {
  Fault& fault = State.faults[static_cast<int>(which)];
  if (fault.after > 0) {
    --fault.after;
    return false;
  }
  if (fault.times == 0) return false;
  if (fault.times > 0) --fault.times;
  return true;
}

// Hands ok back so that callers can log and return in one step. Once the log is full, further
// calls still work but leave no entry. A call without a buffer is logged with number -1.
bool Record(HeadlessAudioCall call, bool ok, const AudioBuffer* buffer = nullptr, int64_t value = 0,
            const float* v = nullptr, int n = 0) {
  if (State.callCount == HeadlessAudioCallCapacity) return ok;
  HeadlessAudioEntry& entry = State.calls[State.callCount++];
  // Clearing the log resets just the count, so the slot may still hold an old entry.
  entry = HeadlessAudioEntry{};
  entry.call = call;
  entry.ok = ok;
  entry.tick = State.ticks;
  entry.buffer = buffer ? buffer->number : -1;
  entry.value = value;
  for (int i = 0; i < n; ++i) entry.v[i] = v[i];
  return ok;
}

bool LiveDevice(const AudioDevice* device) { return device == &State.device && device->open; }
bool LiveBuffer(const AudioBuffer* buffer) { return buffer && buffer->live; }
bool LiveStatic(const AudioBuffer* buffer) { return LiveBuffer(buffer) && !buffer->primary; }

// Takes the lowest free slot and wipes it, so a new buffer is stopped, at offset 0 and volume 0.
// Gives null when the table is full.
AudioBuffer* NewBuffer() {
  for (int32_t i = 0; i < HeadlessAudioBufferCapacity; ++i) {
    AudioBuffer& buffer = State.buffers[i];
    if (!buffer.live) {
      buffer = AudioBuffer{};
      buffer.number = i;
      buffer.live = true;
      return &buffer;
    }
  }
  return nullptr;
}

/// Ends play that has run its length: the buffer is back at its start.
void Advance(AudioBuffer* buffer) {
  if (!buffer->playing) return;
  // Safe for a primary buffer too: it never gets past the test above, as Play takes static buffers
  // alone.
  uint32_t left = buffer->samples->size - buffer->startOffset;
  int64_t elapsed = State.ticks - buffer->startTick;
  // There are 60 ticks to a second. Both sides are multiplied out so that no division rounds:
  // 44100 bytes at 88200 bytes a second end at tick 30, as 30 * 88200 = 44100 * 60. The rate is
  // the format's, so a changed frequency does not alter the length.
  if (elapsed * buffer->format.averageBytesPerSecond >= static_cast<int64_t>(left) * 60) {
    buffer->playing = false;
    buffer->offset = 0;
  }
}

// Drops one user's hold; the last one frees the bytes and clears the block for reuse. Null, as a
// primary buffer has, is accepted.
void ReleaseSamples(SampleBlock* block) {
  if (!block || --block->users > 0) return;
  std::free(block->bytes);
  *block = SampleBlock{};
}

}  // namespace

// --- Controls -------------------------------------------------------------------------------

void HeadlessAudioFail(HeadlessAudioFault fault, int32_t after, int32_t times) {
  State.faults[static_cast<int>(fault)] = Fault{after, times};
}

// Plays the loss of sample memory: the buffer stops and its bytes turn to zero. Duplicates share
// those bytes, so theirs are wiped too, while their own lost flags stay as they are.
void HeadlessAudioLose(AudioBuffer* buffer) {
  if (!LiveStatic(buffer)) return;
  buffer->playing = false;
  buffer->lost = true;
  std::memset(buffer->samples->bytes, 0, buffer->samples->size);
}

void HeadlessAudioSetSpeakers(uint32_t speakers) { Speakers = speakers; }
int64_t HeadlessAudioTicks() { return State.ticks; }

// For null, and for a primary buffer's samplesOf, the number stays -1, since 0 is a real buffer.
HeadlessAudioBufferInfo HeadlessAudioInspect(const AudioBuffer* buffer) {
  HeadlessAudioBufferInfo info = {};
  info.number = -1;
  info.samplesOf = -1;
  if (!buffer) return info;
  // Settles play that has run out by now, so the answer does not depend on some other call having
  // done it. This writes to the buffer despite the const.
  Advance(const_cast<AudioBuffer*>(buffer));
  info.live = buffer->live;
  info.primary = buffer->primary;
  info.number = buffer->number;
  info.format = buffer->format;
  info.volume = buffer->volume;
  info.frequency = buffer->frequency;
  for (int i = 0; i < 3; ++i) {
    info.position[i] = buffer->position[i];
    info.velocity[i] = buffer->velocity[i];
  }
  info.playing = buffer->playing;
  info.lost = buffer->lost;
  info.starts = buffer->starts;
  info.startTick = buffer->startTick;
  info.startOffset = buffer->startOffset;
  if (buffer->samples) {
    info.samplesOf = buffer->samples->owner;
    info.bytes = buffer->samples->size;
    // Points at the block itself, not a copy: it lasts until the block's last user is released.
    info.samples = buffer->samples->bytes;
  }
  return info;
}

int32_t HeadlessAudioLiveBuffers() {
  int32_t n = 0;
  for (const AudioBuffer& buffer : State.buffers) n += buffer.live ? 1 : 0;
  return n;
}

bool HeadlessAudioDeviceOpen() { return State.device.open; }
AudioFormat HeadlessAudioMixFormat() { return State.mixFormat; }
uint32_t HeadlessAudioCooperativeLevel() { return State.level; }

void HeadlessAudioListener(float position[3], float front[3], float top[3]) {
  for (int i = 0; i < 3; ++i) {
    position[i] = State.listener.position[i];
    front[i] = State.listener.front[i];
    top[i] = State.listener.top[i];
  }
}

const HeadlessAudioEntry* HeadlessAudioCalls() { return State.calls; }
int32_t HeadlessAudioCallCount() { return State.callCount; }
void HeadlessAudioClearCalls() { State.callCount = 0; }

// A negative buffer counts the calls on all buffers, and those without one.
int32_t HeadlessAudioCountCalls(HeadlessAudioCall call, int32_t buffer) {
  int32_t n = 0;
  for (int32_t i = 0; i < State.callCount; ++i) {
    const HeadlessAudioEntry& e = State.calls[i];
    if (e.call == call && (buffer < 0 || e.buffer == buffer)) ++n;
  }
  return n;
}

// --- The device -----------------------------------------------------------------------------

AudioDevice* PlatformAudioOpen() {
  // One device at a time. A second open is refused before Fails is asked, so it uses up no planned
  // failure.
  bool ok = !State.device.open && !Fails(HeadlessAudioFault::Open);
  Record(HeadlessAudioCall::Open, ok);
  if (!ok) return nullptr;
  State.device.open = true;
  State.listener = AudioListener{};
  // Stereo of 16 bits: 4 bytes a frame, 22050 * 4 = 88200 bytes a second.
  State.mixFormat = AudioFormat{AudioFormatPcm, 2, 22050, 88200, 4, 16, 0};
  return &State.device;
}

bool PlatformAudioBeginUpdate(AudioDevice* device) {
  if (!LiveDevice(device)) return false;
  ++State.ticks;  // not recorded: the clock's advance is not a call a test reads back
  return true;
}

// Releases the buffers still live, so their handles go dead with the device. The tick count,
// planned failures, log and speaker setting carry over to the next open.
void PlatformAudioClose(AudioDevice* device) {
  if (!LiveDevice(device)) return;
  Record(HeadlessAudioCall::Close, true);
  for (AudioBuffer& buffer : State.buffers) {
    if (!buffer.live) continue;
    // Buffers that share a block each drop their own hold, so the bytes are freed once, at the
    // last of them.
    ReleaseSamples(buffer.samples);
    buffer = AudioBuffer{};
  }
  State.listener.live = false;
  State.device.open = false;
}

bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow*,
                                      AudioCooperation level) {
  bool ok = LiveDevice(device) && !Fails(HeadlessAudioFault::CooperativeLevel);
  if (ok) State.level = level;
  return Record(HeadlessAudioCall::CooperativeLevel, ok, nullptr, level);
}

bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers) {
  bool ok = LiveDevice(device) && !Fails(HeadlessAudioFault::SpeakerConfig);
  if (ok) *speakers = Speakers;
  return Record(HeadlessAudioCall::GetSpeakers, ok, nullptr, ok ? Speakers : 0);
}

// The word of PlatformAudioGetSpeakerConfig, not a call of its own in the log.
bool PlatformAudioSystemSpeakerConfig(AudioDevice* device, uint32_t* configuration) {
  // Draws on the same planned failures as PlatformAudioGetSpeakerConfig, so a call here can use up
  // one meant for that.
  bool ok = LiveDevice(device) && !Fails(HeadlessAudioFault::SpeakerConfig);
  if (ok) *configuration = Speakers;
  return ok;
}

bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t speakers) {
  bool ok = LiveDevice(device);
  if (ok) Speakers = speakers;
  return Record(HeadlessAudioCall::SetSpeakers, ok, nullptr, speakers);
}

// The primary buffer takes a slot of the same table as static ones and starts with the device's
// current mix format.
AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device) {
  AudioBuffer* buffer = nullptr;
  if (LiveDevice(device) && !Fails(HeadlessAudioFault::CreatePrimary)) buffer = NewBuffer();
  if (buffer) {
    buffer->primary = true;
    buffer->format = State.mixFormat;
  }
  Record(HeadlessAudioCall::CreatePrimary, buffer != nullptr, buffer);
  return buffer;
}

AudioListener* PlatformAudioGetListener(AudioBuffer* primary) {
  bool ok = LiveBuffer(primary) && primary->primary && !Fails(HeadlessAudioFault::Listener);
  Record(HeadlessAudioCall::GetListener, ok, primary);
  if (!ok) return nullptr;
  // There is one listener; asking again gives the same handle and makes it live again after a
  // release.
  State.listener.live = true;
  return &State.listener;
}

// The format must not be null even when the buffer is bad, as its sample rate goes into the log
// either way.
bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format) {
  bool ok = LiveBuffer(primary) && primary->primary && AudioFormatPlayable(*format) &&
            !Fails(HeadlessAudioFault::SetFormat);
  if (ok) {
    // Kept on the device as well, so a primary buffer made later starts with this format.
    State.mixFormat = *format;
    primary->format = *format;
  }
  return Record(HeadlessAudioCall::SetFormat, ok, primary, format->samplesPerSecond);
}

// --- Static buffers -------------------------------------------------------------------------

AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes) {
  AudioBuffer* buffer = nullptr;
  if (LiveDevice(device) && AudioFormatPlayable(*format) && bytes > 0 &&
      !Fails(HeadlessAudioFault::CreateBuffer)) {
    buffer = NewBuffer();
  }
  if (buffer) {
    SampleBlock* block = State.blocks;
    while (block->users > 0) ++block;  // there are as many blocks as buffers
    // Zeroed, so the samples read as 0 until they are written.
    block->bytes = static_cast<uint8_t*>(std::calloc(bytes, 1));
    if (!block->bytes) {
      // Gives the slot back; the block still has no users and so stays free.
      buffer->live = false;
      buffer = nullptr;
    } else {
      block->size = bytes;
      block->users = 1;
      // Stays the creator's number even if the creator is released before its duplicates.
      block->owner = buffer->number;
      buffer->samples = block;
      buffer->format = *format;
      buffer->frequency = format->samplesPerSecond;
    }
  }
  Record(HeadlessAudioCall::CreateBuffer, buffer != nullptr, buffer, bytes);
  return buffer;
}

// The copy shares the samples and takes over format, volume, frequency, position and velocity, but
// not the play state: it starts out stopped at offset 0. Later settings are separate for the two.
AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original) {
  AudioBuffer* buffer = nullptr;
  if (LiveDevice(device) && LiveStatic(original) && !original->lost &&
      !Fails(HeadlessAudioFault::Duplicate)) {
    buffer = NewBuffer();
  }
  if (buffer) {
    buffer->samples = original->samples;
    ++buffer->samples->users;
    buffer->format = original->format;
    buffer->volume = original->volume;
    buffer->frequency = original->frequency;
    std::memcpy(buffer->position, original->position, sizeof(buffer->position));
    std::memcpy(buffer->velocity, original->velocity, sizeof(buffer->velocity));
  }
  Record(HeadlessAudioCall::Duplicate, buffer != nullptr, buffer,
         LiveBuffer(original) ? original->number : -1);
  return buffer;
}

AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer) {
  bool ok = LiveStatic(buffer) && !Fails(HeadlessAudioFault::Buffer3D);
  Record(HeadlessAudioCall::GetBuffer3D, ok, buffer);
  if (!ok) return nullptr;
  // Asking again gives the same handle, so one release ends it for all who hold it.
  buffer->controls = AudioBuffer3D{buffer, true};
  return &buffer->controls;
}

bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size) {
  bool ok = LiveStatic(buffer) && !Fails(HeadlessAudioFault::Lock);
  if (ok) {
    // Locking counts as restoring the memory: the buffer can play again, though its bytes stay
    // zero until the caller refills them.
    buffer->lost = false;
    *bytes = buffer->samples->bytes;
    *size = buffer->samples->size;
  }
  return Record(HeadlessAudioCall::Lock, ok, buffer, ok ? *size : 0);
}

bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size) {
  // The pointer must be the start of the block, as Lock gave it; size may be less than the whole.
  bool ok = LiveStatic(buffer) && bytes == buffer->samples->bytes && size <= buffer->samples->size;
  return Record(HeadlessAudioCall::Unlock, ok, buffer, size);
}

bool PlatformAudioPlay(AudioBuffer* buffer) {
  bool ok = LiveStatic(buffer) && !buffer->lost && !Fails(HeadlessAudioFault::Play);
  if (ok) {
    // A sound that has run out must count as stopped here, or this Play would be taken for one on
    // a playing buffer and start nothing.
    Advance(buffer);
    // Play on a playing buffer succeeds without restarting it or adding to starts.
    if (!buffer->playing) {
      buffer->playing = true;
      ++buffer->starts;
      buffer->startTick = State.ticks;
      buffer->startOffset = buffer->offset;
    }
  }
  return Record(HeadlessAudioCall::Play, ok, buffer);
}

bool PlatformAudioStop(AudioBuffer* buffer) {
  bool ok = LiveStatic(buffer);
  if (ok && buffer->playing) {
    // If the sound has already run out, this leaves the offset at 0 and the position below is not
    // worked out.
    Advance(buffer);
    if (buffer->playing) {
      int64_t played =
          (State.ticks - buffer->startTick) * buffer->format.averageBytesPerSecond / 60;
      int64_t at = buffer->startOffset + played;
      // Back to a whole frame: after one tick at 88200 bytes a second 1470 bytes have played,
      // which with 4-byte frames becomes 1468.
      buffer->offset = static_cast<uint32_t>(at - at % AudioFrameBytes(buffer->format));
      buffer->playing = false;
    }
  }
  return Record(HeadlessAudioCall::Stop, ok, buffer);
}

bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset) {
  // An offset equal to the size is already past the end and is refused.
  bool ok = LiveStatic(buffer) && offset < buffer->samples->size;
  if (ok) {
    uint32_t at = AudioFrameStart(offset, buffer->format);
    // Settled first, as whether the buffer still plays decides which field takes the new position.
    Advance(buffer);
    if (buffer->playing) {
      // The position is counted from the start tick, so the count begins anew at the new place.
      buffer->startTick = State.ticks;
      buffer->startOffset = at;
    } else {
      buffer->offset = at;
    }
  }
  return Record(HeadlessAudioCall::SetCurrentPosition, ok, buffer, offset);
}

bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status) {
  // Status reads are left out of the log, whether they succeed or fail.
  if (!LiveStatic(buffer) || Fails(HeadlessAudioFault::Status)) return false;
  Advance(buffer);
  *status = (buffer->playing ? AudioStatusPlaying : 0u) | (buffer->lost ? AudioStatusLost : 0u);
  return true;
}

bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t volume) {
  bool ok = LiveStatic(buffer);
  if (ok) {
    buffer->volume = AudioClampVolume(volume);
  }
  // Logs the volume as asked for, while the buffer holds the clamped one; the frequency below is
  // handled likewise.
  return Record(HeadlessAudioCall::SetVolume, ok, buffer, volume);
}

bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency) {
  bool ok = LiveStatic(buffer);
  if (ok) {
    buffer->frequency = AudioPlayingFrequency(frequency, buffer->format.samplesPerSecond);
  }
  return Record(HeadlessAudioCall::SetFrequency, ok, buffer, frequency);
}

bool PlatformAudioSetPosition(AudioBuffer3D* controls, float x, float y, float z) {
  bool ok = controls && controls->live && LiveStatic(controls->owner);
  float v[3] = {x, y, z};
  if (ok) std::memcpy(controls->owner->position, v, sizeof(v));
  // The owner is named just when the checks passed, as controls may be null; the vector is logged
  // in both cases.
  return Record(HeadlessAudioCall::SetPosition, ok, ok ? controls->owner : nullptr, 0, v, 3);
}

bool PlatformAudioSetVelocity(AudioBuffer3D* controls, float x, float y, float z) {
  bool ok = controls && controls->live && LiveStatic(controls->owner);
  float v[3] = {x, y, z};
  if (ok) std::memcpy(controls->owner->velocity, v, sizeof(v));
  return Record(HeadlessAudioCall::SetVelocity, ok, ok ? controls->owner : nullptr, 0, v, 3);
}

bool PlatformAudioSetListenerPosition(AudioListener* listener, float x, float y, float z) {
  // Fails once the listener has been released, until it is asked for again.
  bool ok = listener == &State.listener && listener->live;
  float v[3] = {x, y, z};
  if (ok) std::memcpy(listener->position, v, sizeof(v));
  return Record(HeadlessAudioCall::ListenerPosition, ok, nullptr, 0, v, 3);
}

bool PlatformAudioSetListenerOrientation(AudioListener* listener, float frontX, float frontY,
                                         float frontZ, float topX, float topY, float topZ) {
  bool ok = listener == &State.listener && listener->live;
  float v[6] = {frontX, frontY, frontZ, topX, topY, topZ};
  if (ok) {
    std::memcpy(listener->front, v, sizeof(listener->front));
    // The first three values are the front vector, the last three the top.
    std::memcpy(listener->top, v + 3, sizeof(listener->top));
  }
  return Record(HeadlessAudioCall::ListenerOrientation, ok, nullptr, 0, v, 6);
}

// Ends the handle alone; the buffer lives on with the position and velocity it has. A second
// release does nothing and is not logged.
void PlatformAudioRelease3D(AudioBuffer3D* controls) {
  if (!controls || !controls->live) return;
  controls->live = false;
  Record(HeadlessAudioCall::Release3D, true, controls->owner);
}

void PlatformAudioReleaseListener(AudioListener* listener) {
  if (listener != &State.listener || !listener->live) return;
  listener->live = false;
  Record(HeadlessAudioCall::ReleaseListener, true);
}

void PlatformAudioReleaseBuffer(AudioBuffer* buffer) {
  if (!LiveBuffer(buffer)) return;
  // Logged before the buffer is wiped, as the entry takes its number.
  Record(HeadlessAudioCall::ReleaseBuffer, true, buffer);
  // Duplicates keep the samples alive; the wipe that follows frees the slot and ends the 3D handle
  // inside it.
  ReleaseSamples(buffer->samples);
  *buffer = AudioBuffer{};
}
