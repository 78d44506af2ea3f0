// Playing voices: requests merged into one start, duplicates for busy sounds and their end, the
// volume law, the play length on the headless device, lost and failing buffers, and the
// listener that follows the view.
#include <cstring>

#include "sound_fixture.h"

namespace {

/// The recorded calls of one kind on one buffer, in order.
std::vector<HeadlessAudioEntry> CallsOn(HeadlessAudioCall call, int32_t buffer) {
  std::vector<HeadlessAudioEntry> out;
  for (int32_t i = 0; i < HeadlessAudioCallCount(); ++i) {
    // The log holds the calls on all buffers mixed together, so both the kind and the buffer
    // number must match. Entries keep their order, which lets callers take back() as the latest
    // call.
    const HeadlessAudioEntry& e = HeadlessAudioCalls()[i];
    if (e.call == call && e.buffer == buffer) out.push_back(e);
  }
  return out;
}

TEST_F(SoundTest, TwoRequestsBeforeAnUpdateStartOneVoiceWithTheSecondLevel) {
  ASSERT_EQ(OpenWith(Tones(2)), 2);
  Vec3 first = {1, 2, 3}, second = {4, 5, 6};
  Voice* a = sound->PlayAt(0, 0, &first, nullptr, 0.25f, 1.0f);
  // No update has run since the first request, so the sound is still only waiting to start. The
  // second request therefore lands on the same voice and replaces its position and level.
  Voice* b = sound->PlayAt(0, 0, &second, nullptr, 0.5f, 1.0f);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->master, nullptr);
  second.x = 99;  // the request keeps its own copy
  sound->Update();
  int32_t n = Info(a).number;
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::Play, n), 1);
  // The two slots are the masters of the two loaded sounds; the merged request took no third one.
  EXPECT_EQ(InUse(), 2);
  HeadlessAudioBufferInfo info = Info(a);
  EXPECT_TRUE(info.playing);
  // Level 0.5 gives -10000 * (1 - 0.5)^2 = -2500. The first request's 0.25 would have given -5625,
  // so this also shows which level won.
  EXPECT_EQ(info.volume, -2500);
  EXPECT_EQ(info.position[0], 4.0f);
  EXPECT_EQ(info.position[2], 6.0f);
  EXPECT_EQ(a->flags, VoiceInUse | VoicePlaying);
}

TEST_F(SoundTest, ARequestWhilePlayingStartsADuplicateFromTheBeginning) {
  ASSERT_EQ(OpenWith({Tone(44100 / 6)}), 1);  // 10 updates long
  Voice* master = sound->Play(0, 0);
  sound->Update();
  // The first update started the master, so after these three it has played 4 of its 10 updates
  // and is busy when the next request comes.
  for (int i = 0; i < 3; ++i) sound->Update();
  Vec3 at = {7, 0, 0};
  Voice* dup = sound->PlayAt(0, 0, &at, nullptr, 1.0f, 0.5f);
  ASSERT_NE(dup, nullptr);
  EXPECT_NE(dup, master);
  EXPECT_EQ(dup->master, master);
  // A duplicate carries no wave image of its own, which is why RefillVoice can restore only
  // masters.
  EXPECT_EQ(dup->wave.data, nullptr);
  EXPECT_EQ(dup->baseFrequency, 44100u);
  EXPECT_EQ(dup->frequency, 22050u);
  EXPECT_EQ(Active().front(), dup);
  EXPECT_EQ(Info(dup).samplesOf, Info(master).number);  // shares the samples, no copy
  EXPECT_EQ(Info(dup).samples, Info(master).samples);
  sound->Update();
  int32_t n = Info(dup).number;
  // Exactly one cursor call, to 0, is expected: the duplicate must start at the beginning and not
  // at the point the master has reached.
  std::vector<HeadlessAudioEntry> cursor = CallsOn(HeadlessAudioCall::SetCurrentPosition, n);
  ASSERT_EQ(cursor.size(), 1u);
  EXPECT_EQ(cursor[0].value, 0);
  EXPECT_EQ(Info(dup).startOffset, 0u);
  EXPECT_EQ(Info(dup).frequency, 22050u);
  EXPECT_TRUE(Info(master).playing);
  EXPECT_TRUE(Info(dup).playing);
  // The master (updates 1 to 10) ends first; the duplicate (5 to 14) is freed when it ends.
  for (int i = 0; i < 6; ++i) sound->Update();
  EXPECT_EQ(master->flags & VoicePlaying, 0u);
  // Halving the frequency does not stretch the voice's life: at 22050 Hz the duplicate still gets
  // ten updates, 5 to 14, and update 15 frees it.
  EXPECT_EQ(dup->flags, VoiceInUse | VoicePlaying);
  for (int i = 0; i < 3; ++i) sound->Update();
  EXPECT_EQ(dup->flags, VoiceInUse | VoicePlaying);
  sound->Update();
  EXPECT_EQ(dup->flags, 0u);
  EXPECT_EQ(InUse(), 1);
  EXPECT_EQ(Active().size(), 1u);
  // The count is back to what it is with the master alone, so the duplicate's buffer was released
  // together with its slot.
  EXPECT_EQ(HeadlessAudioLiveBuffers(), 2);
  EXPECT_EQ(sound->FindFreeVoice(), &sound->voices[1]);
}

