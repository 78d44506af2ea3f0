// The sound layer on DirectSound, on the test run's null sound server: what DirectSound is told
// is read back through its own interfaces. The layer's words in DirectSound's terms, buffers
// silent until written, play positions advancing at the sample rate times the frequency,
// positions in whole frames inside the samples, volume and frequency held to their ranges,
// duplicates that share the samples and play overlapped, 3D positions and the listener, and
// releases that leave nothing held.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/dsound_fixture.h"

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr AudioFormat Mix = {AudioFormatPcm, 2, 44100, 176400, 4, 16, 0};

AudioFormat Mono16(uint32_t rate) {
  return AudioFormat{AudioFormatPcm, 1, rate, 2 * rate, 2, 16, 0};
}

uint32_t Status(AudioBuffer* buffer) {
  uint32_t status = ~0u;
  EXPECT_TRUE(PlatformAudioGetStatus(buffer, &status));
  return status;
}

void ExpectVector(const D3DVECTOR& v, float x, float y, float z, const char* what) {
  EXPECT_EQ(v.x, x) << what;
  EXPECT_EQ(v.y, y) << what;
  EXPECT_EQ(v.z, z) << what;
}

TEST(DirectSoundWords, TranslateBetweenTheLayerAndDirectSound) {
  const struct {
    DWORD configuration;
    uint32_t speakers;
  } speakers[] = {
      {DSSPEAKER_MONO, AudioSpeakersMono},
      {DSSPEAKER_COMBINED(DSSPEAKER_STEREO, DSSPEAKER_GEOMETRY_WIDE), AudioSpeakersStereo},
      {DSSPEAKER_HEADPHONE, AudioSpeakersStereo},
      {DSSPEAKER_5POINT1, AudioSpeakersStereo},
      {DSSPEAKER_7POINT1_SURROUND, AudioSpeakersStereo},
      {DSSPEAKER_DIRECTOUT, 0},
      {0x2A, 0},
  };
  for (const auto& c : speakers) {
    EXPECT_EQ(SpeakersFromDirectSound(c.configuration), c.speakers) << std::hex << c.configuration;
  }
  // Setting a word and reading it back gives the word.
  for (uint32_t word : {uint32_t{AudioSpeakersMono}, uint32_t{AudioSpeakersStereo}}) {
    EXPECT_EQ(SpeakersFromDirectSound(DirectSoundSpeakers(word)), word);
  }
  EXPECT_EQ(DirectSoundSpeakers(3), 0u);

  const struct {
    DWORD directSound;
    uint32_t layer;
  } status[] = {
      {0, 0},
      {DSBSTATUS_PLAYING, AudioStatusPlaying},
      {DSBSTATUS_BUFFERLOST, AudioStatusLost},
      {DSBSTATUS_PLAYING | DSBSTATUS_LOOPING | DSBSTATUS_LOCSOFTWARE, AudioStatusPlaying},
  };
  for (const auto& c : status) EXPECT_EQ(StatusFromDirectSound(c.directSound), c.layer);

  EXPECT_EQ(DirectSoundCooperation(AudioCooperationNormal), DWORD{DSSCL_NORMAL});
  EXPECT_EQ(DirectSoundCooperation(AudioCooperationPriority), DWORD{DSSCL_PRIORITY});
  EXPECT_EQ(DirectSoundCooperation(static_cast<AudioCooperation>(3)), 0u);

  // A sound file's block align and byte rate may disagree with its samples; DirectSound is
  // given the ones of its frames.
  const AudioFormat odd = {AudioFormatPcm, 2, 11025, 7, 0, 8, 0};
  const WAVEFORMATEX wave = DirectSoundFormat(odd);
  EXPECT_EQ(wave.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(wave.nChannels, 2);
  EXPECT_EQ(wave.nSamplesPerSec, 11025u);
  EXPECT_EQ(wave.wBitsPerSample, 8);
  EXPECT_EQ(wave.nBlockAlign, 2);
  EXPECT_EQ(wave.nAvgBytesPerSec, 22050u);
  EXPECT_EQ(wave.cbSize, 0);
}

class DirectSoundDevice : public testing::Test {
 protected:
  void SetUp() override {
    device = PlatformAudioOpen();
    ASSERT_NE(device, nullptr);
    ASSERT_NE(DirectSoundOf(device), nullptr)
        << "DirectSound opened no device: the tests need the test run's sound server";
    ASSERT_TRUE(PlatformAudioSetCooperativeLevel(device, nullptr, AudioCooperationPriority));
    primary = PlatformAudioCreatePrimary(device);
    ASSERT_NE(primary, nullptr);
    listener = PlatformAudioGetListener(primary);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(PlatformAudioSetFormat(primary, &Mix));
  }
  void TearDown() override { PlatformAudioClose(device); }

  /// A static buffer of the given length of a 441 Hz tone in 16-bit mono at rate.
  AudioBuffer* Tone(uint32_t rate, double seconds) {
    const AudioFormat format = Mono16(rate);
    AudioBuffer* buffer =
        PlatformAudioCreateBuffer(device, &format, 2 * static_cast<uint32_t>(seconds * rate));
    void* bytes = nullptr;
    uint32_t size = 0;
    if (!buffer || !PlatformAudioLock(buffer, &bytes, &size)) return nullptr;
    auto* samples = static_cast<int16_t*>(bytes);
    for (uint32_t i = 0; i < size / 2; ++i) {
      samples[i] = static_cast<int16_t>(std::lround(12000 * std::sin(2 * Pi * 441 * i / rate)));
    }
    return PlatformAudioUnlock(buffer, bytes, size) ? buffer : nullptr;
  }

  AudioDevice* device = nullptr;
  AudioBuffer* primary = nullptr;
  AudioListener* listener = nullptr;
};

TEST_F(DirectSoundDevice, OpensWithTheMixFormatAndTheDevicesOwnSpeakers) {
  EXPECT_EQ(PlatformAudioOpen(), nullptr);  // one device at a time
  WAVEFORMATEX mix = {};
  ASSERT_EQ(DirectSoundBufferOf(primary)->GetFormat(&mix, sizeof mix, nullptr), DS_OK);
  EXPECT_EQ(mix.nChannels, 2);
  EXPECT_EQ(mix.nSamplesPerSec, 44100u);
  EXPECT_EQ(mix.wBitsPerSample, 16);

  DWORD own = 0;
  ASSERT_EQ(DirectSoundOf(device)->GetSpeakerConfig(&own), DS_OK);
  uint32_t speakers = 0;
  ASSERT_TRUE(PlatformAudioGetSpeakerConfig(device, &speakers));
  EXPECT_EQ(speakers, SpeakersFromDirectSound(own));
  uint32_t shown = 0;  // the diagnostic line's word is DirectSound's own
  ASSERT_TRUE(PlatformAudioSystemSpeakerConfig(device, &shown));
  EXPECT_EQ(shown, own);
  // Handing the word back keeps the device's configuration, speaker geometry and all.
  ASSERT_TRUE(PlatformAudioSetSpeakerConfig(device, speakers));
  DWORD after = 0;
  ASSERT_EQ(DirectSoundOf(device)->GetSpeakerConfig(&after), DS_OK);
  EXPECT_EQ(after, own);
  EXPECT_FALSE(PlatformAudioSetSpeakerConfig(device, 3));

  // The game's own window takes the cooperative level as well as none does.
  ASSERT_TRUE(PlatformRegisterWindowClass("DirectSoundTest", PlatformDefWindowProc));
  PlatformWindow* window =
      PlatformCreateWindow("DirectSoundTest", "DirectSoundTest", WindowStyle::Framed, 0, 0, 64, 64);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(PlatformAudioSetCooperativeLevel(device, window, AudioCooperationPriority));
  EXPECT_FALSE(PlatformAudioSetCooperativeLevel(device, window, static_cast<AudioCooperation>(3)));
  PlatformDestroyWindow(window);

  AudioFormat unplayable = Mix;
  unplayable.bitsPerSample = 24;
  EXPECT_FALSE(PlatformAudioSetFormat(primary, &unplayable));
  EXPECT_EQ(PlatformAudioGetBuffer3D(primary), nullptr);
}

TEST_F(DirectSoundDevice, NewBuffersAreSilentAndAtLeastAsLongAsAsked) {
  const struct {
    AudioFormat format;
    uint32_t bytes;
    uint8_t silence;
    uint32_t least;  // DirectSound keeps 4 bytes at least
  } cases[] = {
      {{AudioFormatPcm, 1, 22050, 22050, 1, 8, 0}, 100, 0x80, 100},
      {Mono16(22050), 1000, 0, 1000},
      {Mono16(22050), 2, 0, 4},
      {{AudioFormatPcm, 1, 8000, 8000, 1, 8, 0}, 1, 0x80, 4},
      // block align and byte rate taken from the samples, not the file
      {{AudioFormatPcm, 2, 11025, 9, 3, 16, 0}, 4000, 0, 4000},
  };
  for (const auto& c : cases) {
    AudioBuffer* buffer = PlatformAudioCreateBuffer(device, &c.format, c.bytes);
    ASSERT_NE(buffer, nullptr) << c.bytes;
    void* bytes = nullptr;
    uint32_t size = 0;
    ASSERT_TRUE(PlatformAudioLock(buffer, &bytes, &size));
    EXPECT_GE(size, c.least);
    EXPECT_EQ(size % AudioFrameBytes(c.format), 0u);
    std::vector<uint8_t> silent(size, c.silence);
    EXPECT_EQ(std::memcmp(bytes, silent.data(), size), 0) << c.bytes;
    EXPECT_TRUE(PlatformAudioUnlock(buffer, bytes, size));
    WAVEFORMATEX wave = {};
    ASSERT_EQ(DirectSoundBufferOf(buffer)->GetFormat(&wave, sizeof wave, nullptr), DS_OK);
    EXPECT_EQ(wave.nBlockAlign, AudioFrameBytes(c.format));
    EXPECT_EQ(wave.nSamplesPerSec, c.format.samplesPerSecond);
    PlatformAudioReleaseBuffer(buffer);
  }
  AudioFormat unplayable = Mono16(22050);
  unplayable.channels = 3;
  EXPECT_EQ(PlatformAudioCreateBuffer(device, &unplayable, 1000), nullptr);
  const AudioFormat playable = Mono16(22050);
  EXPECT_EQ(PlatformAudioCreateBuffer(device, &playable, 0), nullptr);
}

// The three play together, so that a busy machine that holds the mixer up holds up all three:
// against each other they keep the ratio of their frequencies to 10%, and against the clock the
// first runs no faster than real time (a mixer held up by a loaded machine runs slower: only a
// quarter of real time is required).
TEST_F(DirectSoundDevice, PlayPositionsAdvanceAtTheSampleRateTimesTheFrequency) {
  const struct {
    uint32_t frequency;
    uint32_t playing;  // samples a second
  } cases[] = {{0, 22050}, {44100, 44100}, {11025, 11025}};
  AudioBuffer* buffers[3] = {};
  for (int i = 0; i < 3; ++i) {
    buffers[i] = Tone(22050, 2.0);
    ASSERT_NE(buffers[i], nullptr);
    ASSERT_TRUE(PlatformAudioSetFrequency(buffers[i], cases[i].frequency));
    DWORD frequency = 0;
    ASSERT_EQ(DirectSoundBufferOf(buffers[i])->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, cases[i].playing);
  }
  for (AudioBuffer* buffer : buffers) ASSERT_TRUE(PlatformAudioPlay(buffer));
  for (AudioBuffer* buffer : buffers) EXPECT_EQ(Status(buffer), uint32_t{AudioStatusPlaying});
  Pause(0.1);  // past the start of the mix
  DWORD from[3], to[3];
  const double t0 = Seconds();
  for (int i = 0; i < 3; ++i) from[i] = PlayPosition(buffers[i]);
  Pause(0.5);
  for (int i = 0; i < 3; ++i) to[i] = PlayPosition(buffers[i]);
  const double seconds = Seconds() - t0;
  const double own = (to[0] - from[0]) / 2.0;  // samples played at the samples' own rate
  EXPECT_LE(own / seconds, 1.1 * 22050);
  EXPECT_GE(own / seconds, 0.25 * 22050);
  for (int i = 1; i < 3; ++i) {
    const double ratio = (to[i] - from[i]) / 2.0 / own;
    EXPECT_NEAR(ratio, cases[i].playing / 22050.0, 0.1 * cases[i].playing / 22050.0)
        << cases[i].frequency;
  }
}

TEST_F(DirectSoundDevice, PlaysOnceStopsWhereItIsAndStartsAgainAtWholeFramesInside) {
  AudioBuffer* buffer = Tone(22050, 0.2);  // 8820 bytes
  ASSERT_NE(buffer, nullptr);
  ASSERT_TRUE(PlatformAudioPlay(buffer));
  for (int i = 0; i < 200 && Status(buffer) != 0u; ++i) Pause(0.01);
  EXPECT_EQ(Status(buffer), 0u) << "played once, without looping";
  EXPECT_EQ(PlayPosition(buffer), 0u) << "back at the start after its end";

  ASSERT_TRUE(PlatformAudioPlay(buffer));
  Pause(0.1);
  ASSERT_TRUE(PlatformAudioStop(buffer));
  const DWORD stopped = PlayPosition(buffer);
  EXPECT_GT(stopped, 0u);
  Pause(0.1);
  EXPECT_EQ(PlayPosition(buffer), stopped);

  const struct {
    uint32_t offset;
    bool inside;
    DWORD at;
  } cases[] = {
      {0, true, 0}, {3, true, 2}, {8819, true, 8818}, {8820, false, 0}, {100000, false, 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(PlatformAudioSetCurrentPosition(buffer, 6000));
    EXPECT_EQ(PlatformAudioSetCurrentPosition(buffer, c.offset), c.inside) << c.offset;
    EXPECT_EQ(PlayPosition(buffer), c.inside ? c.at : 6000u) << c.offset;
  }
}

TEST_F(DirectSoundDevice, VolumeAndFrequencyAreHeldToTheirRanges) {
  AudioBuffer* buffer = Tone(22050, 0.1);
  ASSERT_NE(buffer, nullptr);
  IDirectSoundBuffer* native = DirectSoundBufferOf(buffer);
  const struct {
    int32_t asked;
    LONG set;
  } volumes[] = {{-600, -600}, {-20000, DSBVOLUME_MIN}, {500, DSBVOLUME_MAX}, {-10000, -10000}};
  for (const auto& c : volumes) {
    ASSERT_TRUE(PlatformAudioSetVolume(buffer, c.asked)) << c.asked;
    LONG volume = 1;
    ASSERT_EQ(native->GetVolume(&volume), DS_OK);
    EXPECT_EQ(volume, c.set) << c.asked;
  }
  const struct {
    uint32_t asked;
    DWORD set;
  } frequencies[] = {
      {44100, 44100}, {50, DSBFREQUENCY_MIN}, {300000, DSBFREQUENCY_MAX}, {0, 22050}, {100, 100}};
  for (const auto& c : frequencies) {
    ASSERT_TRUE(PlatformAudioSetFrequency(buffer, c.asked)) << c.asked;
    DWORD frequency = 0;
    ASSERT_EQ(native->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, c.set) << c.asked;
  }
  EXPECT_FALSE(PlatformAudioSetVolume(primary, 0));
  EXPECT_FALSE(PlatformAudioSetFrequency(primary, 22050));
}

TEST_F(DirectSoundDevice, DuplicatesShareTheSamplesTakeTheSettingsAndPlayOverlapped) {
  AudioBuffer* original = Tone(22050, 1.0);
  ASSERT_NE(original, nullptr);
  AudioBuffer3D* controls = PlatformAudioGetBuffer3D(original);
  ASSERT_NE(controls, nullptr);
  ASSERT_TRUE(PlatformAudioSetVolume(original, -300));
  ASSERT_TRUE(PlatformAudioSetFrequency(original, 33075));
  ASSERT_TRUE(PlatformAudioSetPosition(controls, 3, 4, 5));
  ASSERT_TRUE(PlatformAudioSetVelocity(controls, 1, -2, 0.5f));
  ASSERT_TRUE(PlatformAudioPlay(original));
  Pause(0.2);

  AudioBuffer* copy = PlatformAudioDuplicate(device, original);
  ASSERT_NE(copy, nullptr);
  AudioBuffer3D* copyControls = PlatformAudioGetBuffer3D(copy);
  ASSERT_NE(copyControls, nullptr);
  EXPECT_EQ(Status(copy), 0u);
  EXPECT_EQ(PlayPosition(copy), 0u);
  LONG volume[2] = {};
  DWORD frequency[2] = {};
  D3DVECTOR position[2], velocity[2];
  AudioBuffer* both[2] = {original, copy};
  AudioBuffer3D* both3D[2] = {controls, copyControls};
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(DirectSoundBufferOf(both[i])->GetVolume(&volume[i]), DS_OK);
    ASSERT_EQ(DirectSoundBufferOf(both[i])->GetFrequency(&frequency[i]), DS_OK);
    ASSERT_EQ(DirectSound3DOf(both3D[i])->GetPosition(&position[i]), DS_OK);
    ASSERT_EQ(DirectSound3DOf(both3D[i])->GetVelocity(&velocity[i]), DS_OK);
  }
  EXPECT_EQ(volume[1], volume[0]);
  EXPECT_EQ(frequency[1], 33075u);
  ExpectVector(position[1], 3, 4, 5, "position");
  ExpectVector(velocity[1], 1, -2, 0.5f, "velocity");

  // One memory: what is written through the copy is what the original holds.
  void* bytes = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(PlatformAudioLock(copy, &bytes, &size));
  std::vector<uint8_t> held(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + size);
  ASSERT_TRUE(PlatformAudioUnlock(copy, bytes, size));
  ASSERT_TRUE(PlatformAudioLock(original, &bytes, &size));
  ASSERT_EQ(size, held.size());
  EXPECT_EQ(std::memcmp(bytes, held.data(), size), 0);
  ASSERT_TRUE(PlatformAudioUnlock(original, bytes, size));

  ASSERT_TRUE(PlatformAudioPlay(copy));
  Pause(0.2);
  const DWORD first[2] = {PlayPosition(original), PlayPosition(copy)};
  EXPECT_EQ(Status(original), uint32_t{AudioStatusPlaying});
  EXPECT_EQ(Status(copy), uint32_t{AudioStatusPlaying});
  EXPECT_GT(first[0], first[1]) << "the original started first";
  // The copy goes on when the original is released.
  PlatformAudioRelease3D(controls);
  PlatformAudioReleaseBuffer(original);
  Pause(0.2);
  EXPECT_GT(PlayPosition(copy), first[1]);
  EXPECT_EQ(Status(copy), uint32_t{AudioStatusPlaying});
  EXPECT_EQ(PlatformAudioDuplicate(device, primary), nullptr);
}

TEST_F(DirectSoundDevice, ThreeDPositionsAndTheListenerAreDirectSoundsAsSet) {
  AudioBuffer* buffer = Tone(22050, 0.1);
  ASSERT_NE(buffer, nullptr);
  AudioBuffer3D* controls = PlatformAudioGetBuffer3D(buffer);
  ASSERT_NE(controls, nullptr);
  IDirectSound3DBuffer* native = DirectSound3DOf(controls);
  DS3DBUFFER settings = {};
  settings.dwSize = sizeof settings;
  ASSERT_EQ(native->GetAllParameters(&settings), DS_OK);
  ExpectVector(settings.vPosition, 0, 0, 0, "new position");
  ExpectVector(settings.vVelocity, 0, 0, 0, "new velocity");
  EXPECT_EQ(settings.dwMode, DWORD{DS3DMODE_NORMAL});

  // The game's coordinates are DirectSound's: nothing is turned or mirrored.
  ASSERT_TRUE(PlatformAudioSetPosition(controls, -2.5f, 1, 40));
  ASSERT_TRUE(PlatformAudioSetVelocity(controls, 0.25f, -9.8f, 3));
  ASSERT_EQ(native->GetAllParameters(&settings), DS_OK);
  ExpectVector(settings.vPosition, -2.5f, 1, 40, "position");
  ExpectVector(settings.vVelocity, 0.25f, -9.8f, 3, "velocity");
  EXPECT_EQ(settings.dwMode, DWORD{DS3DMODE_NORMAL});

  ASSERT_TRUE(PlatformAudioSetListenerPosition(listener, 1, 2, -3));
  ASSERT_TRUE(PlatformAudioSetListenerOrientation(listener, 0.6f, 0, 0.8f, 0, 1, 0));
  DS3DLISTENER heard = {};
  heard.dwSize = sizeof heard;
  ASSERT_EQ(DirectSoundListenerOf(listener)->GetAllParameters(&heard), DS_OK);
  ExpectVector(heard.vPosition, 1, 2, -3, "listener position");
  ExpectVector(heard.vOrientFront, 0.6f, 0, 0.8f, "listener front");
  ExpectVector(heard.vOrientTop, 0, 1, 0, "listener top");
  // Distance, roll-off and Doppler stay DirectSound's own.
  EXPECT_EQ(heard.flDistanceFactor, DS3D_DEFAULTDISTANCEFACTOR);
  EXPECT_EQ(heard.flRolloffFactor, DS3D_DEFAULTROLLOFFFACTOR);
  EXPECT_EQ(heard.flDopplerFactor, DS3D_DEFAULTDOPPLERFACTOR);

  EXPECT_EQ(PlatformAudioGetListener(buffer), nullptr);
  PlatformAudioRelease3D(controls);
  EXPECT_FALSE(PlatformAudioSetPosition(controls, 0, 0, 0));
  PlatformAudioReleaseListener(listener);
  EXPECT_FALSE(PlatformAudioSetListenerPosition(listener, 0, 0, 0));
}

TEST_F(DirectSoundDevice, ReleasingABufferLetsGoOfWhatIsStillHeldOnIt) {
  AudioBuffer* buffer = Tone(22050, 0.1);
  ASSERT_NE(buffer, nullptr);
  IDirectSound3DBuffer* controls = DirectSound3DOf(PlatformAudioGetBuffer3D(buffer));
  ASSERT_NE(controls, nullptr);
  IDirectSound3DListener* heard = DirectSoundListenerOf(listener);
  // A reference of our own on each: once the backend has let go, ours is the last.
  controls->AddRef();
  heard->AddRef();
  PlatformAudioReleaseBuffer(buffer);   // its 3D controls still held
  PlatformAudioReleaseBuffer(primary);  // the listener still held
  EXPECT_EQ(controls->Release(), 0u);
  EXPECT_EQ(heard->Release(), 0u);
  PlatformAudioReleaseBuffer(buffer);  // safe to repeat
  PlatformAudioRelease3D(nullptr);
  PlatformAudioReleaseListener(nullptr);
}

}  // namespace
