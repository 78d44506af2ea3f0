// The game object's run states and commands.
#include "app_fixture.h"

namespace {

using GameTest = AppTest;

// Reset puts RunBit in both the current and the requested state, so the first Tick has no change
// to carry out and just counts to 1.
TEST_F(GameTest, ResetRunsWithNoTransitionSeen) {
  CGame* game = GetGame();
  EXPECT_EQ(game->Reset(), 1);
  EXPECT_EQ(game->CurrentState, RunBit);
  EXPECT_EQ(game->RequestedState, RunBit);
  EXPECT_EQ(game->Tick(), 0);
  EXPECT_EQ(game->TickCount, 1);
}

// Request 0 sets the run bit (2 becomes 3), 1 clears it (3 becomes 2), -1 flips it, and -2 gives 2
// from either 0 or 1.
TEST_F(GameTest, RequestsStartFromTheCurrentStateSoOnlyTheLastCounts) {
  const struct {
    int32_t current;
    int32_t request;
    int32_t requested;
  } cases[] = {
      {0, 0, 1},  {2, 0, 3},  {1, 1, 0},  {3, 1, 2}, {1, -1, 0},
      {0, -1, 1}, {1, -2, 2}, {0, -2, 2}, {1, 7, 5},  // an unknown request leaves it as it was (5)
  };
  CGame* game = GetGame();
  for (const auto& c : cases) {
    game->CurrentState = c.current;
    // None of the known requests in the table yields 5, so finding 5 afterwards shows that the
    // field was not written.
    game->RequestedState = 5;
    EXPECT_EQ(game->RequestRun(c.request), 0);
    EXPECT_EQ(game->RequestedState, c.requested) << c.current << " " << c.request;
  }
  // Two toggles between ticks: both start from the same state.
  game->CurrentState = RunBit;
  // From state 1 each toggle asks for 0. If the second one started from the first one's request,
  // the result would be 1 again.
  game->OnCommand(CommandToggle);
  game->OnCommand(CommandToggle);
  EXPECT_EQ(game->RequestedState, 0);
}

TEST_F(GameTest, StepRunsOneTickThenPauses) {
  CGame* game = GetGame();
  game->Reset();
  EXPECT_EQ(game->OnCommand(CommandStep), 1);
  // The request becomes current only inside Tick, and the step bit is gone again by the following
  // Tick.
  EXPECT_EQ(game->Tick(), 0);
  EXPECT_EQ(game->CurrentState, StepBit);
  EXPECT_EQ(game->TickCount, 1) << "the step counts as running";
  EXPECT_EQ(game->Tick(), 0);
  EXPECT_EQ(game->CurrentState, 0) << "paused on the following tick";
  EXPECT_EQ(game->TickCount, 1);
  // Continue while a step is current gives 3, which runs and becomes 1.
  game->OnCommand(CommandStep);
  game->Tick();
  game->OnCommand(CommandContinue);
  game->Tick();
  EXPECT_EQ(game->CurrentState, StepBit | RunBit);
  game->Tick();
  EXPECT_EQ(game->CurrentState, RunBit);
}

TEST_F(GameTest, EndMakesTheNextTickReportTheEnd) {
  CGame* game = GetGame();
  game->Reset();
  game->Tick();
  EXPECT_EQ(game->OnCommand(CommandExit), 1);
  // The end shows in the current state at once, without waiting for a tick, and the count of 1
  // goes back to 0.
  EXPECT_EQ(game->CurrentState, EndBit | RunBit);
  EXPECT_EQ(game->TickCount, 0);
  int32_t ticks = game->TickCount;
  EXPECT_EQ(game->Tick(), -1);
  EXPECT_EQ(game->TickCount, ticks) << "an ended tick runs nothing";
  EXPECT_EQ(game->Tick(), -1);
}

TEST_F(GameTest, UnknownCommandsChangeNothing) {
  CGame* game = GetGame();
  game->CurrentState = game->RequestedState = RunBit;
  // A result of 0 tells the caller that the game did not take the command, which holds for
  // CommandDisplayMode too.
  for (uint32_t command : {0u, 40000u, static_cast<uint32_t>(CommandDisplayMode), 40008u}) {
    EXPECT_EQ(game->OnCommand(command), 0) << command;
    EXPECT_EQ(game->RequestedState, RunBit);
  }
}

}  // namespace