TEST_F(SoundTest, AnUnknownSoundGivesNoVoice) {
  ASSERT_EQ(OpenWith(Tones(5)), 5);
  // Five sounds have the indices 0 to 4, so 5 is the first one past the end. The next line asks
  // for a bank id that was never loaded.
  EXPECT_EQ(sound->Play(0, 5), nullptr);
  EXPECT_EQ(sound->Play(1, 0), nullptr);
  EXPECT_EQ(sound->PlayAt(0, 5, nullptr, nullptr, 1.0f, 1.0f), nullptr);
  EXPECT_NE(sound->Play(0, 4), nullptr);
  EXPECT_EQ(sound->SetVoiceLevel(nullptr, 1.0f, 1.0f), 0);
}

TEST_F(SoundTest, TheVolumeRisesAlongAParabola) {
  ASSERT_EQ(OpenWith(Tones(1)), 1);
  // The expected volume is -10000 * (1 - volume)^2: 0.75 gives -10000 * 0.0625 = -625 and 0.1
  // gives -10000 * 0.81 = -8100. The frequency is a factor on the sound's 44100 Hz, with negative
  // results held at 0.
  struct Case {
    float volume, frequency;
    int32_t expectVolume;
    uint32_t expectFrequency;
  } cases[] = {
      {1.0f, 1.0f, 0, 44100},      {0.5f, 1.0f, -2500, 44100},    {0.25f, 1.0f, -5625, 44100},
      {0.0f, 1.0f, -10000, 44100}, {0.1f, 2.0f, -8100, 88200},    {0.75f, 0.5f, -625, 22050},
      {1.0f, 0.0f, 0, 0},          {-1e30f, -3.0f, INT32_MIN, 0},  // never passed, but no overflow
  };
  for (const Case& c : cases) {
    // No update runs inside this loop, so each request meets the same waiting voice and overwrites
    // its level. The results can be read from the voice without the device taking part.
    Voice* v = sound->PlayAt(0, 0, nullptr, nullptr, c.volume, c.frequency);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->volume, c.expectVolume) << c.volume;
    EXPECT_EQ(v->frequency, c.expectFrequency) << c.frequency;
  }
  // This also replaces the extreme level the last case left on the waiting voice.
  Voice* v = sound->Play(0, 0);  // no level: the sound's own
  EXPECT_EQ(v->volume, 0);
  EXPECT_EQ(v->frequency, 44100u);
  EXPECT_EQ(v->positionSource, nullptr);
}

