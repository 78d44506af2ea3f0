// The game's sound system with the generated bank on DirectSound, on the test run's null sound
// server: the launch and impact sounds play for their length where they are placed, at the
// volume and frequency of their request; a sound asked for again while it plays is a duplicate
// heard alongside it and freed when done; the listener follows the view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/dsound_fixture.h"
#include "resource/archives.h"
#include "sound/sound_system.h"

namespace {

class DirectSoundGame : public testing::Test {
 protected:
  void SetUp() override {
    SetDataFolder(KULO01_TEST_DATA_DIR);
    ASSERT_TRUE(LoadArchives());
    ASSERT_TRUE(sound->Init(nullptr));
    ASSERT_NE(DirectSoundOf(sound->device), nullptr)
        << "DirectSound opened no device: the tests need the test run's sound server";
    ASSERT_EQ(sound->LoadBank(GetResource(ResSoundBank), 0), 5);
  }
  void TearDown() override {
    sound->Shutdown();
    UnloadArchives();
  }

  /// Seconds a sound of the bank lasts at its own rate.
  double Length(uint16_t index) {
    for (Voice* v = sound->activeVoices; v; v = v->next) {
      AudioFormat format;
      if (!v->master && v->index == index) {
        return ParseWave(v->wave, nullptr, &format) / double(format.averageBytesPerSecond);
      }
    }
    return 0;
  }

  /// Updates every 10 ms until voice has stopped (at most limit seconds); the seconds it took.
  /// Its play position only moves on meanwhile.
  double PlayOut(Voice* voice, double limit) {
    const double start = Seconds();
    DWORD last = 0;
    while ((voice->flags & VoicePlaying) && Seconds() - start < limit) {
      Pause(0.01);
      DWORD at = PlayPosition(voice->buffer);
      if (voice->flags & VoicePlaying && DirectSoundPlaying(voice->buffer)) {
        EXPECT_GE(at, last);
        last = at;
      }
      sound->Update();
    }
    return Seconds() - start;
  }

