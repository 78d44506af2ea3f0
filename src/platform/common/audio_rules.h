// The sound device's rules that are the same on every backend: the range a buffer's volume and
// frequency are held to, and positions in whole frames. Only backends include this.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"

/// A requested volume held to AudioVolumeMin ... AudioVolumeMax.
inline int32_t AudioClampVolume(int32_t volume) {
  return volume < AudioVolumeMin   ? AudioVolumeMin
         : volume > AudioVolumeMax ? AudioVolumeMax
                                   : volume;
}

/// The frequency a buffer plays at when frequency is asked for: its samples' own for 0, else
/// the request held to AudioFrequencyMin ... AudioFrequencyMax.
inline uint32_t AudioPlayingFrequency(uint32_t frequency, uint32_t own) {
  return frequency == 0                  ? own
         : frequency < AudioFrequencyMin ? AudioFrequencyMin
         : frequency > AudioFrequencyMax ? AudioFrequencyMax
                                         : frequency;
}

/// A byte offset into the samples of format, rounded down to the start of its frame.
inline uint32_t AudioFrameStart(uint32_t offset, const AudioFormat& format) {
  return offset - offset % AudioFrameBytes(format);
}
