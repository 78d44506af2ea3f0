// The silent sound device, for a backend whose sound system opens no device (a machine without
// sound hardware or sound server; the Win32 backend uses it where DirectSound opens none). Its
// buffers keep their samples and settings and play into nothing in real time: status and
// position follow the performance counter, so the game's sounds still start, last their length
// and end. Nothing in it is about the operating system. Only backends include it.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"

/// Sample memory of the silent device, shared by a buffer and its duplicates.
struct SilentSamples;

/// A static buffer of the silent device: its samples and how far it has played.
struct SilentBuffer {
  SilentSamples* samples;  ///< none until made
  AudioFormat format;      ///< the samples' format
  uint32_t frequency;      ///< samples per second it plays at
  uint32_t offset;         ///< position while stopped, or where the play started (bytes)
  int64_t started;         ///< counter value at the start of the play
  bool playing;            ///< started and not yet at its end
};

/// Makes a stopped buffer of bytes silent sample bytes in a playable format, at its own
/// frequency. False when there is no memory.
bool SilentCreate(SilentBuffer* buffer, const AudioFormat& format, uint32_t bytes);

/// Makes copy a stopped buffer at the start on the samples of original, at its frequency.
void SilentDuplicate(SilentBuffer* copy, const SilentBuffer& original);

/// Stops a buffer and lets go of its samples (freed with their last buffer). Safe to repeat.
void SilentRelease(SilentBuffer* buffer);

/// The address of a buffer's sample memory.
uint8_t* SilentBytes(const SilentBuffer& buffer);

/// The length of a buffer's sample memory in bytes.
uint32_t SilentSize(const SilentBuffer& buffer);

/// Starts playing from the current position; a buffer already playing goes on.
void SilentPlay(SilentBuffer* buffer);

/// Stops playing where the clock says it has reached (a whole frame).
void SilentStop(SilentBuffer* buffer);

/// True while the buffer plays; one that reached its end is stopped back at the start.
bool SilentPlaying(SilentBuffer* buffer);

/// The byte position reached (a whole frame).
uint32_t SilentPosition(SilentBuffer* buffer);

/// Moves the current position to the start of the frame at a byte offset inside the samples.
void SilentSetPosition(SilentBuffer* buffer, uint32_t offset);

/// Plays on at another frequency (samples per second) from where it is.
void SilentSetFrequency(SilentBuffer* buffer, uint32_t frequency);
