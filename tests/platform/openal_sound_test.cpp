// The sound system on OpenAL, heard through the loopback device: direction from the listener,
// volume in hundredths of a decibel, pitch from the frequency, and the silent fallback when no
// sound device opens.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "format/sound_bank_writer.h"
#include "platform/sdl/audio_loopback.h"
#include "sound/sound_system.h"

namespace {

constexpr uint32_t Rate = 44100;

/// A mono 16-bit sine of the given frequency and length.
std::vector<uint8_t> Sine(double hz, double seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * Rate));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * hz * i / Rate)));
  }
  return WriteWave16(Rate, samples);
}

/// A left-handed view from the origin looking along +z (turned = false) or -z, up +y.
Mat4 View(bool turned) {
  float s = turned ? -1.0f : 1.0f;
  return Mat4{{{s, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}};
}

class OpenalSound : public testing::Test {
 protected:
  void SetUp() override {
    AudioUseLoopback(true);
    sound = std::make_unique<CSoundSystem>();
    ASSERT_TRUE(sound->Init(nullptr));
    bank = WriteSoundBank({Sine(441, 1.0), Sine(441, 1.0)});
    ASSERT_EQ(sound->LoadBank(Extent{bank.data(), static_cast<int32_t>(bank.size())}, 0), 2);
  }
  void TearDown() override {
    sound.reset();
    AudioUseLoopback(false);
  }

  /// Renders frames of the stereo mix and keeps them, after letting the mixer settle on the
  /// latest changes (it glides into new gains over the first block it mixes with them).
  void Render(int frames) {
    std::vector<int16_t> settle(2 * 4096);
    ASSERT_TRUE(AudioRenderLoopback(sound->device, settle.data(), 4096));
    mix.assign(2 * static_cast<size_t>(frames), 0);
    ASSERT_TRUE(AudioRenderLoopback(sound->device, mix.data(), frames));
  }

  /// Root mean square of one channel (0 left, 1 right) of the last mix.
  double Rms(int channel) const {
    double sum = 0;
    size_t n = 0;
    for (size_t i = static_cast<size_t>(channel); i < mix.size(); i += 2, ++n) {
      sum += static_cast<double>(mix[i]) * mix[i];
    }
    return n ? std::sqrt(sum / n) : 0;
  }

  /// Rising zero crossings of the left channel of the last mix.
  int Crossings() const {
    int n = 0;
    for (size_t i = 2; i < mix.size(); i += 2) {
      n += (mix[i - 2] < 0 && mix[i] >= 0) ? 1 : 0;
    }
    return n;
  }

  std::unique_ptr<CSoundSystem> sound;
  std::vector<uint8_t> bank;
  std::vector<int16_t> mix;
};

TEST_F(OpenalSound, ASoundToTheListenersRightIsLouderOnTheRightAndFollowsTheView) {
  const Mat4 ahead = View(false), behind = View(true);
  sound->SetListenerFromView(&ahead);
  Vec3 right = {5, 0, 0};
  ASSERT_NE(sound->PlayAt(0, 0, &right, nullptr, 1.0f, 1.0f), nullptr);
  sound->Update();
  Render(4096);
  double left = Rms(0), rightLevel = Rms(1);
  EXPECT_GT(rightLevel, 1000);
  EXPECT_GT(rightLevel, 4 * left) << left << " " << rightLevel;

  // Turned around, the same sound is on the listener's left.
  sound->SetListenerFromView(&behind);
  sound->Update();
  Render(4096);
  EXPECT_GT(Rms(0), 4 * Rms(1)) << Rms(0) << " " << Rms(1);

  // Placed in front, it is heard equally on both sides.
  sound->SetListenerFromView(&ahead);
  Vec3 front = {0, 0, 5};
  ASSERT_NE(sound->PlayAt(0, 1, &front, nullptr, 1.0f, 1.0f), nullptr);
  sound->voices[0].volume = -10000;  // silence the first
  sound->Update();
  Render(4096);
  EXPECT_NEAR(Rms(0) / Rms(1), 1.0, 0.05);
}

TEST_F(OpenalSound, MinusSixHundredIsAboutHalfTheAmplitude) {
  Voice* voice = sound->Play(0, 0);
  ASSERT_NE(voice, nullptr);
  sound->Update();
  Render(4096);
  double full = Rms(0);
  EXPECT_GT(full, 1000);
  voice->volume = -600;
  sound->Update();
  Render(4096);
  EXPECT_NEAR(Rms(0) / full, 0.501, 0.02);
  voice->volume = -10000;
  sound->Update();
  Render(4096);
  EXPECT_LT(Rms(0), 2.0);  // silent but for the last bit
}

TEST_F(OpenalSound, PitchFollowsTheFrequencyFactor) {
  struct Case {
    float factor;
    int crossings;  // 441 Hz times the factor, over 0.2 s
  } cases[] = {{1.0f, 88}, {2.0f, 176}, {0.5f, 44}};
  for (const Case& c : cases) {
    Voice* voice = sound->PlayAt(0, 0, nullptr, nullptr, 1.0f, c.factor);
    ASSERT_NE(voice, nullptr);
    sound->Update();
    Render(8820);
    EXPECT_NEAR(Crossings(), c.crossings, 2) << c.factor;
    PlatformAudioStop(voice->buffer);
    sound->Update();  // seen stopped: the master is idle again
    ASSERT_EQ(voice->flags & VoicePlaying, 0u);
  }
}

TEST_F(OpenalSound, OverlappingRequestsPlayTogether) {
  sound->Play(0, 0);
  sound->Update();
  Render(3904);  // the master is 8000 frames (80 periods) in when the duplicate starts
  double one = Rms(0);
  Voice* dup = sound->Play(0, 0);
  ASSERT_NE(dup, nullptr);
  ASSERT_NE(dup->master, nullptr);
  sound->Update();
  Render(4000);
  // The duplicate starts from the beginning, a whole number of periods behind its master, so
  // the two add up in phase.
  EXPECT_NEAR(Rms(0) / one, 2.0, 0.05);
}

// Released buffers' OpenAL sources serve the next buffers: a bank loaded again after placed,
// quieter, faster duplicates were released plays as a new one, centred, unpitched, at full
// volume.
TEST_F(OpenalSound, BuffersOnReleasedSourcesPlayAsNewOnes) {
  Voice* master = sound->Play(0, 0);
  ASSERT_NE(master, nullptr);
  sound->Update();
  Render(4096);
  const double one = Rms(0);
  const Vec3 right = {5, 0, 0};
  for (int i = 0; i < 2; ++i) {
    Voice* placed = sound->PlayAt(0, i, &right, nullptr, 0.25f, 2.0f);
    ASSERT_NE(placed, nullptr);
  }
  sound->Update();
  Render(4096);
  sound->ReleaseBank(0);
  ASSERT_EQ(sound->LoadBank(Extent{bank.data(), static_cast<int32_t>(bank.size())}, 0), 2);
  ASSERT_NE(sound->Play(0, 0), nullptr);
  sound->Update();
  Render(8820);
  EXPECT_NEAR(Crossings(), 88, 2);
  EXPECT_NEAR(Rms(0) / Rms(1), 1.0, 0.05);
  EXPECT_NEAR(Rms(0) / one, 1.0, 0.05);
}

TEST(OpenalFallback, WithoutASoundCardTheGameStillHasASilentDevice) {
  AudioUseLoopback(false);
  std::vector<uint8_t> bank = WriteSoundBank({Sine(441, 0.05)});
  testing::internal::CaptureStderr();
  for (int round = 0; round < 2; ++round) {
    CSoundSystem sound;
    ASSERT_TRUE(sound.Init(nullptr));
    ASSERT_EQ(sound.LoadBank(Extent{bank.data(), static_cast<int32_t>(bank.size())}, 0), 1);
    Voice* voice = sound.Play(0, 0);
    ASSERT_NE(voice, nullptr);
    sound.Update();
    EXPECT_TRUE(voice->flags & VoicePlaying);
    // The sound lasts 50 ms of real time, wherever it is played.
    for (int i = 0; i < 100 && (voice->flags & VoicePlaying); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      sound.Update();
    }
    EXPECT_FALSE(voice->flags & VoicePlaying);
    sound.Shutdown();
  }
  std::string said = testing::internal::GetCapturedStderr();
  // Once at most, whatever the machine has (OpenAL's own drivers may say more).
  const std::string line = "kulo01: no audio device, running without sound\n";
  size_t first = said.find(line);
  EXPECT_TRUE(first == std::string::npos || said.find(line, first + 1) == std::string::npos)
      << said;
}

}  // namespace
