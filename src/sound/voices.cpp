// Playing, placing and freeing voices: play requests mark a voice, and the update once per
// batch of ticks applies the listener and every active voice to the device.
#include <cmath>
#include <cstring>

#include "math/matrix.h"
#include "platform/platform_debug.h"
#include "sound/sound_system.h"

namespace {

/// Truncates toward zero into [low, high]; not-a-number gives 0.
int64_t TruncateInto(double value, int64_t low, int64_t high) {
  // Not-a-number compares false with both bounds, so without this test it would reach the cast,
  // whose result is then undefined.
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(low)) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int64_t>(value);
}

/// Attenuation of each master-volume step: 20 log10(step / 10) dB in hundredths.
constexpr int32_t StepAttenuation[MasterVolumeSteps + 1] = {
    AudioVolumeMin, -2000, -1398, -1046, -796, -602, -444, -310, -194, -92, 0};

}  // namespace

// Steps outside the table are clamped before indexing. Step 5 gives 20 log10(0.5), about -6.02 dB,
// stored as -602; step 0 has no finite logarithm, so its entry is the minimum volume.
int32_t MasterVolumeAttenuation(int32_t step) {
  if (step < 0) step = 0;
  if (step > MasterVolumeSteps) step = MasterVolumeSteps;
  return StepAttenuation[step];
}

void CSoundSystem::SetMasterVolume(int32_t step) {
  if (step < 0) step = 0;
  if (step > MasterVolumeSteps) step = MasterVolumeSteps;
  // The comparison follows the clamping, so a step past the top while already at the top sends
  // nothing to the device.
  if (step == masterVolume) return;
  masterVolume = step;
  ApplyAttenuation();
}

void CSoundSystem::SetMuted(bool mute) {
  if (mute == muted) return;
  muted = mute;
  ApplyAttenuation();
}

// Kept apart from the mute flag, so coming back to the front does not lift a mute.
void CSoundSystem::SetInFront(bool front) {
  if (front == inFront) return;
  inFront = front;
  PlatformDebugOutput(front ? "Sound: the window is in front, the sounds are heard\n"
                            : "Sound: another window is in front, the sounds are silent\n");
  ApplyAttenuation();
}

int32_t CSoundSystem::Attenuation() const {
  if (muted || !inFront) return AudioVolumeMin;
  return MasterVolumeAttenuation(masterVolume);
}

// Adds the master attenuation to the voice's own volume without storing the sum, so repeated
// master changes never accumulate. A voice at -300 under an attenuation of -602 is played at -902.
int32_t CSoundSystem::PlayedVolume(const Voice& voice) const {
  const int32_t attenuation = Attenuation();
  if (attenuation == 0) return voice.volume;  // the device clamps it as it always has
  // The sum is taken in 64 bits because SetVoiceLevel can leave a volume near INT32_MIN, where
  // adding a negative attenuation would overflow 32 bits.
  const int64_t played = static_cast<int64_t>(voice.volume) + attenuation;
  if (played < AudioVolumeMin) return AudioVolumeMin;
  if (played > AudioVolumeMax) return AudioVolumeMax;
  return static_cast<int32_t>(played);
}

void CSoundSystem::ApplyAttenuation() {
  if (!device) return;
  for (Voice* voice = activeVoices; voice; voice = voice->next) {
    // A voice that is only requested is skipped here; Update sets its volume just before starting
    // it.
    if (voice->flags & VoicePlaying) PlatformAudioSetVolume(voice->buffer, PlayedVolume(*voice));
  }
}

// Only marks a voice; the sound starts in the next Update. An idle master is used itself, a
// playing one is duplicated. Since a pending request does not count as playing, two calls before
// an Update return the same idle master and cause one start.
Voice* CSoundSystem::Play(uint16_t bankId, uint16_t index) {
  Voice* master = activeVoices;
  // Duplicates carry their master's bank and index and are linked in at the head, so they must be
  // skipped to reach the master.
  while (master && (master->master || master->bankId != bankId || master->index != index)) {
    master = master->next;
  }
  if (!master) return nullptr;
  uint32_t status = 0;
  if (!PlatformAudioGetStatus(master->buffer, &status) || (status & AudioStatusLost)) {
    return nullptr;
  }
  Voice* voice = master;
  if (master->flags & VoicePlaying) {
    // Busy: a duplicate shares the master's samples and plays alongside it.
    Voice* slot = FindFreeVoice();
    if (!slot) return nullptr;
    AudioBuffer* buffer = PlatformAudioDuplicate(device, master->buffer);
    if (!buffer) return nullptr;
    AudioBuffer3D* buffer3D = PlatformAudioGetBuffer3D(buffer);
    // The slot has not been written yet, so releasing the duplicate buffer is all the undoing
    // needed.
    if (!buffer3D) {
      PlatformAudioReleaseBuffer(buffer);
      return nullptr;
    }
    *slot = Voice{};
    slot->buffer = buffer;
    slot->buffer3D = buffer3D;
    slot->flags = VoiceInUse;
    slot->master = master;
    slot->wave = Extent{nullptr, 0};
    slot->bankId = master->bankId;
    slot->index = master->index;
    slot->baseFrequency = master->baseFrequency;
    slot->baseVolume = master->baseVolume;
    slot->next = activeVoices;
    activeVoices = slot;
    voice = slot;
  }
  // A reused master may still hold the levels of an earlier SetVoiceLevel, so each play starts
  // again from the base values.
  voice->frequency = voice->baseFrequency;
  voice->volume = voice->baseVolume;
  voice->positionSource = nullptr;
  voice->velocitySource = nullptr;
  voice->flags |= VoicePlayRequest;
  return voice;
}

