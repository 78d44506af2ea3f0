// A fresh headless platform and game state for each test of the application core.
#pragma once
#include <gtest/gtest.h>

#include "app/game.h"
#include "app/input.h"
#include "app/main_loop.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "scene/frame_render.h"
#include "sound/sound_system.h"

/// Resets the headless backend, the failure note, the input words, the run state and what the
/// player chose (volume, mute, overlays, notice).
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppShutdown();
    HeadlessReset();
    ClearFailure();
    ResetInput();
    HaltFlags = 0;
    CGame* game = GetGame();
    game->RequestedState = game->CurrentState = 0;
    game->TickCount = 0;
    game->Input = 0;
    CSoundSystem* sound = GetSoundSystem();
    sound->SetMasterVolume(MasterVolumeSteps);
    sound->SetMuted(false);
    sound->SetInFront(true);
    FrameOverlaysShown = true;
    ShowFrameNotice(nullptr, 0);
  }
  void TearDown() override { AppShutdown(); }

  /// A message of a kind with a position.
  static Message At(MessageKind kind, int32_t x = 0, int32_t y = 0) {
    Message m = {};
    m.kind = kind;
    m.x = x;
    m.y = y;
    return m;
  }
  static Message Key(MessageKind kind, KeyCode key) {
    Message m = {};
    m.kind = kind;
    m.key = key;
    return m;
  }
  static Message Command(uint32_t command) {
    Message m = {};
    m.kind = MessageKind::Command;
    m.command = command;
    return m;
  }
};
