// A game played through the real main loop on the headless backend (scheduled input, a clock
// whose frames take uneven time, batches of several ticks, a pause, a full-screen pick from the
// menu, a close) and recorded as it runs: kulo01-sim replays the recording to the same trace,
// and so does the game's own replay, which ignores the live input it gets meanwhile.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "app/fields.h"
#include "app/game.h"
#include "app/input.h"
#include "app/keys.h"
#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "app/sim/sim_script.h"
#include "app/sim/sim_trace.h"
#include "graphics/d3d_context.h"
#include "physics/ball_pool.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_device.h"
#include "resource/archives.h"
#include "sim_fixture.h"
#include "test_home.h"

#ifdef KULO01_GAME_PATH
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace {

/// One tick is this many counter units.
constexpr int64_t Period = 1000;

/// A message that reaches the game at a time given in ticks since start-up; or, when width is
/// not 0, the user giving the window a client area of width x height then.
struct Input {
  double at;
  Message message;
  int32_t width = 0, height = 0;
};

Message Make(MessageKind kind, int32_t x = 0, int32_t y = 0) {
  Message m = {};
  m.kind = kind;
  m.x = x;
  m.y = y;
  return m;
}

Message KeyMessage(MessageKind kind, KeyCode key) {
  Message m = Make(kind);
  m.key = key;
  return m;
}

Message CommandMessage(uint32_t command) {
  Message m = Make(MessageKind::Command);
  m.command = command;
  return m;
}

/// The played game: aim and fire, a click within a tick, an orbit, a pause, the display-mode
/// list opened and 800 x 600 picked (full screen), continue, aim and fire in the new client
/// area, a zoom, and the window closed by the exit command.
const std::vector<Input>& PlayedGame() {
  static const std::vector<Input> input = {
      {0.5, Make(MessageKind::MouseMove, 420, 300)},
      {3.2, Make(MessageKind::LButtonDown, 420, 300)},
      {3.6, Make(MessageKind::LButtonUp, 420, 300)},
      {10.3, Make(MessageKind::MouseMove, 200, 180)},
      {12.1, Make(MessageKind::LButtonDown, 200, 180)},
      {12.2, Make(MessageKind::LButtonUp, 200, 180)},
      {20.5, KeyMessage(MessageKind::KeyDown, KeyCode::Left)},
      {35.5, KeyMessage(MessageKind::KeyUp, KeyCode::Left)},
      {45.2, Make(MessageKind::RButtonDown, 200, 180)},
      {45.7, Make(MessageKind::RButtonUp, 200, 180)},
      {50.5, Make(MessageKind::MouseMove, 100, 90)},
      {52.5, Make(MessageKind::LButtonDown, 100, 90)},
      {53.5, Make(MessageKind::LButtonUp, 100, 90)},
      {56.5, Make(MessageKind::MouseMove, 150, 160)},
      {58.5, Make(MessageKind::LButtonDown, 150, 160)},
      {58.9, Make(MessageKind::LButtonUp, 150, 160)},
      {65.5, KeyMessage(MessageKind::KeyDown, KeyCode::F2)},
      {66.5, KeyMessage(MessageKind::KeyUp, KeyCode::F2)},
      {70.5, Make(MessageKind::MouseMove, 600, 100)},
      {72.5, Make(MessageKind::LButtonDown, 600, 100)},
      {73.5, Make(MessageKind::LButtonUp, 600, 100)},
      {80.5, KeyMessage(MessageKind::KeyDown, KeyCode::Shift)},
      {80.6, KeyMessage(MessageKind::KeyDown, KeyCode::Up)},
      {90.5, KeyMessage(MessageKind::KeyUp, KeyCode::Up)},
      {90.6, KeyMessage(MessageKind::KeyUp, KeyCode::Shift)},
      {140.5, CommandMessage(CommandExit)},
  };
  return input;
}

TraceWriter* LiveTrace = nullptr;
int32_t WidestBackBuffer = 0;

void WriteLiveLine(int64_t tick) {
  WriteTickLine(LiveTrace, tick);
  if (GetD3DContext()->Width > WidestBackBuffer) WidestBackBuffer = GetD3DContext()->Width;
}

/// The event lines of a recording, without their ticks (the header lines left out).
std::vector<std::string> RecordedEvents(const std::string& recording) {
  std::vector<std::string> events;
  for (const std::string& line : Lines(recording))
    if (!line.empty() && line[0] >= '0' && line[0] <= '9')
      events.push_back(line.substr(line.find(' ') + 1));
  return events;
}

/// The event lines a recording of input has: a line for each input that has one, then the end.
std::vector<std::string> ExpectedEvents(const std::vector<Input>& input) {
  std::vector<std::string> expected;
  for (const Input& i : input) {
    Message m = i.message;
    if (i.width != 0) {
      m = Message{};
      m.kind = MessageKind::Size;
      m.width = i.width;
      m.height = i.height;
    }
    char line[96];
    if (FormatScriptMessage(0, m, line, sizeof line) > 0)
      expected.push_back(std::string(line + 2, line + std::strlen(line) - 1));
  }
  expected.push_back("end");
  return expected;
}

class LoopRecordingTest : public SimTest {
 protected:
  void SetUp() override {
    SimTest::SetUp();
    AppShutdown();
    HeadlessReset();
    ClearFailure();
    ResetInput();
    HaltFlags = 0;
    SetDataFolder(KULO01_TEST_DATA_DIR);
    HeadlessSetFrequency(60 * Period);
  }
  void TearDown() override {
    AppSetTickObserver(nullptr);
    AppShutdown();
    std::string ignored;
    RecorderFinish(0, &ignored);
    ReplayStop();
    SetDataFolder("data");
    SimTest::TearDown();
  }

  /// Games start on the machine SDL's offscreen driver gives the game binary (a desktop of
  /// 1024 x 768 and no full-screen modes) rather than on the headless one.
  bool offscreenMachine = false;

  /// Starts the game as at the program's start: a fresh headless backend, context and launch
  /// random source (a game played before in this process may have left the context full
  /// screen, the window open and the source drawn).
  bool StartGame() {
    AppShutdown();
    HeadlessReset();
    HeadlessSetFrequency(60 * Period);
    if (offscreenMachine) {
      HeadlessSetDesktopSize(1024, 768);
      HeadlessSetDisplayModes(nullptr, 0);
    }
    ResetInput();
    // The program starts on the octagon unless told otherwise; a game before may have switched.
    UseField(FieldChoice{DefaultFieldName, "", true});
    SetGivenField(nullptr);
    GetD3DContext()->~CD3DContext();
    new (GetD3DContext()) CD3DContext();
    SetBallRandomState(1);
    return AppStart();
  }

  /// Plays the game through the main loop with input scheduled (and the recording or replay
  /// already opened), and returns the trace it wrote: a line after every tick, the ended line
  /// last. Frames take uneven time and every fifth pass the clock jumps 2.6 ticks, so that
  /// several ticks run in one pass.
  std::string PlayThroughTheLoop(const std::vector<Input>& input) {
    std::FILE* file = std::tmpfile();
    TraceWriter trace = {file, {}};
    LiveTrace = &trace;
    WidestBackBuffer = 0;
    EXPECT_TRUE(StartGame()) << LastFailure();
    RecorderStart(*GetD3DContext());
    ReplayStart();
    AppSetTickObserver(WriteLiveLine);
    const int64_t start = HeadlessCounter();
    std::vector<std::pair<int64_t, const Input*>> resizes;
    for (const Input& i : input) {
      const int64_t at = start + static_cast<int64_t>(i.at * Period);
      if (i.width != 0)
        resizes.push_back({at, &i});
      else
        HeadlessScheduleMessage(at, i.message);
    }
    HeadlessSetCounterStepPerRead(37);
    int32_t exitCode = -1;
    PassResult result = PassResult::Continue;
    size_t resized = 0;
    for (int pass = 0; pass < 100000 && result == PassResult::Continue; ++pass) {
      if (pass % 5 == 4) HeadlessAdvanceCounter(2600);
      // The user's resizes come between passes, as the window system's do.
      for (; resized < resizes.size() && resizes[resized].first <= HeadlessCounter(); ++resized)
        if (PlatformWindow* window = HeadlessWindow())
          SetClientArea(window, resizes[resized].second->width, resizes[resized].second->height);
      result = AppLoopPass(&exitCode);
    }
    EXPECT_EQ(result, PassResult::Exit);
    AppSetTickObserver(nullptr);
    HeadlessSetCounterStepPerRead(0);
    WriteEndedLine(&trace, AppTicksRun());
    std::string error;
    EXPECT_TRUE(RecorderFinish(AppTicksRun(), &error)) << error;
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[4096];
    for (size_t n = 0; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      text.append(buffer, n);
    std::fclose(file);
    LiveTrace = nullptr;
    return text;
  }

  /// Plays input through the loop recording it to dir/name.txt, then replays the recording with
  /// kulo01-sim and with the game's own replay (which gets no live input). The live trace;
  /// *same is whether both replays gave it byte for byte.
  std::string RecordAndReplay(const std::vector<Input>& input, const std::string& name,
                              bool* same) {
    const std::string recording = dir + "/" + name + ".txt";
    std::string error;
    EXPECT_TRUE(RecorderOpen(recording.c_str(), &error)) << error;
    const std::string live = PlayThroughTheLoop(input);
    const std::string bySim = SimTrace(recording);
    EXPECT_TRUE(ReplayOpen(recording.c_str(), &error)) << error;
    const std::string inTheLoop = PlayThroughTheLoop({});
    ReplayStop();
    *same = bySim == live && inTheLoop == live;
    if (!*same) {
      WriteFile(dir + "/" + name + ".live.jsonl", live);
      WriteFile(dir + "/" + name + ".sim.jsonl", bySim);
      WriteFile(dir + "/" + name + ".loop.jsonl", inTheLoop);
    }
    return live;
  }

  /// The trace kulo01-sim gives for a script.
  std::string SimTrace(const std::string& script) {
    RunResult r = Run(
        {"--data", KULO01_TEST_DATA_DIR, "--script", script, "--trace", dir + "/replayed.jsonl"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    return ReadFile(dir + "/replayed.jsonl");
  }
};

TEST_F(LoopRecordingTest, TheRunnerReplaysAGamePlayedThroughTheLoopToTheSameTrace) {
  const std::string recording = dir + "/game.txt";
  std::string error;
  ASSERT_TRUE(RecorderOpen(recording.c_str(), &error)) << error;
  const std::string live = PlayThroughTheLoop(PlayedGame());
  EXPECT_EQ(WidestBackBuffer, 800) << "the menu's full-screen pick was taken";
  EXPECT_GT(HeadlessDisplay().modeSwitches, 0);
  ASSERT_GT(Lines(live).size(), 100u);

  // The recording holds the header and exactly the input the loop handed to the window
  // procedure: none of the messages the game's own mode switch sent (its move and size) and
  // not the close that the exit command sent.
  std::vector<std::string> events;
  std::vector<std::string> header;
  for (const std::string& line : Lines(ReadFile(recording))) {
    if (line.empty() || line[0] == '#') continue;
    const size_t space = line.find(' ');
    if (line[0] >= '0' && line[0] <= '9')
      events.push_back(line.substr(space + 1));
    else
      header.push_back(line);
  }
  const std::vector<std::string> expectedHeader = {
      "desktop 1920 1080", "mode 640 480 32",   "mode 800 600 32",
      "mode 1024 768 32",  "mode 1280 960 32",  "mode 1280 1024 32",
      "mode 1600 1200 32", "mode 1920 1080 32", "client 640 480"};
  // First the field it was played on: the octagon and the hash of its archive.
  ASSERT_FALSE(header.empty());
  EXPECT_EQ(header[0].substr(0, 14), "field octagon ");
  EXPECT_EQ(header[0].size(), 14u + 16u);
  header.erase(header.begin());
  EXPECT_EQ(header, expectedHeader);
  std::vector<std::string> expected;
  char line[96];
  for (const Input& i : PlayedGame()) {
    ASSERT_GT(FormatScriptMessage(0, i.message, line, sizeof line), 0);
    expected.push_back(std::string(line + 2, line + std::strlen(line) - 1));
  }
  expected.push_back("end");
  EXPECT_EQ(events, expected);

  const std::string replayed = SimTrace(recording);
  EXPECT_TRUE(replayed == live) << "first lines:\n"
                                << live.substr(0, 300) << "\n"
                                << replayed.substr(0, 300);
}

TEST_F(LoopRecordingTest, TheGamesOwnReplayIgnoresLiveInputAndGivesTheSameTrace) {
  const std::string recording = dir + "/game.txt";
  std::string error;
  ASSERT_TRUE(RecorderOpen(recording.c_str(), &error)) << error;
  PlayThroughTheLoop(PlayedGame());
  const std::string replayedBySim = SimTrace(recording);

  ASSERT_TRUE(ReplayOpen(recording.c_str(), &error)) << error;
  // Live input while the recording plays: aim, fire, pause, keys, and an exit command.
  const std::vector<Input> live = {
      {2.5, Make(MessageKind::MouseMove, 10, 10)},
      {5.5, Make(MessageKind::LButtonDown, 10, 10)},
      {5.6, Make(MessageKind::LButtonUp, 10, 10)},
      {15.5, Make(MessageKind::RButtonDown, 10, 10)},
      {25.5, KeyMessage(MessageKind::KeyDown, KeyCode::Right)},
      {60.5, CommandMessage(CommandExit)},
  };
  const std::string replayedInTheLoop = PlayThroughTheLoop(live);
  WriteFile(dir + "/loop.jsonl", replayedInTheLoop);
  EXPECT_TRUE(replayedInTheLoop == replayedBySim) << "see loop.jsonl and replayed.jsonl";
}

TEST_F(LoopRecordingTest, AGameThatChangesFieldReplaysToTheSameTrace) {
  // A ball fired, F5 (pausing) opens the Field list and "pillars" is picked from it with the
  // mouse, F2 continues, a ball is fired on pillars, and the game ends.
  const std::vector<Input> input = {
      {0.5, Make(MessageKind::MouseMove, 320, 100)},
      {2.5, Make(MessageKind::LButtonDown, 320, 100)},
      {3.5, Make(MessageKind::LButtonUp, 320, 100)},
      {20.5, KeyMessage(MessageKind::KeyDown, KeyCode::F5)},
      {21.5, KeyMessage(MessageKind::KeyUp, KeyCode::F5)},
      {24.5, Make(MessageKind::MouseMove, 320, 92)},
      {26.5, Make(MessageKind::LButtonDown, 320, 92)},
      {27.5, Make(MessageKind::LButtonUp, 320, 92)},
      {35.5, KeyMessage(MessageKind::KeyDown, KeyCode::F2)},
      {36.5, KeyMessage(MessageKind::KeyUp, KeyCode::F2)},
      {40.5, Make(MessageKind::MouseMove, 320, 100)},
      {42.5, Make(MessageKind::LButtonDown, 320, 100)},
      {43.5, Make(MessageKind::LButtonUp, 320, 100)},
      {90.5, CommandMessage(CommandExit)},
  };
  bool same = false;
  const std::string live = RecordAndReplay(input, "switch", &same);
  EXPECT_TRUE(same) << "see switch.*.jsonl";
  // The recording holds the switch as an event of its own, before the tick after the pick.
  const std::vector<std::string> events = RecordedEvents(ReadFile(dir + "/switch.txt"));
  std::vector<std::string> expected = ExpectedEvents(input);
  const std::string bytes = ReadFile(KULO01_TEST_DATA_DIR "/fields/pillars.bin");
  char line[64];
  std::snprintf(
      line, sizeof line, "field pillars %016llx",
      static_cast<unsigned long long>(FieldHash(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                static_cast<int64_t>(bytes.size()))));
  expected.insert(expected.begin() + 7, line);  // the button went up in a later batch
  EXPECT_EQ(events, expected);
  EXPECT_EQ(CurrentField().name, "pillars");  // the replay in the loop switched too
  // The live game cleared the balls at the switch.
  const std::vector<std::string> lines = Lines(live);
  bool cleared = false;
  for (size_t i = 1; i < lines.size(); ++i)
    cleared = cleared || (lines[i - 1].find("\"balls\":[]") == std::string::npos &&
                          lines[i].find("\"balls\":[]") != std::string::npos &&
                          lines[i].find("\"rows\":4") != std::string::npos);
  EXPECT_TRUE(cleared);
}

TEST_F(LoopRecordingTest, TheRecordingReachesItsFileWithinASecondAndWriteFailuresAreNamed) {
  const std::string recording = dir + "/game.txt";
  std::string error;
  ASSERT_TRUE(RecorderOpen(recording.c_str(), &error)) << error;
  ASSERT_TRUE(StartGame()) << LastFailure();
  RecorderStart(*GetD3DContext());
  HeadlessScheduleMessage(HeadlessCounter() + Period / 2, Make(MessageKind::MouseMove, 7, 9));
  int32_t exitCode = 0;
  // Half a second in, the move is buffered; a second after the header it is in the file.
  while (HeadlessCounter() < 30 * Period) AppLoopPass(&exitCode);
  EXPECT_EQ(ReadFile(recording).find(" move 7 9\n"), std::string::npos);
  while (HeadlessCounter() < 62 * Period) AppLoopPass(&exitCode);
  EXPECT_NE(ReadFile(recording).find("0 move 7 9\n"), std::string::npos) << ReadFile(recording);
  EXPECT_TRUE(RecorderFinish(AppTicksRun(), &error)) << error;

  ASSERT_TRUE(RecorderOpen("/dev/full", &error)) << error;
  ASSERT_TRUE(StartGame());
  RecorderStart(*GetD3DContext());
  EXPECT_FALSE(RecorderFinish(0, &error));
  EXPECT_EQ(error, "cannot write the recording /dev/full: No space left on device");
  EXPECT_FALSE(RecorderOpen((dir + "/no/such/folder/game.txt").c_str(), &error));
  EXPECT_EQ(error, "cannot create the recording " + dir +
                       "/no/such/folder/game.txt: No such file or directory");
}

// Every key of the key table (pressed, repeated, released), the keys and mouse buttons it lacks,
// the wheel, both buttons, moves, every command the procedure knows and some it does not, and a
// resize: each recorded message is in the recording, and both replays give the live trace (the
// pause and continue of Escape among them).
TEST_F(LoopRecordingTest, EveryInputTheWindowProcedureHandlesIsRecordedAndReplays) {
  std::vector<Input> input;
  double at = 0.5;
  auto add = [&](Message m, double gap = 1.3) {
    input.push_back({at, m});
    at += gap;
  };
  add(Make(MessageKind::MouseMove, 420, 300));
  for (const GameKey& k : GameKeys) {
    add(KeyMessage(MessageKind::KeyDown, k.key), 0.4);
    add(KeyMessage(MessageKind::KeyDown, k.key), 3.1);  // the repeat of a held key
    add(KeyMessage(MessageKind::KeyUp, k.key), 2.2);
    add(Make(MessageKind::LButtonDown, 420, 300), 0.3);  // a ball each time, to see the state
    add(Make(MessageKind::LButtonUp, 420, 300));
  }
  for (KeyCode other : {KeyCode::Other, KeyCode::Space, KeyCode::F11}) {
    if (FindGameKey(other)) continue;  // a key with a meaning by now: walked above
    add(KeyMessage(MessageKind::KeyDown, other), 0.2);
    add(KeyMessage(MessageKind::KeyUp, other));
  }
  add(Make(MessageKind::Other));                       // the wheel, the middle button
  add(Make(MessageKind::RButtonDown, 300, 200), 0.2);  // pause
  add(Make(MessageKind::RButtonUp, 300, 200), 4.0);
  add(Make(MessageKind::MouseMove, 100, 90), 1.0);
  for (uint32_t command :
       {40001u, 40002u, 40003u, 40005u, 40006u, 40007u, 0u, 65535u, 0x10000u | CommandStep})
    add(CommandMessage(command), 2.5);
  // The resize comes between passes, and a pass may jump 2.6 ticks: far enough after the last
  // command that the two keep their order whatever the passes before.
  at += 3.0;
  input.push_back({at, {}, 800, 600});
  at += 2.0;
  add(Make(MessageKind::MouseMove, 700, 500));
  add(Make(MessageKind::LButtonDown, 700, 500), 0.2);
  add(Make(MessageKind::LButtonUp, 700, 500), 5.0);
  add(CommandMessage(CommandExit));

  bool same = false;
  const std::string live = RecordAndReplay(input, "walk", &same);
  EXPECT_TRUE(same) << "see walk.*.jsonl";
  EXPECT_EQ(RecordedEvents(ReadFile(dir + "/walk.txt")), ExpectedEvents(input));
  // Escape paused the game and continued it: the trace has paused ticks.
  EXPECT_NE(live.find("\"state\":0"), std::string::npos);
}

/// A random session of a seed: 9 to 29 inputs of every kind the procedure handles (moves,
/// buttons, keys with and without a meaning, the wheel, commands, resizes), a few on one tick
/// at times, with pauses between some, ended by the exit command or a close.
std::vector<Input> RandomSession(uint32_t seed) {
  uint64_t state = (seed + 1) * 0x9E3779B97F4A7C15ull;
  auto below = [&state](uint64_t n) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<int32_t>(state % n);
  };
  const uint32_t commands[] = {40001, 40002, 40003, 40005, 40006, 40007, 12345};
  std::vector<KeyCode> keys = {KeyCode::Other, KeyCode::Space};
  for (const GameKey& k : GameKeys) keys.push_back(k.key);
  std::vector<Input> input;
  double at = 0.3;
  const int32_t steps = 8 + below(21);
  for (int32_t i = 0; i < steps; ++i) {
    at += below(60) / 40.0;
    if (below(12) == 0) at += 4 + below(16);
    const int32_t x = below(760) - 60, y = below(600) - 60;
    switch (below(30) / 3) {  // a resize (the last case) is 1 in 30: it rebuilds the textures
      case 0:
      case 1:
        input.push_back({at, Make(MessageKind::MouseMove, x, y)});
        break;
      case 2:
        input.push_back({at, Make(below(2) ? MessageKind::LButtonDown : MessageKind::LButtonUp)});
        break;
      case 3:
        input.push_back({at, Make(below(2) ? MessageKind::RButtonDown : MessageKind::RButtonUp)});
        break;
      case 4:
      case 5:
        input.push_back({at, KeyMessage(below(3) ? MessageKind::KeyDown : MessageKind::KeyUp,
                                        keys[below(keys.size())])});
        break;
      case 6:
        input.push_back({at, Make(MessageKind::Other)});
        break;
      case 7:
        input.push_back({at, CommandMessage(commands[below(std::size(commands))])});
        break;
      case 8:
        input.push_back({at, Make(MessageKind::MouseMove, x, y)});
        break;
      default:
        if (below(3) == 0)
          input.push_back({at, {}, 160 + below(1000), 120 + below(800)});
        else
          input.push_back({at, Make(MessageKind::MouseMove, x, y)});
        break;
    }
  }
  input.push_back(
      {at + 1 + below(20), below(2) ? CommandMessage(CommandExit) : Make(MessageKind::Close)});
  return input;
}

/// Seeds of the random sessions, in slices that run side by side. Under Wine every session's
/// runner is a Wine process of its own, and a tenth of them do there.
constexpr uint32_t SessionSlices = 10;
#ifdef _WIN32
constexpr uint32_t SessionsPerSlice = 3;
#else
constexpr uint32_t SessionsPerSlice = 25;
#endif

class RandomSessionTest : public LoopRecordingTest,
                          public ::testing::WithParamInterface<uint32_t> {};

TEST_P(RandomSessionTest, RecordedThroughTheLoopAndReplayedByBothGivesTheSameTrace) {
  for (uint32_t n = 0; n < SessionsPerSlice; ++n) {
    const uint32_t seed = GetParam() * SessionsPerSlice + n;
    bool same = false;
    RecordAndReplay(RandomSession(seed), "session" + std::to_string(seed), &same);
    ASSERT_TRUE(same) << "seed " << seed << ": see session" << seed << ".*";
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomSessionTest, ::testing::Range(0u, SessionSlices));

#ifdef KULO01_GAME_PATH
// The game binary (SDL, OpenGL off screen, silent sound) replays random sessions, recorded on
// its own machine, in its window and in real time: its trace (KULO01_TRACE) is the runner's.
TEST_F(LoopRecordingTest, TheGameBinaryReplaysRandomSessionsToTheRunnersTrace) {
  offscreenMachine = true;
  constexpr uint32_t First = 5000, Count = 12, AtOnce = 4;
  std::vector<std::string> traces(Count);
  std::vector<int> status(Count, -1);
  for (uint32_t n = 0; n < Count; ++n) {
    bool same = false;
    traces[n] = RecordAndReplay(RandomSession(First + n), "game" + std::to_string(n), &same);
    ASSERT_TRUE(same) << "seed " << First + n;
  }
  const TestHome home(dir + "/home");
  for (uint32_t from = 0; from < Count; from += AtOnce) {
    std::vector<std::thread> games;
    for (uint32_t n = from; n < from + AtOnce && n < Count; ++n)
      games.emplace_back([this, n, &status, &home] {
        const std::string name = dir + "/game" + std::to_string(n);
        std::vector<std::string> env = home.Environment();
        env.insert(env.end(), {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null",
                               "KULO01_TRACE=" + name + ".game.jsonl"});
        status[n] = RunProgram(KULO01_GAME_PATH,
                               {"--data", KULO01_TEST_DATA_DIR, "--replay", name + ".txt"}, dir,
                               name + ".out", name + ".err", env);
      });
    for (std::thread& game : games) game.join();
  }
  for (uint32_t n = 0; n < Count; ++n) {
    const std::string name = dir + "/game" + std::to_string(n);
    EXPECT_EQ(status[n], 0) << ReadFile(name + ".err");
    EXPECT_TRUE(ReadFile(name + ".game.jsonl") == traces[n])
        << "seed " << First + n << ": see " << name << ".game.jsonl, .err";
  }
}

// A quit from the keyboard (Ctrl-\) ends a recorded game as a termination request does: the
// recording gets its last lines, the close and its end.
TEST_F(LoopRecordingTest, AQuitSignalEndsARecordedGameCleanly) {
  const std::string recording = dir + "/quit.txt", err = dir + "/quit.err";
  std::vector<std::string> overrides = TestHome(dir + "/home").Environment(), base;
  overrides.insert(overrides.end(), {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=null"});
  for (char** e = environ; *e; ++e) base.push_back(*e);
  std::vector<std::string> env = MergeEnvironment(base, overrides);
  std::vector<std::string> args = {KULO01_GAME_PATH, "--data", KULO01_TEST_DATA_DIR, "--record",
                                   recording};
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  for (std::string& v : env) envp.push_back(v.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  kill(pid, SIGQUIT);
  int wstatus = 0;
  ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
  EXPECT_TRUE(WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0) << wstatus << ReadFile(err);
  const std::vector<std::string> events = RecordedEvents(ReadFile(recording));
  ASSERT_GE(events.size(), 2u) << ReadFile(recording);
  EXPECT_EQ(events[events.size() - 2], "close");
  EXPECT_EQ(events.back(), "end");
}
#endif

// A recording whose lines spill from the recorder's buffer many times a second holds whole lines
// only, whenever the game is killed; one killed without its end line, or in the middle of its
// last line, replays to its last whole event (the runner and the game's own replay alike).
TEST_F(LoopRecordingTest, AKilledRecordingReplaysToItsLastWholeEvent) {
  const std::string recording = dir + "/killed.txt";
  std::string error;
  ASSERT_TRUE(RecorderOpen(recording.c_str(), &error)) << error;
  ASSERT_TRUE(StartGame()) << LastFailure();
  RecorderStart(*GetD3DContext());
  // 6000 moves in the first 20 ticks: over 100 kB, written before the first second is out.
  const int64_t start = HeadlessCounter();
  int32_t exitCode = 0;
  for (int tick = 0; tick < 20; ++tick) {
    for (int i = 0; i < 300; ++i) HeadlessPostMessage(Make(MessageKind::MouseMove, i, tick));
    while (HeadlessCounter() < start + (tick + 1) * Period) AppLoopPass(&exitCode);
  }
  const std::string written = ReadFile(recording);  // what a kill now would leave
  EXPECT_GT(written.size(), 64000u);
  ASSERT_EQ(written.back(), '\n');
  EXPECT_TRUE(RecorderFinish(AppTicksRun(), &error)) << error;

  // Killed: the end line and the second half of the last line are missing.
  const std::string whole = written.substr(0, written.rfind('\n', written.size() - 2) + 1);
  const std::string lastLine = written.substr(whole.size());
  const int64_t lastTick = std::stoll(whole.substr(whole.rfind('\n', whole.size() - 2) + 1));
  for (const std::string& text : {whole, whole + lastLine.substr(0, lastLine.size() / 2)}) {
    WriteFile(recording, text);
    RunResult r = Run({"--data", KULO01_TEST_DATA_DIR, "--script", recording});
    EXPECT_EQ(r.status, 0);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), static_cast<size_t>(lastTick + 2)) << r.err;
    EXPECT_EQ(lines.back(), "{\"tick\":" + std::to_string(lastTick + 1) + ",\"ended\":true}");
    const std::string warning =
        text == whole ? ""
                      : "kulo01-sim: script line " + std::to_string(Lines(text).size()) +
                            " is cut off; the run goes to the last whole event\n";
    EXPECT_EQ(r.err, warning);
    ASSERT_TRUE(ReplayOpen(recording.c_str(), &error)) << error;
    EXPECT_TRUE(PlayThroughTheLoop({}) == r.out);
    ReplayStop();
  }
}

TEST(ScriptLines, EveryMessageWithALineReadsBackAsItself) {
  Message size = Make(MessageKind::Size);
  size.width = 800;
  size.height = 600;
  const struct {
    Message message;
    const char* line;
  } cases[] = {
      {Make(MessageKind::MouseMove, -5, 70000), "7 move -5 32767\n"},
      {Make(MessageKind::LButtonDown), "7 ldown\n"},
      {Make(MessageKind::RButtonUp), "7 rup\n"},
      {KeyMessage(MessageKind::KeyDown, KeyCode::Control), "7 keydown CONTROL\n"},
      {KeyMessage(MessageKind::KeyUp, KeyCode::F2), "7 keyup F2\n"},
      {CommandMessage(40006), "7 command 40006\n"},
      {size, "7 size 800 600\n"},
      {Make(MessageKind::Close), "7 close\n"},
  };
  for (const auto& c : cases) {
    char line[96];
    ASSERT_GT(FormatScriptMessage(7, c.message, line, sizeof line), 0) << c.line;
    EXPECT_STREQ(line, c.line);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript(line, &events, &error)) << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].tick, 7);
    char again[96];
    FormatScriptMessage(7, events[0].message, again, sizeof again);
    EXPECT_STREQ(again, c.line);
  }
  // Messages that change nothing the game simulates have no line.
  Message minimised = size;
  minimised.sizeKind = SizeMinimized;
  const Message none[] = {Make(MessageKind::Paint),
                          Make(MessageKind::Move, 3, 4),
                          KeyMessage(MessageKind::KeyDown, KeyCode::Other),
                          minimised,
                          Make(MessageKind::Destroy),
                          Make(MessageKind::Other)};
  for (const Message& m : none) {
    char line[96];
    EXPECT_EQ(FormatScriptMessage(7, m, line, sizeof line), 0) << static_cast<int>(m.kind);
  }
}

}  // namespace
