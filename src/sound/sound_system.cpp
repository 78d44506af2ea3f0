// The sound system's device and banks: opening and closing the device with its primary buffer
// and listener, and turning every sound of a bank into a master voice.
#include "sound/sound_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/failure.h"
#include "platform/platform_debug.h"

namespace {

/// The mix: 44.1 kHz, 16-bit stereo.
constexpr AudioFormat PrimaryFormat = {AudioFormatPcm, 2, 44100, 176400, 4, 16, 0};

/// Stops (when playing) and releases a voice's buffers, and marks the slot free.
void FreeVoice(Voice* voice) {
  // The stop comes first because it needs the buffer that is released below. The voice's next is
  // left as it is, so ReleaseBank can still unlink the slot afterwards.
  if (voice->flags & VoicePlaying) PlatformAudioStop(voice->buffer);
  voice->flags = 0;
  PlatformAudioRelease3D(voice->buffer3D);
  PlatformAudioReleaseBuffer(voice->buffer);
  voice->buffer3D = nullptr;
  voice->buffer = nullptr;
}

}  // namespace

CSoundSystem::CSoundSystem()
    : device(nullptr),
      primaryBuffer(nullptr),
      listener(nullptr),
      listenerMatrix(Mat4Identity),
      activeVoices(nullptr),
      voices{},
      banks(nullptr),
      bankCount(0),
      bankCapacity(0),
      masterVolume(MasterVolumeSteps),
      muted(false),
      inFront(true) {}

CSoundSystem::~CSoundSystem() {
  // Shutdown empties the bank list but keeps its memory for another Init, so the array itself is
  // freed only here.
  Shutdown();
  std::free(banks);
  banks = nullptr;
  bankCount = 0;
  bankCapacity = 0;
}

bool CSoundSystem::Init(PlatformWindow* window) {
  if (device) Shutdown();  // opening again starts from a closed device
  listenerMatrix = Mat4Identity;
  device = PlatformAudioOpen();
  if (!device) {
    NoteFailure("cannot open the sound device");
    return false;
  }
  const char* failed = nullptr;
  // Each step needs the one before it, and the chain ends at the first failure. Members not
  // reached are still null, so one clean-up serves all four cases.
  if (!PlatformAudioSetCooperativeLevel(device, window, AudioCooperationPriority)) {
    failed = "the sound device refuses priority use";
  } else if (!(primaryBuffer = PlatformAudioCreatePrimary(device))) {
    failed = "the sound device has no primary buffer";
  } else if (!(listener = PlatformAudioGetListener(primaryBuffer))) {
    failed = "the sound device has no 3D listener";
  } else if (!PlatformAudioSetFormat(primaryBuffer, &PrimaryFormat)) {
    failed = "the sound device cannot mix 16-bit stereo at 44100 Hz";
  }
  if (failed) {
    NoteFailure("%s", failed);
    PlatformAudioReleaseListener(listener);
    PlatformAudioReleaseBuffer(primaryBuffer);
    PlatformAudioClose(device);
    listener = nullptr;
    primaryBuffer = nullptr;
    device = nullptr;
    return false;
  }
  uint32_t speakers = 0;
  // A failed query is not an error: Init still succeeds. The value read is set again unchanged,
  // while the system's word only goes into the debug line.
  if (PlatformAudioGetSpeakerConfig(device, &speakers)) {
    char line[32];
    uint32_t shown = speakers;  // the system's own word where it has one
    if (!PlatformAudioSystemSpeakerConfig(device, &shown)) shown = speakers;
    std::snprintf(line, sizeof(line), "Speaker %x\n", shown);
    PlatformDebugOutput(line);
    PlatformAudioSetSpeakerConfig(device, speakers);
  }
  return true;
}

void CSoundSystem::Shutdown() {
  // Voices go before the device, since their buffers were created from it.
  ReleaseBank(-1);
  activeVoices = nullptr;
  PlatformAudioReleaseListener(listener);
  listener = nullptr;
  PlatformAudioReleaseBuffer(primaryBuffer);
  primaryBuffer = nullptr;
  PlatformAudioClose(device);
  device = nullptr;
}

Voice* CSoundSystem::FindFreeVoice() {
  for (Voice& voice : voices) {
    // The slot is not reserved by being found: until the caller sets VoiceInUse, a second call
    // returns the same one.
    if ((voice.flags & VoiceInUse) == 0) return &voice;
  }
  return nullptr;
}

