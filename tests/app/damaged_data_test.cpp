// Damaged copies of the generated data through the game's start-up on the headless backend:
// every damage kind is refused with its one line and status 1 before a window opens, and what
// the game tolerates by its own rules starts, ticks and draws.
#include "app/damaged_data.h"

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app_fixture.h"

namespace {

namespace fs = std::filesystem;

class DamagedDataTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    previous_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("kulo01-damaged-" + std::to_string(getpid()));
    fs::remove_all(dir_);
  }
  void TearDown() override {
    AppTest::TearDown();
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  /// A fresh damaged copy as the current directory's data folder.
  void Use(const damage::Case& c, int n) {
    const fs::path run = dir_ / std::to_string(n);
    damage::WriteDamaged(KULO01_TEST_DATA_DIR, run / "data", c);
    fs::current_path(run);
    HeadlessReset();
  }
  fs::path previous_, dir_;
};

TEST_F(DamagedDataTest, EveryDamageKindIsRefusedWithOneLineBeforeAWindowOpens) {
  int n = 0;
  for (const damage::Case& c : damage::Cases()) {
    Use(c, n++);
    testing::internal::CaptureStderr();
    const int32_t status = AppMain(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 1) << c.name;
    EXPECT_TRUE(damage::IsLine(err, "kulo01: " + c.message)) << c.name << ": " << err;
    EXPECT_EQ(GetD3DContext()->Window, nullptr) << c.name << ": no window was made";
  }
}

TEST_F(DamagedDataTest, WhatTheGameToleratesStartsTicksAndDraws) {
  int n = 0;
  for (const damage::Case& c : damage::ToleratedCases()) {
    Use(c, n++);
    ASSERT_TRUE(AppStart()) << c.name << ": " << LastFailure();
    Message down = At(MessageKind::LButtonDown, 320, 200);
    PlatformDispatchMessage(&down);
    for (int tick = 0; tick < 90; ++tick) {
      AppRunTick();
      if (tick % 10 == 0) AppDrawFrame();
    }
    AppShutdown();
  }
}

}  // namespace
