// The silent sound device's buffers, timed by the performance counter (audio_silent.h).
#include "platform/common/audio_silent.h"

#include <cstdlib>
#include <cstring>

#include "platform/common/audio_rules.h"
#include "platform/platform_clock.h"

// Plays sample buffers into nothing by arithmetic on the performance counter. No thread or timer
// moves a buffer: a play records its start time, and later queries work out the position from the
// time elapsed. Advance notices a finished play only when a call asks, so the functions that
// depend on the playing state run it first. Duplicates share one counted block of samples but keep
// their own offset, rate and playing flag.
struct SilentSamples {
  uint8_t* bytes;
  uint32_t size;
  int32_t users;
};

namespace {

int64_t Now() {
  int64_t now = 0;
  PlatformQueryCounter(&now);
  return now;
}

/// The byte position a playing buffer has reached (past its end when it is done).
double PlayedTo(const SilentBuffer& b) {
  int64_t frequency = 0;
  // A stopped buffer, or a counter without a frequency, leaves the position at offset. Otherwise,
  // with 4-byte frames at 22050 a second, half a second adds 44100 bytes.
  if (!b.playing || !PlatformQueryFrequency(&frequency)) return b.offset;
  double seconds = static_cast<double>(Now() - b.started) / static_cast<double>(frequency);
  return b.offset + seconds * b.frequency * AudioFrameBytes(b.format);
}

/// A playing buffer stops at the end of its samples, back at the start.
void Advance(SilentBuffer* b) {
  if (!b->playing || PlayedTo(*b) < b->samples->size) return;
  b->playing = false;
  b->offset = 0;
}

}  // namespace

bool SilentCreate(SilentBuffer* buffer, const AudioFormat& format, uint32_t bytes) {
  *buffer = SilentBuffer{};
  auto* samples = static_cast<SilentSamples*>(std::malloc(sizeof(SilentSamples)));
  uint8_t* memory = static_cast<uint8_t*>(std::malloc(bytes));
  // Either allocation can fail alone; free accepts the null one.
  if (!samples || !memory) {
    std::free(samples);
    std::free(memory);
    return false;
  }
  std::memset(memory, format.bitsPerSample == 8 ? 0x80 : 0, bytes);  // silence
  *samples = SilentSamples{memory, bytes, 1};
  buffer->samples = samples;
  buffer->format = format;
  buffer->frequency = format.samplesPerSecond;
  return true;
}

// copy is overwritten without a release, so it must hold no samples on entry.
void SilentDuplicate(SilentBuffer* copy, const SilentBuffer& original) {
  *copy = SilentBuffer{};
  copy->samples = original.samples;
  ++copy->samples->users;
  copy->format = original.format;
  copy->frequency = original.frequency;
}

void SilentRelease(SilentBuffer* buffer) {
  if (buffer->samples && --buffer->samples->users == 0) {
    std::free(buffer->samples->bytes);
    std::free(buffer->samples);
  }
  *buffer = SilentBuffer{};
}

uint8_t* SilentBytes(const SilentBuffer& buffer) { return buffer.samples->bytes; }
uint32_t SilentSize(const SilentBuffer& buffer) { return buffer.samples->size; }

void SilentPlay(SilentBuffer* buffer) {
  Advance(buffer);
  if (buffer->playing) return;
  buffer->playing = true;
  buffer->started = Now();
}

void SilentStop(SilentBuffer* buffer) {
  // The position is taken while playing is still set; once it is cleared, PlayedTo gives the old
  // offset and the progress is lost.
  buffer->offset = SilentPosition(buffer);
  buffer->playing = false;
}

bool SilentPlaying(SilentBuffer* buffer) {
  Advance(buffer);
  return buffer->playing;
}

uint32_t SilentPosition(SilentBuffer* buffer) {
  Advance(buffer);
  return AudioFrameStart(static_cast<uint32_t>(PlayedTo(*buffer)), buffer->format);
}

void SilentSetPosition(SilentBuffer* buffer, uint32_t offset) {
  bool playing = SilentPlaying(buffer);
  buffer->offset = AudioFrameStart(offset, buffer->format);
  // Without a new start time, the time already played would be added to the new offset.
  if (playing) buffer->started = Now();
}

void SilentSetFrequency(SilentBuffer* buffer, uint32_t frequency) {
  bool playing = SilentPlaying(buffer);
  SilentStop(buffer);  // the new rate counts from here
  buffer->frequency = frequency;
  if (playing) SilentPlay(buffer);
}
