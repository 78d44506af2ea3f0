// The main loop: start-up failures and their exit status, batches and frames, the idle wait,
// minimising, and the normal end.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;

/// Runs the test with the current directory set to dir, restoring it afterwards.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const fs::path& dir) : previous_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~ScopedDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

fs::path EmptyDirectory(const char* name) {
  fs::path dir =
      fs::temp_directory_path() / (std::string("kulo01-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// A folder holding a copy of the generated data/, less the files named in without.
fs::path DataCopy(const char* name, std::initializer_list<const char*> without = {}) {
  fs::path dir = EmptyDirectory(name);
  fs::copy(KULO01_TEST_DATA_DIR, dir / "data", fs::copy_options::recursive);
  for (const char* file : without) fs::remove(dir / "data" / file);
  return dir;
}

class MainLoopTest : public AppTest {
 protected:
  /// The start-up steps without the game's assets: a window, a device, a 60 Hz clock on a
  /// counter of 60000 units a second (one tick is 1000 units), and a running game.
  void StartWithoutAssets() {
    HeadlessSetFrequency(60000);
    ASSERT_TRUE(RegisterMainWindowClass());
    CD3DContext* context = GetD3DContext();
    ASSERT_TRUE(context->CreateMainWindow(0, MainWindowClass, "Kulo01", 0));
    ASSERT_TRUE(context->InitDirectDraw());
    ASSERT_TRUE(context->CreateDevice());
    ASSERT_TRUE(context->Clock.SetRate(60));
    GetGame()->Context = context;
    GetGame()->Reset();
    AppResetLoop();
  }

  /// Runs passes until the counter reaches end, and writes what happened: "T<n>" for a batch
  /// of n ticks, "F" for a frame.
  std::string RunUntil(int64_t end) {
    std::string log;
    int32_t exitCode = 0;
    for (int pass = 0; pass < 10000000 && HeadlessCounter() < end; ++pass) {
      int32_t ticks = GetGame()->TickCount;
      int64_t frames = AppFrameCount();
      EXPECT_EQ(AppLoopPass(&exitCode), PassResult::Continue);
      if (GetGame()->TickCount != ticks) log += "T" + std::to_string(GetGame()->TickCount - ticks);
      if (AppFrameCount() != frames) log += "F";
    }
    return log;
  }

  /// Runs AppMain and returns its status with what it wrote on standard error.
  static int32_t RunMain(std::string* err) {
    testing::internal::CaptureStderr();
    int32_t status = AppMain(0);
    *err = testing::internal::GetCapturedStderr();
    return status;
  }
};

TEST_F(MainLoopTest, StartUpFailuresNameWhatFailedAndExitWithOne) {
  const struct {
    const char* name;
    void (*inject)();
    const char* message;
  } cases[] = {
      {"class", [] { HeadlessFailRegisterClass(true); },
       "kulo01: cannot register the main window class\n"},
      {"window", [] { HeadlessFailCreateWindow(true); }, "kulo01: cannot create the main window\n"},
      {"counter", [] { HeadlessFailFrequency(true); },
       "kulo01: cannot read the performance counter\n"},
      {"data", [] {}, "kulo01: cannot open data/ball.bin: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    HeadlessReset();
    c.inject();
    // The data is checked before anything else starts: the other steps run on good data.
    const bool data = std::string(c.name) != "data";
    ScopedDirectory here(data ? DataCopy(c.name) : EmptyDirectory(c.name));
    std::string err;
    EXPECT_EQ(RunMain(&err), 1) << c.name;
    EXPECT_EQ(err, c.message);
    EXPECT_FALSE(GetD3DContext()->IsReady()) << "the shutdown path ran";
  }
}

TEST_F(MainLoopTest, AMissingOrDamagedDataFileIsNamed) {
  {
    // Every other asset loads and is released again; the font is what is named.
    ScopedDirectory here(DataCopy("nofont", {"ascii8.tximlz"}));
    std::string err;
    EXPECT_EQ(RunMain(&err), 1);
    EXPECT_EQ(err, "kulo01: cannot open data/ascii8.tximlz: No such file or directory\n");
    EXPECT_EQ(GetGame()->CurrentState, 0) << "the game never started";
  }
  {
    fs::path dir = DataCopy("damaged");
    fs::resize_file(dir / "data" / "fld.bin", 6);  // cut inside the entry table
    ScopedDirectory here(dir);
    std::string err;
    HeadlessReset();
    EXPECT_EQ(RunMain(&err), 1);
    EXPECT_EQ(err,
              "kulo01: data/fld.bin is damaged: its table of 4 entries does not fit its 6 bytes\n");
  }
}

TEST_F(MainLoopTest, TheGameStartsRunningOnTheGeneratedData) {
  ScopedDirectory here(DataCopy("start"));
  HeadlessSetFrequency(60000);
  ASSERT_TRUE(AppStart()) << LastFailure();
  CGame* game = GetGame();
  EXPECT_EQ(game->CurrentState, RunBit);
  EXPECT_EQ(game->RequestedState, RunBit);
  EXPECT_EQ(game->TickCount, 0);
  EXPECT_EQ(InputPrevious, 0xFFFFFFFFu);
  HeadlessSetCounterStepPerRead(1);
  HeadlessScheduleMessage(HeadlessCounter() + 2500, At(MessageKind::LButtonDown, 100, 100));
  HeadlessScheduleMessage(HeadlessCounter() + 2600, At(MessageKind::LButtonUp, 100, 100));
  HeadlessScheduleMessage(HeadlessCounter() + 9000, Command(CommandExit));
  int32_t exitCode = -1;
  PassResult result = PassResult::Continue;
  for (int i = 0; i < 100000 && result == PassResult::Continue; ++i) {
    result = AppLoopPass(&exitCode);
  }
  EXPECT_EQ(result, PassResult::Exit);
  EXPECT_EQ(exitCode, 0);
  EXPECT_GE(game->TickCount, 8);
  EXPECT_GE(AppFrameCount(), 8);
}

TEST_F(MainLoopTest, ShutdownIsHarmlessWhenRepeated) {
  StartWithoutAssets();
  AppShutdown();
  AppShutdown();
  AppShutdown();
  EXPECT_FALSE(GetD3DContext()->IsReady());
}

TEST_F(MainLoopTest, OneFrameAfterEachBatchAndAtMostFiveTicksABatch) {
  StartWithoutAssets();
  HeadlessSetCounterStepPerRead(1);
  int64_t start = HeadlessCounter();
  EXPECT_EQ(RunUntil(start + 3500), "T1FT1FT1F");
  // A stall of one second: five ticks run, the rest of the backlog is dropped.
  HeadlessAdvanceCounter(60000);
  std::string log = RunUntil(HeadlessCounter() + 1500);
  EXPECT_EQ(log.substr(0, 3), "T5F");
  EXPECT_EQ(log.substr(3), "T1F");
}

TEST_F(MainLoopTest, WaitingWhenIdleGivesTheSameTicksAndFramesAsPolling) {
  std::string logs[2];
  int64_t waits[2];
  for (int mode = 0; mode < 2; ++mode) {
    SetUp();
    StartWithoutAssets();
    AppSetIdleWait(mode == 1);
    HeadlessSetCounterStepPerRead(1);
    int64_t t0 = HeadlessCounter();
    HeadlessScheduleMessage(t0 + 2500, At(MessageKind::MouseMove, 10, 10));
    HeadlessScheduleMessage(t0 + 5200, At(MessageKind::LButtonDown, 10, 10));
    HeadlessScheduleMessage(t0 + 5300, At(MessageKind::LButtonUp, 10, 10));
    HeadlessScheduleMessage(t0 + 9000, Key(MessageKind::KeyDown, KeyCode::Left));
    logs[mode] = RunUntil(t0 + 30000);
    waits[mode] = HeadlessWaitCount();
    EXPECT_EQ(CursorClientX, 10);
    AppSetIdleWait(true);
  }
  EXPECT_EQ(logs[0], logs[1]);
  std::string expected;
  for (int i = 0; i < 29; ++i) expected += "T1F";
  EXPECT_EQ(logs[1], expected);
  EXPECT_EQ(waits[0], 0);
  EXPECT_GT(waits[1], 0);
}

TEST_F(MainLoopTest, NothingTicksWhileMinimisedAndRestoreRunsAtMostFive) {
  StartWithoutAssets();
  HeadlessSetCounterStepPerRead(1);
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeMinimized;
  HeadlessPostMessage(size);
  int64_t t0 = HeadlessCounter();
  CD3DContext* context = GetD3DContext();
  int32_t exitCode = 0;
  for (int i = 0; i < 100; ++i) {
    HeadlessAdvanceCounter(1000);
    AppLoopPass(&exitCode);
  }
  EXPECT_EQ(GetGame()->TickCount, 0);
  EXPECT_GT(HeadlessCounter(), t0 + 90000);
  size.sizeKind = SizeRestored;
  size.width = context->Width;
  size.height = context->Height;
  HeadlessPostMessage(size);
  std::string log = RunUntil(HeadlessCounter() + 3000);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0], 'T');
  EXPECT_LE(log[1] - '0', MaxTicksPerBatch);
  EXPECT_EQ(log[2], 'F');
}

TEST_F(MainLoopTest, TheSoundsAreSilentWhileTheWindowIsBehindEvenWhenMinimised) {
  StartWithoutAssets();
  CSoundSystem* sound = GetSoundSystem();
  ASSERT_TRUE(sound->Init(GetD3DContext()->Window));
  RunUntil(HeadlessCounter() + 3000);
  EXPECT_EQ(sound->Attenuation(), 0);
  HeadlessSetInFront(false);  // another window takes the focus
  RunUntil(HeadlessCounter() + 3000);
  EXPECT_EQ(sound->Attenuation(), AudioVolumeMin);
  HaltFlags |= HaltMinimised;
  HeadlessSetInFront(true);
  int32_t exitCode = 0;
  AppLoopPass(&exitCode);
  EXPECT_EQ(sound->Attenuation(), 0);
  HaltFlags &= ~HaltMinimised;
}

TEST_F(MainLoopTest, ClosingTheWindowEndsTheLoopWithZero) {
  StartWithoutAssets();
  HeadlessPostMessage(Command(CommandExit));
  int32_t exitCode = -1;
  PassResult result = PassResult::Continue;
  for (int i = 0; i < 10 && result == PassResult::Continue; ++i) result = AppLoopPass(&exitCode);
  EXPECT_EQ(result, PassResult::Exit);
  EXPECT_EQ(exitCode, 0);
  EXPECT_FALSE(GetD3DContext()->IsReady());
}

TEST_F(MainLoopTest, EndingTheGameEndsTheLoopWithZeroAtTheNextTick) {
  StartWithoutAssets();
  HeadlessSetCounterStepPerRead(1);
  RunUntil(HeadlessCounter() + 1500);
  GetGame()->OnCommand(CommandExit);
  int32_t exitCode = -1;
  PassResult result = PassResult::Continue;
  for (int i = 0; i < 100000 && result == PassResult::Continue; ++i) {
    result = AppLoopPass(&exitCode);
  }
  EXPECT_EQ(result, PassResult::Exit);
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
