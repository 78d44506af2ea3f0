// Loading and releasing sound banks: a master voice per sound, the 256-slot limit, reloading,
// releasing, and banks whose bytes cannot be trusted.
#include <cstring>

#include "sound_fixture.h"

namespace {

// Each master is checked against its own image: the expected size and samples come from parsing
// v->wave again, so the test holds whatever the order of the slots.
TEST_F(SoundTest, EverySoundGetsAMasterVoiceWithItsSamples) {
  std::vector<std::vector<uint8_t>> sounds = {
      Tone(100, 10), WriteWave(PcmFormat(2, 22050, 16), std::vector<uint8_t>(64, 3))};
  ASSERT_EQ(OpenWith(sounds, 7), 2);
  std::vector<Voice*> active = Active();
  ASSERT_EQ(active.size(), 2u);
  EXPECT_EQ(active[0]->index, 1);  // newest first
  EXPECT_EQ(active[1]->index, 0);
  for (uint16_t i = 0; i < 2; ++i) {
    Voice* v = Master(7, i);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->flags, VoiceInUse);
    EXPECT_EQ(v->baseVolume, 0);
    EXPECT_NE(v->buffer3D, nullptr);
    uint8_t* samples = nullptr;
    // A null format asks ParseWave only for the data size and the start of the samples, here 100
    // bytes for sound 0 and 64 for sound 1.
    int32_t size = ParseWave(v->wave, &samples, nullptr);
    HeadlessAudioBufferInfo info = Info(v);
    ASSERT_EQ(info.bytes, static_cast<uint32_t>(size));
    EXPECT_EQ(std::memcmp(info.samples, samples, size), 0);
  }
  EXPECT_EQ(Master(7, 0)->baseFrequency, 44100u);
  EXPECT_EQ(Master(7, 1)->baseFrequency, 22050u);
  EXPECT_EQ(Info(Master(7, 1)).format.channels, 2);
  ASSERT_EQ(sound->bankCount, 1);
  EXPECT_EQ(sound->banks[0].bankId, 7);
}

// Masters and duplicates share the same 256 slots, so a bank of 256 sounds loads but leaves no
// room for a duplicate.
TEST_F(SoundTest, TwoHundredFiftySixSoundsFillEverySlotAndOneMoreFails) {
  ASSERT_EQ(OpenWith(Tones(256, 8)), 256);
  EXPECT_EQ(InUse(), VoiceCapacity);
  EXPECT_EQ(sound->FindFreeVoice(), nullptr);
  // A busy sound cannot be duplicated: the second request is dropped.
  ASSERT_NE(sound->Play(0, 9), nullptr);
  // This update turns the request into playing. Its 8 bytes last one update, so sound 9 is still
  // busy at the next Play, which then needs a duplicate and finds no slot.
  sound->Update();
  EXPECT_EQ(sound->Play(0, 9), nullptr);

  // The slots have to be empty first; otherwise the failure below could not be put down to the
  // 257th sound alone.
  sound->ReleaseBank(0);
  ClearFailure();
  // Indices start at 0, so the sound that finds no slot is number 256, the one named in the
  // failure text.
  EXPECT_EQ(OpenWith(Tones(257, 8)), -1);
  EXPECT_EQ(InUse(), VoiceCapacity);  // the voices made so far stay until the bank is released
  EXPECT_NE(std::strstr(LastFailure(), "sound 256"), nullptr) << LastFailure();
}

