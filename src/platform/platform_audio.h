// The sound device: a mixer with a primary buffer and a 3D listener, and static buffers of PCM
// samples placed in 3D space. The game makes every call from its one thread.
//
// Coordinates are the game's: left-handed, y up, x to the right of a listener that looks along
// +z with its top along +y. Volumes are hundredths of a decibel (0 full, -10000 silent).
// Distance attenuation, direction and Doppler are the mixer's own, with its default settings.
#pragma once
#include <cstdint>

#include "platform/platform_window.h"

/// The open sound device; opaque.
struct AudioDevice;
/// A sound buffer: the device's primary buffer (its mix) or a static buffer of samples; opaque.
struct AudioBuffer;
/// The 3D controls (position, velocity) of a static buffer; opaque.
struct AudioBuffer3D;
/// The 3D listener of the primary buffer; opaque.
struct AudioListener;

/// A PCM sample format.
struct AudioFormat {
  uint16_t formatTag;              ///< 1: PCM, the only kind played
  uint16_t channels;               ///< 1 (mono) or 2 (stereo, interleaved left first)
  uint32_t samplesPerSecond;       ///< sample frames per second
  uint32_t averageBytesPerSecond;  ///< samplesPerSecond x blockAlign
  uint16_t blockAlign;             ///< bytes per frame: channels x bitsPerSample / 8
  uint16_t bitsPerSample;          ///< 8 (unsigned) or 16 (signed little-endian)
  uint16_t extraSize;              ///< bytes of extra format information; 0
};

/// Format tag of PCM samples.
inline constexpr uint16_t AudioFormatPcm = 1;

/// Lowest and highest frequency a buffer plays at, in samples per second.
inline constexpr uint32_t AudioFrequencyMin = 100;
inline constexpr uint32_t AudioFrequencyMax = 200000;

/// Volume range in hundredths of a decibel.
inline constexpr int32_t AudioVolumeMax = 0;
inline constexpr int32_t AudioVolumeMin = -10000;

/// Bytes of one sample frame (every channel's sample) of a playable format.
inline uint32_t AudioFrameBytes(const AudioFormat& f) {
  return static_cast<uint32_t>(f.channels) * f.bitsPerSample / 8u;
}

/// True when both backends can play samples of this format: PCM, 1 or 2 channels, 8 or 16
/// bits, a frequency in range and a byte rate. The block align and byte rate are taken as
/// the sound says, as a sound file's header gives them: the frames are channels x bits / 8
/// bytes, and the byte rate sets how long the sound lasts.
inline bool AudioFormatPlayable(const AudioFormat& f) {
  if (f.formatTag != AudioFormatPcm) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSecond < AudioFrequencyMin || f.samplesPerSecond > AudioFrequencyMax)
    return false;
  return f.averageBytesPerSecond > 0;
}

/// How the program shares the device: priority lets it set the primary buffer's format.
enum AudioCooperation : uint32_t { AudioCooperationNormal = 1, AudioCooperationPriority = 2 };

/// Status bits of a buffer.
enum AudioStatus : uint32_t {
  AudioStatusPlaying = 0x1,  ///< the buffer is playing
  AudioStatusLost = 0x2,     ///< the device took the buffer's memory; its samples must be
                             ///< written again (a lock restores it) before it can play
};

/// Speaker configuration words: the layout of the device's output.
enum AudioSpeakers : uint32_t { AudioSpeakersMono = 1, AudioSpeakersStereo = 2 };

/// Opens the default sound device. None when no device can be opened.
AudioDevice* PlatformAudioOpen();

/// One update of the program's sounds begins (the sound system calls it first in every
/// update, before the listener and the buffers are set): a device that keeps its own time
/// moves on to the update's. False when the device is not open.
bool PlatformAudioBeginUpdate(AudioDevice* device);

/// Closes the device. Buffers and listener are to be released first; any still left are
/// released here. None is allowed.
void PlatformAudioClose(AudioDevice* device);

/// Sets how the program shares the device, for the given main window (which may be none).
bool PlatformAudioSetCooperativeLevel(AudioDevice* device, PlatformWindow* window,
                                      AudioCooperation level);

/// The device's speaker configuration word (an AudioSpeakers value). False when unknown.
bool PlatformAudioGetSpeakerConfig(AudioDevice* device, uint32_t* speakers);

