// Helpers of the DirectSound tests: the performance counter in seconds, a pause, and what
// DirectSound itself says of a buffer's play.
#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/platform_clock.h"
#include "platform/win32/directsound_handles.h"

/// The performance counter in seconds.
inline double Seconds() {
  int64_t counter = 0, frequency = 1;
  PlatformQueryCounter(&counter);
  PlatformQueryFrequency(&frequency);
  return static_cast<double>(counter) / static_cast<double>(frequency);
}

/// Sleeps for the given seconds.
inline void Pause(double seconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(seconds * 1e6)));
}

/// DirectSound's play position of a buffer (0 when it cannot say).
inline DWORD PlayPosition(AudioBuffer* buffer) {
  DWORD play = 0, write = 0;
  IDirectSoundBuffer* native = DirectSoundBufferOf(buffer);
  if (!native || FAILED(native->GetCurrentPosition(&play, &write))) return 0;
  return play;
}

/// True while DirectSound says the buffer plays.
inline bool DirectSoundPlaying(AudioBuffer* buffer) {
  DWORD status = 0;
  IDirectSoundBuffer* native = DirectSoundBufferOf(buffer);
  return native && SUCCEEDED(native->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}
