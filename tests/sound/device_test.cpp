// Opening and closing the sound device: the primary buffer, its format and listener, the
// speaker line, the failures of each step and a repeated shutdown.
#include <cstring>

#include "sound_fixture.h"

namespace {

// Init is expected to reset the listener matrix, open a 16-bit stereo mix at 44100 Hz, and report
// the speaker configuration and set it again.
TEST_F(SoundTest, InitOpensTheDeviceWithAStereoMixAndAListener) {
  sound->listenerMatrix.m[3][0] = 5;  // left over from an earlier run
  HeadlessAudioSetSpeakers(0x2a);
  ASSERT_TRUE(sound->Init(nullptr));
  EXPECT_NE(sound->device, nullptr);
  EXPECT_NE(sound->primaryBuffer, nullptr);
  EXPECT_NE(sound->listener, nullptr);
  EXPECT_EQ(std::memcmp(&sound->listenerMatrix, &Mat4Identity, sizeof(Mat4)), 0);
  EXPECT_EQ(HeadlessAudioCooperativeLevel(), AudioCooperationPriority);
  AudioFormat mix = HeadlessAudioMixFormat();
  EXPECT_EQ(mix.formatTag, 1);
  EXPECT_EQ(mix.channels, 2);
  EXPECT_EQ(mix.samplesPerSecond, 44100u);
  // Two channels of 2 bytes make a frame of 4 bytes, and 44100 frames of 4 bytes make 176400 bytes
  // a second.
  EXPECT_EQ(mix.averageBytesPerSecond, 176400u);
  EXPECT_EQ(mix.blockAlign, 4);
  EXPECT_EQ(mix.bitsPerSample, 16);
  // The configuration is printed in hexadecimal without a prefix, and the last call that Init
  // makes carries the same value back to the device.
  EXPECT_EQ(HeadlessDebugOutput(), "Speaker 2a\n");
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::SetSpeakers, -1), 1);
  EXPECT_EQ(HeadlessAudioCalls()[HeadlessAudioCallCount() - 1].value, 0x2a);
}

// A failure at Open leaves nothing to release, while the other steps fail with the device already
// open. The same end state is expected of them all: null pointers, a closed device and no live
// buffers.
TEST_F(SoundTest, AFailedInitReleasesWhatItObtained) {
  const HeadlessAudioFault faults[] = {HeadlessAudioFault::Open,
                                       HeadlessAudioFault::CooperativeLevel,
                                       HeadlessAudioFault::CreatePrimary,
                                       HeadlessAudioFault::Listener, HeadlessAudioFault::SetFormat};
  for (HeadlessAudioFault fault : faults) {
    HeadlessReset();
    ClearFailure();
    // Each fault gets a system of its own, so pointers left by one failed Init cannot hide those
    // of the next.
    CSoundSystem s;
    s.listenerMatrix.m[0][0] = 3;
    HeadlessAudioFail(fault, 0, -1);
    EXPECT_FALSE(s.Init(nullptr)) << static_cast<int>(fault);
    EXPECT_EQ(s.device, nullptr);
    EXPECT_EQ(s.primaryBuffer, nullptr);
    EXPECT_EQ(s.listener, nullptr);
    EXPECT_EQ(s.listenerMatrix.m[0][0], 1.0f);  // set before anything can fail
    EXPECT_FALSE(HeadlessAudioDeviceOpen());
    EXPECT_EQ(HeadlessAudioLiveBuffers(), 0);
    EXPECT_STRNE(LastFailure(), "");
    // The speaker line belongs to a successful Init, so none of these failures may print it.
    EXPECT_EQ(HeadlessDebugOutput(), "");
    s.Update();  // nothing to update without a device
  }
}

// The speaker configuration is optional: when it cannot be read, Init still succeeds but prints no
// line and sets nothing.
TEST_F(SoundTest, AnUnknownSpeakerConfigurationIsSkippedSilently) {
  HeadlessAudioFail(HeadlessAudioFault::SpeakerConfig, 0, -1);
  ASSERT_TRUE(sound->Init(nullptr));
  EXPECT_EQ(HeadlessDebugOutput(), "");
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::SetSpeakers, -1), 0);
}

TEST_F(SoundTest, ShutdownReleasesEverythingOnceAndCanBeRepeated) {
  ASSERT_EQ(OpenWith(Tones(3)), 3);
  sound->Play(0, 1);
  sound->Update();
  sound->Play(0, 1);  // a duplicate too
  sound->Update();
  // The primary buffer, three masters and one duplicate make five.
  ASSERT_EQ(HeadlessAudioLiveBuffers(), 5);
  sound->Shutdown();
  EXPECT_EQ(sound->device, nullptr);
  EXPECT_EQ(sound->activeVoices, nullptr);
  EXPECT_EQ(sound->bankCount, 0);
  EXPECT_EQ(InUse(), 0);
  EXPECT_FALSE(HeadlessAudioDeviceOpen());
  EXPECT_EQ(HeadlessAudioLiveBuffers(), 0);
  int32_t calls = HeadlessAudioCallCount();
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::ReleaseBuffer, -1), 5);
  // Sound 1 lasts six updates, so its master and its duplicate are both still playing at shutdown.
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::Stop, -1), 2);  // the two playing
  // The second Shutdown, and an Update without a device, must add no call to the log.
  sound->Shutdown();
  sound->Update();
  EXPECT_EQ(HeadlessAudioCallCount(), calls);
}

}  // namespace