TEST_F(SoundTest, MasterVolumeMuteAndTheWindowBehindReachEveryPlayingVoiceAtOnce) {
  ASSERT_EQ(OpenWith({Tone(44100)}), 1);                         // a second long
  Voice* v = sound->PlayAt(0, 0, nullptr, nullptr, 0.5f, 1.0f);  // -2500 of its own
  sound->Update();
  ASSERT_EQ(Info(v).volume, -2500);
  const int32_t n = Info(v).number;
  // The steps build on each other, so their order matters. Step 5 of 10 costs 2000 * log10(0.5) =
  // -602, which is added to the voice's own -2500. Coming back in front stays silent because the
  // master volume is still 0, and 12 is held to the top step, which takes nothing off.
  struct Step {
    const char* what;
    void (*act)(CSoundSystem*);
    int32_t played;
  } steps[] = {
      {"volume 5", [](CSoundSystem* s) { s->SetMasterVolume(5); }, -2500 - 602},
      {"muted", [](CSoundSystem* s) { s->SetMuted(true); }, AudioVolumeMin},
      {"unmuted", [](CSoundSystem* s) { s->SetMuted(false); }, -2500 - 602},
      {"behind", [](CSoundSystem* s) { s->SetInFront(false); }, AudioVolumeMin},
      {"volume 0 behind", [](CSoundSystem* s) { s->SetMasterVolume(0); }, AudioVolumeMin},
      {"in front", [](CSoundSystem* s) { s->SetInFront(true); }, AudioVolumeMin},
      {"volume 12", [](CSoundSystem* s) { s->SetMasterVolume(12); }, -2500},
  };
  for (const Step& step : steps) {
    step.act(sound.get());
    // Taken at once, without waiting for an update, by a call on the device.
    EXPECT_EQ(Info(v).volume, step.played) << step.what;
    EXPECT_EQ(CallsOn(HeadlessAudioCall::SetVolume, n).back().value, step.played) << step.what;
    sound->Update();
    EXPECT_EQ(Info(v).volume, step.played) << step.what << ", after an update";
  }
  EXPECT_EQ(sound->masterVolume, MasterVolumeSteps);
  EXPECT_NE(HeadlessDebugOutput().find("another window is in front, the sounds are silent\n"),
            std::string::npos);
  // A sound started while muted starts silent; the voice's own level stays as the game set it.
  sound->SetMuted(true);
  // The first voice has played only 8 of its 60 updates, so this request gets a voice of its own.
  Voice* w = sound->PlayAt(0, 0, nullptr, nullptr, 1.0f, 1.0f);
  sound->Update();
  EXPECT_EQ(w->volume, 0);
  EXPECT_EQ(Info(w).volume, AudioVolumeMin);
}

TEST(MasterVolume, StepsFallByTwentyLogTenOfTheirShare) {
  // The attenuation is 2000 * log10(step / 10), rounded to the nearest whole number: step 9 gives
  // -91.5, hence -92. Zero and below have no logarithm and get the minimum, and steps above 10
  // count as 10.
  const struct {
    int32_t step, attenuation;
  } cases[] = {{10, 0}, {9, -92}, {5, -602}, {1, -2000}, {0, AudioVolumeMin}, {-3, AudioVolumeMin},
               {11, 0}};
  for (const auto& c : cases) EXPECT_EQ(MasterVolumeAttenuation(c.step), c.attenuation) << c.step;
}

TEST_F(SoundTest, AVoicePlaysForItsLengthInUpdates) {
  // 44100 bytes a second: 735 bytes last exactly one update.
  struct Case {
    uint32_t bytes;
    // The length is the byte count divided by 735, rounded up: 736 bytes need a second update for
    // their last byte, and 44101 need a 61st.
    int updates;
  } cases[] = {{1, 1}, {734, 1}, {735, 1}, {736, 2}, {7350, 10}, {44100, 60}, {44101, 61}};
  for (const Case& c : cases) {
    // Each case starts over with a new sound system and a reset device, so no voice or bank of the
    // previous case remains. The old system is destroyed before the device is reset.
    SetUp();
    ASSERT_EQ(OpenWith({Tone(c.bytes)}), 1);
    Voice* v = sound->Play(0, 0);
    int playing = 0;
    // A hundred updates outlast the longest case of 61, so the end of every sound is seen.
    for (int i = 0; i < 100; ++i) {
      sound->Update();
      if (v->flags & VoicePlaying) ++playing;
    }
    EXPECT_EQ(playing, c.updates) << c.bytes << " bytes";
    EXPECT_EQ(Info(v).starts, 1);
    EXPECT_EQ(v->flags, VoiceInUse);
  }
}

TEST_F(SoundTest, AHeadersByteRateSetsTheLengthEvenWhenItDisagreesWithTheRest) {
  // 8-bit mono at 8000 Hz whose header says 3600 bytes a second and a block align of 0: the
  // sound loads, and its 120 bytes last 1/30 s, two updates.
  WaveFormatFields odd = PcmFormat(1, 8000, 8);
  // 120 / 3600 s is two updates of 1/60 s. Going by the 8000 Hz rate instead, the sound would last
  // 0.015 s and end after one.
  odd.averageBytesPerSecond = 3600;
  odd.blockAlign = 0;
  ASSERT_EQ(OpenWith({WriteWave(odd, std::vector<uint8_t>(120, 0x80))}), 1);
  Voice* v = sound->Play(0, 0);
  int playing = 0;
  for (int i = 0; i < 10; ++i) {
    sound->Update();
    if (v->flags & VoicePlaying) ++playing;
  }
  EXPECT_EQ(playing, 2);
}