// The old bank has three masters and one duplicate, and the new one two masters, so a voice left
// behind would show up in the counts.
TEST_F(SoundTest, ReloadingAnIdReplacesTheOldBank) {
  ASSERT_EQ(OpenWith(Tones(3)), 3);
  sound->Play(0, 2);
  sound->Update();
  // Sound 2 started in the update before and lasts 4410 / 735 = 6 updates, so this request cannot
  // reuse the master and takes a fourth slot.
  sound->Play(0, 2);  // a duplicate of the old bank
  sound->Update();
  ASSERT_EQ(InUse(), 4);
  std::vector<std::vector<uint8_t>> replacement = {Tone(50, 100), Tone(60, 200)};
  ASSERT_EQ(OpenWith(replacement), 2);
  EXPECT_EQ(InUse(), 2);
  EXPECT_EQ(HeadlessAudioLiveBuffers(), 3);  // the primary buffer and the two new masters
  // The new bank has only indices 0 and 1; finding index 2 would mean that an old master survived.
  EXPECT_EQ(Master(0, 2), nullptr);
  ASSERT_NE(Master(0, 1), nullptr);
  EXPECT_EQ(Info(Master(0, 1)).bytes, 60u);
  EXPECT_EQ(Info(Master(0, 1)).samples[0], 200);
  EXPECT_EQ(sound->bankCount, 1);
}

// ReleaseBank gives 1 for a known id, for an unknown one and for -1, so the effect has to be read
// from the voices and the bank list.
TEST_F(SoundTest, ReleasingOneIdKeepsTheOthersAndAnUnknownIdChangesNothing) {
  ASSERT_EQ(OpenWith(Tones(2), 1), 2);
  ASSERT_EQ(OpenWith(Tones(3), 2), 3);
  ASSERT_EQ(OpenWith(Tones(1), 3), 1);
  sound->Play(2, 0);
  sound->Update();
  // Comparing the call count before and after shows that releasing an unknown id does not touch
  // the device at all.
  int32_t calls = HeadlessAudioCallCount();
  EXPECT_EQ(sound->ReleaseBank(9), 1);
  EXPECT_EQ(HeadlessAudioCallCount(), calls);
  EXPECT_EQ(InUse(), 6);
  EXPECT_EQ(sound->bankCount, 3);

  // Bank 2 owns three of the six voices. Only its sound 0 was started, so a single Stop is
  // expected although three voices go.
  EXPECT_EQ(sound->ReleaseBank(2), 1);
  EXPECT_EQ(InUse(), 3);
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::Stop, -1), 1);  // the one playing
  ASSERT_EQ(sound->bankCount, 2);
  EXPECT_EQ(sound->banks[0].bankId, 1);  // the others keep their order
  EXPECT_EQ(sound->banks[1].bankId, 3);
  for (Voice* v : Active()) EXPECT_NE(v->bankId, 2);

  // The id -1 releases all the banks that are left; the one buffer still alive afterwards is the
  // primary buffer.
  EXPECT_EQ(sound->ReleaseBank(-1), 1);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(sound->activeVoices, nullptr);
  EXPECT_EQ(sound->bankCount, 0);
  EXPECT_EQ(HeadlessAudioLiveBuffers(), 1);
}

TEST_F(SoundTest, ManyBanksGrowTheList) {
  ASSERT_TRUE(sound->Init(nullptr));
  // One sound a bank keeps the 40 masters well below the 256 slots, so only the growth of the bank
  // list is tested.
  for (uint16_t id = 0; id < 40; ++id) ASSERT_EQ(OpenWith(Tones(1, 4), id), 1);
  ASSERT_EQ(sound->bankCount, 40);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(sound->banks[i].bankId, i);
}

// A count of zero is a valid bank: the load gives 0, not -1, and the bank still gets its entry in
// the list.
TEST_F(SoundTest, AnEmptyBankMakesNoVoices) {
  EXPECT_EQ(OpenWith({}), 0);
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(sound->bankCount, 1);
}