/// The device's speaker configuration in its system's own terms, for the diagnostic line:
/// DirectSound's configuration word (layout and geometry) on Windows, the AudioSpeakers word
/// elsewhere (and on a device without DirectSound). False when unknown.
bool PlatformAudioSystemSpeakerConfig(AudioDevice* device, uint32_t* configuration);

/// Sets the speaker configuration; the device may keep its own where it cannot change it.
bool PlatformAudioSetSpeakerConfig(AudioDevice* device, uint32_t speakers);

/// Creates the device's primary buffer, the mix, with a 3D listener. None on failure.
AudioBuffer* PlatformAudioCreatePrimary(AudioDevice* device);

/// The 3D listener of the primary buffer; none on failure or for a static buffer.
AudioListener* PlatformAudioGetListener(AudioBuffer* primary);

/// Sets the format of the mix (primary buffer only). False for an unplayable format.
bool PlatformAudioSetFormat(AudioBuffer* primary, const AudioFormat* format);

/// Creates a static buffer of bytes sample bytes in the given format, with 3D, frequency and
/// volume controls; its samples are silent until written. It stands at the origin, not
/// moving, at full volume and its own frequency. None on failure (an unplayable format, no
/// bytes, no memory).
AudioBuffer* PlatformAudioCreateBuffer(AudioDevice* device, const AudioFormat* format,
                                       uint32_t bytes);

/// A new buffer sharing the samples of a static buffer (no copy). It starts stopped at the
/// start, with the original's volume, frequency, 3D position and velocity. None on failure.
AudioBuffer* PlatformAudioDuplicate(AudioDevice* device, AudioBuffer* original);

/// The 3D controls of a static buffer; none on failure or for the primary buffer.
AudioBuffer3D* PlatformAudioGetBuffer3D(AudioBuffer* buffer);

/// Locks the whole sample memory of a static buffer for writing: *bytes and *size receive its
/// address and length. Locking a lost buffer restores it. False on failure.
bool PlatformAudioLock(AudioBuffer* buffer, void** bytes, uint32_t* size);

/// Ends a lock: the samples written become the ones played (by the original and every
/// duplicate).
bool PlatformAudioUnlock(AudioBuffer* buffer, void* bytes, uint32_t size);

/// Starts playing once, without looping, from the current position; a buffer already playing
/// goes on. False on failure (a lost buffer cannot play).
bool PlatformAudioPlay(AudioBuffer* buffer);

/// Stops playing; the current position stays where it stopped.
bool PlatformAudioStop(AudioBuffer* buffer);

/// Moves the current position to a byte offset into the samples (rounded down to a whole
/// frame). False when the offset is not inside them. A buffer that played to its end is back
/// at offset 0.
bool PlatformAudioSetCurrentPosition(AudioBuffer* buffer, uint32_t offset);

/// The buffer's AudioStatus bits. False when they cannot be read.
bool PlatformAudioGetStatus(AudioBuffer* buffer, uint32_t* status);

/// Sets the volume in hundredths of a decibel, clamped to AudioVolumeMin ... AudioVolumeMax.
bool PlatformAudioSetVolume(AudioBuffer* buffer, int32_t volume);

/// Sets the playback frequency in samples per second, clamped to AudioFrequencyMin ...
/// AudioFrequencyMax; 0 restores the samples' own frequency.
bool PlatformAudioSetFrequency(AudioBuffer* buffer, uint32_t frequency);

/// Places the buffer's sound in the world, applied at once.
bool PlatformAudioSetPosition(AudioBuffer3D* buffer, float x, float y, float z);

/// Sets the velocity of the buffer's sound (world units per second), applied at once.
bool PlatformAudioSetVelocity(AudioBuffer3D* buffer, float x, float y, float z);

/// Places the listener in the world, applied at once.
bool PlatformAudioSetListenerPosition(AudioListener* listener, float x, float y, float z);

/// Turns the listener: it looks along front, with the top of its head along top. Applied at
/// once.
bool PlatformAudioSetListenerOrientation(AudioListener* listener, float frontX, float frontY,
                                         float frontZ, float topX, float topY, float topZ);

/// Releases a buffer's 3D controls. None is allowed.
void PlatformAudioRelease3D(AudioBuffer3D* buffer);

/// Releases the listener. None is allowed.
void PlatformAudioReleaseListener(AudioListener* listener);

/// Stops and releases a buffer; shared samples go when their last buffer goes. None is
/// allowed.
void PlatformAudioReleaseBuffer(AudioBuffer* buffer);