// Play resets levels and sources, so both are set after it. The vectors are copied into the voice
// and the sources point at those copies, so the caller's vectors need not outlive the call. A null
// vector leaves its source null, and Update then sends nothing for it.
Voice* CSoundSystem::PlayAt(uint16_t bankId, uint16_t index, const Vec3* position,
                            const Vec3* velocity, float volume, float frequency) {
  Voice* voice = Play(bankId, index);
  if (!voice) return nullptr;
  SetVoiceLevel(voice, volume, frequency);
  voice->positionSource = nullptr;
  voice->velocitySource = nullptr;
  if (position) {
    voice->position = *position;
    voice->positionSource = &voice->position;
  }
  if (velocity) {
    voice->velocity = *velocity;
    voice->velocitySource = &voice->velocity;
  }
  return voice;
}

int32_t CSoundSystem::SetVoiceLevel(Voice* voice, float volume, float frequency) {
  if (!voice) return 0;
  // Loudness rises along 1 - (1 - v)^2 from silence (-10000) to the base volume.
  float x = static_cast<float>(1.0 - static_cast<double>(volume));
  // With a base volume of 0, volume 0.5 gives x = 0.5 and a level of 0.75 * 10000 = 7500, stored
  // as -2500. Volume 1 gives the base itself, the peak of the curve.
  double level =
      (1.0 - static_cast<double>(x) * x) * (static_cast<double>(voice->baseVolume) + 10000.0);
  // The lower bound leaves room for subtracting 10000 within 32 bits.
  voice->volume = static_cast<int32_t>(TruncateInto(level, INT32_MIN + 10000, INT32_MAX) - 10000);
  double rate = static_cast<double>(voice->baseFrequency) * static_cast<double>(frequency);
  voice->frequency = static_cast<uint32_t>(TruncateInto(rate, 0, UINT32_MAX));
  return 1;
}

void CSoundSystem::Update() {
  if (!device) return;
  PlatformAudioBeginUpdate(device);
  const float(*m)[4] = listenerMatrix.m;
  PlatformAudioSetListenerPosition(listener, m[3][0], m[3][1], m[3][2]);
  // Rows 2 and 1 of the listener's transform are the camera's forward and up axes.
  PlatformAudioSetListenerOrientation(listener, m[2][0], m[2][1], m[2][2], m[1][0], m[1][1],
                                      m[1][2]);
  // Holding the address of the link that leads to the current voice lets a finished duplicate be
  // unlinked without tracking its predecessor.
  Voice** link = &activeVoices;
  while (Voice* voice = *link) {
    if (voice->flags & (VoicePlaying | VoicePlayRequest)) {
      if (const Vec3* p = voice->positionSource) {
        PlatformAudioSetPosition(voice->buffer3D, p->x, p->y, p->z);
      }
      if (const Vec3* v = voice->velocitySource) {
        PlatformAudioSetVelocity(voice->buffer3D, v->x, v->y, v->z);
      }
      PlatformAudioSetFrequency(voice->buffer, voice->frequency);
      PlatformAudioSetVolume(voice->buffer, PlayedVolume(*voice));
    }
    if (voice->flags & VoicePlayRequest) {
      // A reused master's buffer may have stopped anywhere, so it is rewound before it starts.
      PlatformAudioSetCurrentPosition(voice->buffer, 0);
      if (PlatformAudioPlay(voice->buffer)) {
        voice->flags = (voice->flags & ~VoicePlayRequest) | VoicePlaying;
      }
    }
    uint32_t status = 0;
    // Without a status nothing can be decided, so the voice stays linked with its flags until the
    // next update.
    if (!PlatformAudioGetStatus(voice->buffer, &status)) {
      link = &voice->next;
      continue;
    }
    if (!voice->master && (status & AudioStatusLost)) RefillVoice(voice);
    if (status & AudioStatusPlaying) {
      link = &voice->next;
    } else if (!voice->master) {
      voice->flags &= ~VoicePlaying;  // a failed start keeps its request for the next update
      link = &voice->next;
    } else {
      // A duplicate that has finished (or never started) gives its slot back.
      voice->flags = 0;
      PlatformAudioRelease3D(voice->buffer3D);
      PlatformAudioReleaseBuffer(voice->buffer);
      voice->buffer3D = nullptr;
      voice->buffer = nullptr;
      *link = voice->next;
      voice->next = nullptr;
    }
  }
}

// The inverse of the view is the camera's own transform, with its position in row 3. It reaches
// the device at the next Update.
int32_t CSoundSystem::SetListenerFromView(const Mat4* view) {
  // A view that cannot be inverted leaves the listener where it was.
  if (view) MatrixInverse(&listenerMatrix, nullptr, view);
  return 1;
}

// Restores a master's lost samples by parsing its wave image again; duplicates are refused, as
// they have no image of their own.
bool CSoundSystem::RefillVoice(Voice* voice) {
  if (!voice || voice->master || !voice->wave.data) return false;
  uint8_t* samples = nullptr;
  int32_t size = ParseWave(voice->wave, &samples, nullptr);
  if (size <= 0) return false;
  void* bytes = nullptr;
  uint32_t locked = 0;
  if (!PlatformAudioLock(voice->buffer, &bytes, &locked)) return false;
  // Copying the smaller of the two sizes keeps within both the locked region and the image's
  // samples.
  std::memcpy(bytes, samples, locked < static_cast<uint32_t>(size) ? locked : size);
  PlatformAudioUnlock(voice->buffer, bytes, locked);
  return true;
}