TEST_F(SoundTest, ADamagedBankIsRefusedWithAReason) {
  std::vector<uint8_t> good = WriteSoundBank(Tones(2, 16));
  // Patches a copy of the good bank. The count is at byte 0, the two offsets at 4 and 8 and the
  // first image at 12. The patch must lie inside the bank, since memcpy checks nothing.
  auto with = [&](size_t at, std::vector<uint8_t> bytes) {
    std::vector<uint8_t> b = good;
    std::memcpy(b.data() + at, bytes.data(), bytes.size());
    return b;
  };
  // The data chunk claims 300 bytes but holds 3, and the RIFF size agrees with the claim (4 + 24 +
  // 8 + 300 = 336). Only the end of the bank shows that the samples are not there.
  std::vector<uint8_t> shortImage =
      WriteSoundBank({WriteRiffWave({RiffChunk{"fmt ", WaveFormatBody(PcmFormat(1, 44100, 8))},
                                     RiffChunk{"data", {1, 2, 3}, 300}},
                                    4 + 24 + 8 + 300)});
  // 30 bytes are ten whole frames of three 8-bit channels, so the channel count is the only thing
  // wrong.
  std::vector<uint8_t> threeChannels =
      WriteSoundBank({WriteWave(PcmFormat(3, 44100, 8), std::vector<uint8_t>(30, 0))});
  std::vector<uint8_t> zeroRate =
      WriteSoundBank({WriteWave(PcmFormat(1, 0, 8), std::vector<uint8_t>(30, 0))});
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"no count", {1, 0, 0}, "shorter than its count"},
      {"a negative count", with(0, {0xFF, 0xFF, 0xFF, 0xFF}), "negative count"},
      {"a cut offset table", std::vector<uint8_t>(good.begin(), good.begin() + 10), "run past"},
      {"an offset past the end", with(8, {0x00, 0x10, 0x00, 0x00}), "outside the bank"},
      {"a huge offset", with(4, {0xFF, 0xFF, 0xFF, 0xFF}), "outside the bank"},
      {"an image that is not RIFF", with(12, {'X'}), "not a RIFF WAVE image"},
      {"a data chunk past the bank's end", shortImage, "not a RIFF WAVE image"},
      {"an unplayable format", threeChannels, "cannot be played"},
      {"a rate of zero", zeroRate, "cannot be played"},
  };
  ASSERT_TRUE(sound->Init(nullptr));
  for (Case& c : cases) {
    ClearFailure();
    EXPECT_EQ(sound->LoadBank(Keep(c.bytes), 0), -1) << c.what;
    EXPECT_NE(std::strstr(LastFailure(), c.reason), nullptr) << c.what << ": " << LastFailure();
    // A load that fails part way keeps the voices it has made, so the bank is released before the
    // next case.
    sound->ReleaseBank(0);
  }
  EXPECT_EQ(InUse(), 0);
  EXPECT_EQ(HeadlessAudioLiveBuffers(), 1);
}

TEST_F(SoundTest, ADeviceFailureWhileMakingAVoiceLeavesItsSlotFree) {
  const HeadlessAudioFault faults[] = {HeadlessAudioFault::CreateBuffer,
                                       HeadlessAudioFault::Buffer3D, HeadlessAudioFault::Lock};
  for (HeadlessAudioFault fault : faults) {
    // Starts again with a fresh system and device, so no voice or call from the fault before is
    // counted.
    SetUp();
    // The device is opened before the fault is set, so the two calls let through belong to sounds
    // 0 and 1.
    ASSERT_TRUE(sound->Init(nullptr));
    HeadlessAudioFail(fault, 2, 1);  // the third sound fails
    EXPECT_EQ(OpenWith(Tones(4)), -1) << static_cast<int>(fault);
    // The fault strikes once only. A load that went on to sound 3 after the failure would leave
    // three voices, so 2 also shows that it stopped.
    EXPECT_EQ(InUse(), 2);
    EXPECT_EQ(sound->voices[2].flags, 0u);
    EXPECT_EQ(HeadlessAudioLiveBuffers(), 3);  // primary and two masters: nothing leaked
    EXPECT_NE(std::strstr(LastFailure(), "sound 2 of bank 0"), nullptr) << LastFailure();
  }
}

}  // namespace
