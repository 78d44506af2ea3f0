// A game played through the real main loop on the headless backend (scheduled input, a clock
// whose frames take uneven time, batches of several ticks, a pause, a full-screen pick from the
// menu, a close) and recorded as it runs: kulo01-sim replays the recording to the same trace,
// and so does the game's own replay, which ignores the live input it gets meanwhile.
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/input.h"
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

namespace {

/// One tick is this many counter units.
constexpr int64_t Period = 1000;

/// A message that reaches the game at a time given in ticks since start-up.
struct Input {
  double at;
  Message message;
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

  /// Starts the game as at the program's start: a fresh headless backend, context and launch
  /// random source (a game played before in this process may have left the context full
  /// screen, the window open and the source drawn).
  bool StartGame() {
    AppShutdown();
    HeadlessReset();
    HeadlessSetFrequency(60 * Period);
    ResetInput();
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
    for (const Input& i : input)
      HeadlessScheduleMessage(start + static_cast<int64_t>(i.at * Period), i.message);
    HeadlessSetCounterStepPerRead(37);
    int32_t exitCode = -1;
    PassResult result = PassResult::Continue;
    for (int pass = 0; pass < 100000 && result == PassResult::Continue; ++pass) {
      if (pass % 5 == 4) HeadlessAdvanceCounter(2600);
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
