// The sound system: the sound device with its listener, the 256 voice slots and the loaded
// sound banks. Play requests only mark voices; Update applies them to the device once per
// batch of ticks.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "platform/platform_audio.h"
#include "platform/platform_window.h"
#include "resource/extent.h"

/// Number of voice slots, masters and duplicates together.
inline constexpr int VoiceCapacity = 256;

/// Voice flag bits.
enum VoiceFlags : uint32_t {
  VoiceInUse = 0x1,            ///< the slot holds a voice (and is in activeVoices)
  VoicePlaying = 0x100,        ///< started by an update and not yet seen stopped
  VoicePlayRequest = 0x10000,  ///< the next update starts it
};

/// One voice slot: a master (one per sound of a loaded bank) or a duplicate of a busy master.
struct Voice {
  AudioBuffer* buffer;      ///< the voice's sound buffer
  AudioBuffer3D* buffer3D;  ///< its 3D controls
  Extent wave;              ///< master: the sound's RIFF WAVE image (to the bank's end); else none
  Voice* next;              ///< next voice in activeVoices
  Voice* master;            ///< duplicate: the master it was made from; master: none
  uint32_t baseFrequency;   ///< the sound's own sample rate in Hz
  int32_t baseVolume;       ///< base volume in hundredths of a decibel; 0 for a new master
  uint32_t frequency;       ///< playback frequency in Hz, applied by the next update
  int32_t volume;           ///< playback volume in hundredths of a decibel (0 full, -10000 silent)
  uint32_t flags;           ///< VoiceFlags
  uint16_t bankId;          ///< the bank the sound belongs to
  uint16_t index;           ///< the sound's number in its bank
  const Vec3* positionSource;  ///< &position when the voice is placed, else none
  const Vec3* velocitySource;  ///< &velocity when the voice moves, else none
  Vec3 position;               ///< world position of the sound
  Vec3 velocity;               ///< world velocity of the sound
};

/// A loaded bank: its bytes (owned by the archive that holds them) and its id.
struct BankRecord {
  Extent data;      ///< the bank's bytes: count, offsets, RIFF WAVE images
  uint16_t bankId;  ///< the id it was loaded under
};

/// Byte size of the sample data of a RIFF WAVE image, or -1; *samples (when given) receives
/// their address and *format (when given) the format, with its tag forced to PCM. Chunks follow
/// each other with no pad bytes; a later chunk overrides an earlier one with the same id; a
/// "fmt " body shorter than 16 bytes is not used; a chunk running past the RIFF size or past the
/// image's bytes ends the walk. With format asked for, an image without a usable "fmt " chunk
/// gives -1.
int32_t ParseWave(Extent image, uint8_t** samples, AudioFormat* format);

/// Checks a sound bank as loading it reads it, before any device exists: its table (an empty
/// bank is a bank), at most one sound a voice, and every sound a RIFF WAVE image with samples
/// in a playable format. False with the fault in why.
bool CheckSoundBank(Extent bank, DataFault* why);

/// Steps of the master volume: 0 silent to MasterVolumeSteps, the sounds' own level.
inline constexpr int32_t MasterVolumeSteps = 10;

/// What a master-volume step takes off every voice, in hundredths of a decibel: 20 log10 of
/// step / MasterVolumeSteps (rounded), AudioVolumeMin for step 0; steps outside are clamped.
int32_t MasterVolumeAttenuation(int32_t step);

/// The sound system. One static instance exists (the application's GetSoundSystem).
class CSoundSystem {
 public:
  CSoundSystem();
  virtual ~CSoundSystem();

  /// Opens the sound device and its listener. False when the device cannot be opened.
  bool Init(PlatformWindow* window);
  /// Releases every bank and the device; harmless when repeated.
  void Shutdown();
  /// Makes a master voice for every sound of the bank (reloading an id replaces the old
  /// bank); the count, or -1 with a failure note when the bank is damaged or a voice cannot
  /// be made.
  int32_t LoadBank(Extent bank, uint16_t bankId);
  /// Stops and frees the voices of one bank, or of every bank for -1, and forgets the bank;
  /// always 1.
  int32_t ReleaseBank(int32_t bankId);
  /// The first free slot, or none when all 256 are in use.
  Voice* FindFreeVoice();
  /// Makes the master voice of one sound in a free slot. False when there is no free slot,
  /// the image is not a playable sound or the device refuses it.
  bool CreateMasterVoice(Extent wave, uint16_t bankId, uint16_t index);
  /// Requests a sound without position or level; the voice, or none.
  Voice* Play(uint16_t bankId, uint16_t index);
  /// Requests a sound at a position with a volume and frequency factor; the voice, or none.
  /// The position and velocity are copied.
  Voice* PlayAt(uint16_t bankId, uint16_t index, const Vec3* position, const Vec3* velocity,
                float volume, float frequency);
  /// Sets a voice's volume along 1 - (1 - v)^2 of its range and its frequency to f times its
  /// own; 0 for none, else 1.
  int32_t SetVoiceLevel(Voice* voice, float volume, float frequency);
  /// Applies the listener and the voices to the device; once per batch of ticks.
  void Update();
  /// The listener follows the inverse of the view (unchanged when there is none); always 1.
  int32_t SetListenerFromView(const Mat4* view);
  /// Writes a master's samples into its buffer again (after the device lost them).
  bool RefillVoice(Voice* voice);
  /// Sets the master volume step (clamped to 0 ... MasterVolumeSteps); playing voices take
  /// it at once.
  void SetMasterVolume(int32_t step);
  /// Mutes or unmutes every voice; playing voices take it at once.
  void SetMuted(bool mute);
  /// Whether the game's window is the one in front: behind another, every voice is silent
  /// (at once), and sounds come back when it is in front again.
  void SetInFront(bool front);
  /// What is taken off every voice now (master volume, mute, window behind), in hundredths
  /// of a decibel: 0 at full volume, in front and not muted.
  int32_t Attenuation() const;
  /// The volume a voice plays at: its own with the attenuation, within the device's range.
  int32_t PlayedVolume(const Voice& voice) const;

  AudioDevice* device;          ///< the open device; none while closed
  AudioBuffer* primaryBuffer;   ///< the primary buffer
  AudioListener* listener;      ///< the primary buffer's listener
  Mat4 listenerMatrix;          ///< the listener's transform (rows: right, up, front, eye)
  Voice* activeVoices;          ///< slots in use, newest first
  Voice voices[VoiceCapacity];  ///< the voice slots
  BankRecord* banks;            ///< the loaded banks in load order (malloc'd)
  int32_t bankCount;            ///< records in banks
  int32_t bankCapacity;         ///< records banks has room for
  int32_t masterVolume;         ///< master volume step, 0 ... MasterVolumeSteps
  bool muted;                   ///< every voice silent by the player's choice
  bool inFront;                 ///< the game's window is the one in front

 private:
  /// Gives every playing voice its played volume now (after the attenuation changed).
  void ApplyAttenuation();
};