bool CSoundSystem::CreateMasterVoice(Extent wave, uint16_t bankId, uint16_t index) {
  Voice* voice = FindFreeVoice();
  if (!voice) {
    NoteFailure("sound %u of bank %u: all %d voices are in use", index, bankId, VoiceCapacity);
    return false;
  }
  *voice = Voice{};
  uint8_t* samples = nullptr;
  AudioFormat format;
  // No copy is made here: samples points into the wave image itself.
  int32_t size = ParseWave(wave, &samples, &format);
  if (size <= 0) {
    NoteFailure("sound %u of bank %u is not a RIFF WAVE image with format and samples", index,
                bankId);
    return false;
  }
  if (!AudioFormatPlayable(format)) {
    NoteFailure(
        "sound %u of bank %u has a format that cannot be played (%u channels, %u bits, "
        "%u Hz)",
        index, bankId, format.channels, format.bitsPerSample, format.samplesPerSecond);
    return false;
  }
  // The && chain skips every step after a failed one, so a closed device ends in the same failure
  // branch as a refused buffer.
  bool ok = device && (voice->buffer = PlatformAudioCreateBuffer(
                           device, &format, static_cast<uint32_t>(size))) != nullptr;
  ok = ok && (voice->buffer3D = PlatformAudioGetBuffer3D(voice->buffer)) != nullptr;
  void* bytes = nullptr;
  uint32_t locked = 0;
  ok = ok && PlatformAudioLock(voice->buffer, &bytes, &locked);
  if (!ok) {
    NoteFailure("the sound device cannot hold sound %u of bank %u", index, bankId);
    PlatformAudioRelease3D(voice->buffer3D);
    PlatformAudioReleaseBuffer(voice->buffer);
    *voice = Voice{};
    return false;
  }
  // Copies the smaller of the two sizes: with 960 bytes locked for a 1000-byte sound, 960 are
  // copied.
  std::memcpy(bytes, samples, locked < static_cast<uint32_t>(size) ? locked : size);
  PlatformAudioUnlock(voice->buffer, bytes, locked);
  // The slot counts as taken only from here, so every failure above leaves it free and out of
  // activeVoices.
  voice->flags = VoiceInUse;
  voice->master = nullptr;
  // Still refers to the bank's bytes, which therefore have to outlive the voice.
  voice->wave = wave;
  voice->bankId = bankId;
  voice->index = index;
  voice->baseFrequency = format.samplesPerSecond;
  voice->baseVolume = 0;
  voice->next = activeVoices;
  activeVoices = voice;
  return true;
}

int32_t CSoundSystem::LoadBank(Extent bank, uint16_t bankId) {
  // Dropping the old bank first keeps ids unique and frees its slots for the new sounds. It stays
  // dropped even when the new bank then fails to load.
  ReleaseBank(bankId);
  if (bankCount == bankCapacity) {
    // Room grows 4, 8, 16 and so on; the result goes through grown so that a failed realloc leaves
    // the old list valid.
    int32_t capacity = bankCapacity ? 2 * bankCapacity : 4;
    void* grown = std::realloc(banks, sizeof(BankRecord) * static_cast<size_t>(capacity));
    if (!grown) {
      NoteFailure("no memory for the list of sound banks");
      return -1;
    }
    banks = static_cast<BankRecord*>(grown);
    bankCapacity = capacity;
  }
  // Recorded before the checks, so after a later -1 the record and the voices already made remain
  // until this id is released or loaded again.
  banks[bankCount++] = BankRecord{bank, bankId};
  if (!ExtentHas(bank, 0, 4)) {
    NoteFailure("sound bank %u is shorter than its count", bankId);
    return -1;
  }
  int32_t count = LoadI32(bank.data);
  if (count < 0) {
    NoteFailure("sound bank %u has a negative count (%d)", bankId, count);
    return -1;
  }
  // The product is taken in 64 bits: a count of 0x40000000 would wrap to 0 in 32 bits and pass the
  // check.
  if (!ExtentHas(bank, 4, 4 * static_cast<int64_t>(count))) {
    NoteFailure("the offsets of sound bank %u (%d sounds) run past its %d bytes", bankId, count,
                bank.size);
    return -1;
  }
  for (int32_t i = 0; i < count; ++i) {
    // Offsets count from the start of the bank and follow the 4-byte count, so the one for sound 2
    // is read at byte 12.
    uint32_t offset = LoadU32(bank.data + 4 + 4 * static_cast<int64_t>(i));
    if (!ExtentHas(bank, offset, 1)) {
      NoteFailure("sound %d of bank %u starts at %u, outside the bank's %d bytes", i, bankId,
                  offset, bank.size);
      return -1;
    }
    // Indices beyond 65535 cannot be reached: the voices run out long before.
    if (!CreateMasterVoice(ExtentFrom(bank, offset), bankId, static_cast<uint16_t>(i))) {
      return -1;
    }
  }
  return count;
}

int32_t CSoundSystem::ReleaseBank(int32_t bankId) {
  // link addresses the pointer that leads to the current voice, so the head and later voices are
  // unlinked the same way.
  Voice** link = &activeVoices;
  while (Voice* voice = *link) {
    if (bankId == -1 || voice->bankId == bankId) {
      FreeVoice(voice);
      *link = voice->next;
      voice->next = nullptr;
    } else {
      link = &voice->next;
    }
  }
  int32_t kept = 0;
  for (int32_t i = 0; i < bankCount; ++i) {
    // Kept records move down in load order: releasing 2 from ids 1, 2, 3 leaves 1, 3. For -1
    // nothing is kept and the count becomes 0.
    if (bankId != -1 && banks[i].bankId != bankId) banks[kept++] = banks[i];
  }
  bankCount = kept;
  return 1;
}