TEST_F(SoundTest, AFailedStartOfAMasterIsRetriedAndOfADuplicateIsDropped) {
  ASSERT_EQ(OpenWith({Tone(44100)}), 1);
  // The next two starts fail. The request flag survives both updates, and the third one starts the
  // voice without a new call to Play.
  HeadlessAudioFail(HeadlessAudioFault::Play, 0, 2);
  Voice* master = sound->Play(0, 0);
  sound->Update();
  sound->Update();
  EXPECT_EQ(master->flags, VoiceInUse | VoicePlayRequest);
  sound->Update();
  EXPECT_EQ(master->flags, VoiceInUse | VoicePlaying);

  // The master is playing now, so the next request makes a duplicate, and a single failed start is
  // enough to free its slot.
  HeadlessAudioFail(HeadlessAudioFault::Play, 0, 1);
  Voice* dup = sound->Play(0, 0);
  ASSERT_NE(dup, master);
  sound->Update();
  EXPECT_EQ(dup->flags, 0u);
  EXPECT_EQ(InUse(), 1);
}

TEST_F(SoundTest, AFailedDuplicateGivesNoVoiceAndKeepsTheSlotFree) {
  const HeadlessAudioFault faults[] = {HeadlessAudioFault::Duplicate, HeadlessAudioFault::Buffer3D};
  for (HeadlessAudioFault fault : faults) {
    SetUp();
    ASSERT_EQ(OpenWith({Tone(44100)}), 1);
    sound->Play(0, 0);
    sound->Update();
    // The fault is set only after the master plays, so it strikes while the duplicate is being
    // made. Whichever of the two faults occurs, no buffer and no slot may stay behind.
    HeadlessAudioFail(fault, 0, 1);
    EXPECT_EQ(sound->Play(0, 0), nullptr);
    EXPECT_EQ(InUse(), 1);
    EXPECT_EQ(HeadlessAudioLiveBuffers(), 2);
    EXPECT_NE(sound->Play(0, 0), nullptr);  // the next one works
  }
}

TEST_F(SoundTest, ALostMasterIsRefilledByTheNextUpdate) {
  ASSERT_EQ(OpenWith({Tone(300, 40)}), 1);
  Voice* master = Master(0, 0);
  HeadlessAudioLose(master->buffer);
  ASSERT_EQ(Info(master).samples[0], 0);
  // A request on a lost buffer is refused and not remembered, so the sound has to be asked for
  // again after the update has refilled it.
  EXPECT_EQ(sound->Play(0, 0), nullptr);
  sound->Update();
  EXPECT_FALSE(Info(master).lost);
  EXPECT_EQ(Info(master).samples[0], 40);
  // The samples are bytes and wrap around: 40 + 299 = 339 becomes 83.
  EXPECT_EQ(Info(master).samples[299], static_cast<uint8_t>(40 + 299));
  EXPECT_NE(sound->Play(0, 0), nullptr);
  sound->Update();
  EXPECT_TRUE(Info(master).playing);
}

TEST_F(SoundTest, OnlyMastersWithTheirImageAreRefilled) {
  ASSERT_EQ(OpenWith({Tone(300, 40)}), 1);
  Voice* master = Master(0, 0);
  sound->Play(0, 0);
  sound->Update();
  Voice* dup = sound->Play(0, 0);
  EXPECT_FALSE(sound->RefillVoice(dup));
  EXPECT_FALSE(sound->RefillVoice(nullptr));
  // The single lock failure makes the first refill report false; the same call then succeeds, so a
  // failed refill leaves the master able to be refilled later.
  HeadlessAudioFail(HeadlessAudioFault::Lock, 0, 1);
  EXPECT_FALSE(sound->RefillVoice(master));
  EXPECT_TRUE(sound->RefillVoice(master));
}

TEST_F(SoundTest, AnUnreadableStatusGivesNoVoice) {
  ASSERT_EQ(OpenWith(Tones(1)), 1);
  HeadlessAudioFail(HeadlessAudioFault::Status, 0, 1);
  EXPECT_EQ(sound->Play(0, 0), nullptr);
  EXPECT_NE(sound->Play(0, 0), nullptr);
}