  std::unique_ptr<CSoundSystem> sound = std::make_unique<CSoundSystem>();
};

// The start-up's "Speaker" line gives DirectSound's own configuration word, geometry and all.
TEST_F(DirectSoundGame, TheSpeakerLineGivesTheDevicesConfiguration) {
  DWORD own = 0;
  ASSERT_EQ(DirectSoundOf(sound->device)->GetSpeakerConfig(&own), DS_OK);
  sound->Shutdown();
  _putenv_s("KULO01_DEBUG", "1");
  testing::internal::CaptureStderr();
  bool started = sound->Init(nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  _putenv_s("KULO01_DEBUG", "");
  ASSERT_TRUE(started);
  char line[32];
  std::snprintf(line, sizeof line, "Speaker %lx\n", own);
  EXPECT_NE(err.find(line), std::string::npos) << err;
}

TEST_F(DirectSoundGame, TheBanksSoundsPlayForTheirLengthWhereAndHowTheyAreAskedFor) {
  const Vec3 origin = {0, 0, 0}, right = {2, 0, 5}, below = {-3, -1, 2};
  constexpr LONG Lowered = 1;  // away from the listener: its distance lowers the volume
  const struct {
    uint16_t index;
    const Vec3* position;  // none: the launch keeps its buffer's own place
    float volume, frequency;
    LONG hundredths;  // DirectSound's volume, read back at the listener's place
    float speed;
  } cases[] = {
      {4, nullptr, 1.0f, 1.0f, 0, 1.0f},       // the launch
      {0, &origin, 0.5f, 1.0f, -2500, 1.0f},   // a softer knock on the field
      {0, &right, 1.0f, 1.5f, Lowered, 1.5f},  // a knock, higher
      {1, &below, 1.0f, 1.0f, Lowered, 1.0f},  // two balls
  };
  for (const auto& c : cases) {
    Voice* voice = sound->PlayAt(0, c.index, c.position, nullptr, c.volume, c.frequency);
    ASSERT_NE(voice, nullptr);
    sound->Update();
    ASSERT_TRUE(voice->flags & VoicePlaying) << c.index;
    const Vec3 at = c.position ? *c.position : origin;
    D3DVECTOR placed;
    ASSERT_EQ(DirectSound3DOf(voice->buffer3D)->GetPosition(&placed), DS_OK);
    EXPECT_EQ(placed.x, at.x);
    EXPECT_EQ(placed.y, at.y);
    EXPECT_EQ(placed.z, at.z);
    DWORD frequency = 0;
    ASSERT_EQ(DirectSoundBufferOf(voice->buffer)->GetFrequency(&frequency), DS_OK);
    EXPECT_EQ(frequency, static_cast<DWORD>(voice->baseFrequency * c.speed));
    if (c.hundredths != Lowered) {
      LONG volume = 1;
      ASSERT_EQ(DirectSoundBufferOf(voice->buffer)->GetVolume(&volume), DS_OK);
      EXPECT_EQ(volume, c.hundredths);
    }
    const double length = Length(c.index) / c.speed;
    const double took = PlayOut(voice, 3.0);
    EXPECT_FALSE(voice->flags & VoicePlaying) << c.index;
    EXPECT_GT(took, 0.8 * length) << c.index;
    EXPECT_LT(took, length + 1.0) << c.index;  // a busy machine may hold the mixer up
  }
}

TEST_F(DirectSoundGame, ASoundAskedForWhileItPlaysIsADuplicateHeardAlongside) {
  Voice* master = sound->Play(0, 4);
  ASSERT_NE(master, nullptr);
  sound->Update();
  Pause(0.1);
  sound->Update();
  Voice* copy = sound->Play(0, 4);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->master, master);
  sound->Update();
  ASSERT_TRUE(copy->flags & VoicePlaying);
  EXPECT_TRUE(DirectSoundPlaying(master->buffer));
  EXPECT_TRUE(DirectSoundPlaying(copy->buffer));
  EXPECT_GT(PlayPosition(master->buffer), PlayPosition(copy->buffer));
  PlayOut(copy, 3.0);
  EXPECT_EQ(copy->flags, 0u) << "a finished duplicate gives its slot back";
  EXPECT_FALSE(master->flags & VoicePlaying);
  int voices = 0;
  for (Voice* v = sound->activeVoices; v; v = v->next) ++voices;
  EXPECT_EQ(voices, 5);
}

TEST_F(DirectSoundGame, TheListenerFollowsTheView) {
  // A camera at (4, 3, -6) turned a quarter round y: the view is the inverse of its transform.
  const Mat4 view = {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {-6, -3, -4, 1}}};
  sound->SetListenerFromView(&view);
  sound->Update();
  const float(*m)[4] = sound->listenerMatrix.m;
  DS3DLISTENER heard = {};
  heard.dwSize = sizeof heard;
  ASSERT_EQ(DirectSoundListenerOf(sound->listener)->GetAllParameters(&heard), DS_OK);
  EXPECT_EQ(heard.vPosition.x, m[3][0]);
  EXPECT_EQ(heard.vPosition.y, m[3][1]);
  EXPECT_EQ(heard.vPosition.z, m[3][2]);
  EXPECT_FLOAT_EQ(heard.vPosition.x, 4);
  EXPECT_FLOAT_EQ(heard.vPosition.y, 3);
  EXPECT_FLOAT_EQ(heard.vPosition.z, -6);
  EXPECT_EQ(heard.vOrientFront.x, m[2][0]);
  EXPECT_EQ(heard.vOrientFront.y, m[2][1]);
  EXPECT_EQ(heard.vOrientFront.z, m[2][2]);
  EXPECT_EQ(heard.vOrientTop.x, m[1][0]);
  EXPECT_EQ(heard.vOrientTop.y, m[1][1]);
  EXPECT_EQ(heard.vOrientTop.z, m[1][2]);
}

}  // namespace
