// The headless sound device itself: where a stopped buffer resumes, how long it then plays,
// and the ranges of volume and frequency.
#include "sound_fixture.h"

namespace {

class HeadlessAudio : public testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    device = PlatformAudioOpen();
    ASSERT_NE(device, nullptr);
    AudioFormat format = {AudioFormatPcm, 1, 44100, 88200, 2, 16, 0};
    buffer = PlatformAudioCreateBuffer(device, &format, 8820);  // 6 updates
    ASSERT_NE(buffer, nullptr);
  }
  void TearDown() override { PlatformAudioClose(device); }

  /// One update of the device clock.
  void Tick() { PlatformAudioBeginUpdate(device); }
  bool Playing() {
    uint32_t status = 0;
    return PlatformAudioGetStatus(buffer, &status) && (status & AudioStatusPlaying);
  }

  AudioDevice* device = nullptr;
  AudioBuffer* buffer = nullptr;
};

TEST_F(HeadlessAudio, AStoppedBufferResumesWhereItStopped) {
  Tick();
  ASSERT_TRUE(PlatformAudioPlay(buffer));
  Tick();
  Tick();
  ASSERT_TRUE(PlatformAudioStop(buffer));
  EXPECT_FALSE(Playing());
  ASSERT_TRUE(PlatformAudioPlay(buffer));
  EXPECT_EQ(HeadlessAudioInspect(buffer).startOffset, 2940u);  // 2 of 6 updates played
  int updates = 0;
  while (Playing() && updates < 20) {
    ++updates;
    Tick();
  }
  EXPECT_EQ(updates, 4);
  // Played to its end, it starts from the beginning again.
  ASSERT_TRUE(PlatformAudioPlay(buffer));
  EXPECT_EQ(HeadlessAudioInspect(buffer).startOffset, 0u);
  EXPECT_FALSE(PlatformAudioSetCurrentPosition(buffer, 8820));
  EXPECT_TRUE(PlatformAudioSetCurrentPosition(buffer, 8819));
  EXPECT_EQ(HeadlessAudioInspect(buffer).startOffset, 8818u);  // whole frames
}

TEST_F(HeadlessAudio, VolumeAndFrequencyStayInRange) {
  struct Case {
    int32_t volume, expectVolume;
    uint32_t frequency, expectFrequency;
  } cases[] = {{-600, -600, 22050, 22050},
               {-20000, -10000, 0, 44100},
               {300, 0, 50, 100},
               {0, 0, 500000, 200000}};
  for (const Case& c : cases) {
    ASSERT_TRUE(PlatformAudioSetVolume(buffer, c.volume));
    ASSERT_TRUE(PlatformAudioSetFrequency(buffer, c.frequency));
    EXPECT_EQ(HeadlessAudioInspect(buffer).volume, c.expectVolume);
    EXPECT_EQ(HeadlessAudioInspect(buffer).frequency, c.expectFrequency);
  }
}

TEST_F(HeadlessAudio, ADuplicateSharesTheSamplesAndOutlivesItsOriginal) {
  void* bytes = nullptr;
  uint32_t size = 0;
  ASSERT_TRUE(PlatformAudioLock(buffer, &bytes, &size));
  static_cast<uint8_t*>(bytes)[0] = 77;
  PlatformAudioUnlock(buffer, bytes, size);
  AudioBuffer* dup = PlatformAudioDuplicate(device, buffer);
  ASSERT_NE(dup, nullptr);
  PlatformAudioReleaseBuffer(buffer);
  // A new buffer does not take the samples the duplicate still plays.
  AudioFormat format = {AudioFormatPcm, 1, 44100, 44100, 1, 8, 0};
  AudioBuffer* other = PlatformAudioCreateBuffer(device, &format, 4);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(HeadlessAudioInspect(dup).samples[0], 77);
  EXPECT_EQ(HeadlessAudioInspect(dup).bytes, 8820u);
  EXPECT_NE(HeadlessAudioInspect(other).samples, HeadlessAudioInspect(dup).samples);
}

}  // namespace