TEST_F(SoundTest, PositionAndVelocityAreAppliedWhilePlayingOnly) {
  ASSERT_EQ(OpenWith({Tone(44100)}), 1);
  Vec3 at = {1, 2, 3}, speed = {0, 0, -1};
  Voice* v = sound->PlayAt(0, 0, &at, &speed, 1.0f, 1.0f);
  sound->Update();
  int32_t n = Info(v).number;
  EXPECT_EQ(Info(v).velocity[2], -1.0f);
  sound->Update();
  EXPECT_EQ(CallsOn(HeadlessAudioCall::SetPosition, n).size(), 2u);  // every update while playing
  // A request without position keeps the buffer where it was.
  sound->ReleaseBank(0);
  // The same bank id is loaded again with a sound one update long, so that the voice is idle after
  // the second update.
  ASSERT_EQ(OpenWith({Tone(735)}), 1);
  v = sound->PlayAt(0, 0, &at, nullptr, 1.0f, 1.0f);
  sound->Update();
  sound->Update();  // ended
  n = Info(v).number;
  // Emptying the log here makes the counts below cover only what happens after the sound has
  // ended.
  HeadlessAudioClearCalls();
  sound->Update();
  EXPECT_EQ(HeadlessAudioCountCalls(HeadlessAudioCall::SetVolume, n), 0);  // idle: untouched
  sound->Play(0, 0);
  sound->Update();
  EXPECT_EQ(CallsOn(HeadlessAudioCall::SetPosition, n).size(), 0u);
  EXPECT_EQ(Info(v).position[1], 2.0f);
}

TEST_F(SoundTest, TheListenerFollowsTheInverseOfTheView) {
  ASSERT_TRUE(sound->Init(nullptr));
  // A camera at (1, 2, 3) looking along +x (right -z, up +y): the view is the transpose of its
  // axes with the eye's projections negated in row 3.
  Vec3 eye = {1, 2, 3};
  // The camera's axes stand in the columns of the upper three rows: right (0, 0, -1), up (0, 1,
  // 0), forward (1, 0, 0). Row 3 holds the translation, so the eye is found by inverting the whole
  // matrix, not by reading that row.
  Mat4 view = {{{0, 0, 1, 0}, {0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 0, 1}}};
  view.m[3][0] = 3;   // -(right . eye) with right = (0, 0, -1)
  view.m[3][1] = -2;  // -(up . eye)
  view.m[3][2] = -1;  // -(forward . eye) with forward = (1, 0, 0)
  EXPECT_EQ(sound->SetListenerFromView(&view), 1);
  sound->Update();
  float position[3], front[3], top[3];
  HeadlessAudioListener(position, front, top);
  EXPECT_NEAR(position[0], eye.x, 1e-6);
  EXPECT_NEAR(position[1], eye.y, 1e-6);
  EXPECT_NEAR(position[2], eye.z, 1e-6);
  EXPECT_NEAR(front[0], 1, 1e-6);
  EXPECT_NEAR(front[2], 0, 1e-6);
  EXPECT_NEAR(top[1], 1, 1e-6);  // the head's top along the camera's up

  // An all-zero matrix has no inverse. It and a null view still return 1 but leave the listener
  // alone, which the byte comparison below checks exactly.
  Mat4 singular = {};
  EXPECT_EQ(sound->SetListenerFromView(&singular), 1);
  EXPECT_EQ(sound->SetListenerFromView(nullptr), 1);
  sound->Update();
  float again[3];
  HeadlessAudioListener(again, front, top);
  EXPECT_EQ(std::memcmp(again, position, sizeof(again)), 0);
}

TEST_F(SoundTest, EveryUpdateIsOneTickOfTheDevice) {
  ASSERT_TRUE(sound->Init(nullptr));
  EXPECT_EQ(HeadlessAudioTicks(), 0);
  for (int i = 0; i < 7; ++i) sound->Update();
  EXPECT_EQ(HeadlessAudioTicks(), 7);
  sound->Shutdown();
  // After Shutdown an update must do nothing to the device, so the tick count stays at 7.
  sound->Update();
  EXPECT_EQ(HeadlessAudioTicks(), 7);
}

}  // namespace
