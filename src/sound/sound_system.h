// The sound system: the sound device with its listener, the 256 voice slots and the loaded
// sound banks.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "platform/platform_window.h"
#include "resource/extent.h"

/// One voice slot.
struct Voice {
  int32_t volume;  ///< playback volume in hundredths of a decibel (0 full, -10000 silent)
};

/// The sound system. One static instance exists (see GetSoundSystem).
class CSoundSystem {
 public:
  CSoundSystem();
  virtual ~CSoundSystem();

  /// Opens the sound device and its listener. False when the device cannot be opened.
  bool Init(PlatformWindow* window);
  /// Releases every bank and the device; harmless when repeated.
  void Shutdown();
  /// Makes a master voice for every sound of the bank; the count, or -1.
  int32_t LoadBank(Extent bank, uint16_t bankId);
  /// Releases one bank, or every bank for -1; always 1.
  int32_t ReleaseBank(int32_t bankId);
  /// Requests a sound without position or level; the voice, or none.
  Voice* Play(uint16_t bankId, uint16_t index);
  /// Requests a sound at a position with a volume and frequency factor; the voice, or none.
  Voice* PlayAt(uint16_t bankId, uint16_t index, const Vec3* position, const Vec3* velocity,
                float volume, float frequency);
  /// Applies the listener and the voices to the device; once per batch of ticks.
  void Update();
  /// The listener follows the inverse of the view; always 1.
  int32_t SetListenerFromView(const Mat4* view);
};

/// The static sound system (the most recently constructed CSoundSystem).
CSoundSystem* GetSoundSystem();
