// The main loop.
#include "app/main_loop.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/data_check.h"
#include "app/fields.h"
#include "app/game.h"
#include "app/input.h"
#include "app/recorder.h"
#include "app/replay.h"
#include "app/window_proc.h"
#include "graphics/d3d_context.h"
#include "input/input_bits.h"
#include "platform/failure.h"
#include "platform/platform_debug.h"
#include "platform/platform_window.h"
#include "profiler/profiler.h"
#include "scene/frame_render.h"
#include "sound/sound_system.h"

namespace {
bool FrameDue = false;
int64_t FramesDrawn = 0;
bool IdleWait = true;
int64_t TicksRun = 0;
void (*TickObserver)(int64_t tick) = nullptr;
}  // namespace

void AppSetIdleWait(bool wait) { IdleWait = wait; }

void AppResetLoop() {
  FrameDue = false;
  FramesDrawn = 0;
  TicksRun = 0;
}

int64_t AppFrameCount() { return FramesDrawn; }
int64_t AppTicksRun() { return TicksRun; }
void AppSetTickObserver(void (*observer)(int64_t tick)) { TickObserver = observer; }

// AppStart also comes here when one of its steps fails, so each Shutdown has to cope with a part
// whose own Init never ran.
void AppShutdown() {
  GetGame()->Shutdown();
  GetSoundSystem()->Shutdown();
  GetD3DContext()->Shutdown();
}

bool AppStart() {
  ClearFailure();
  HaltFlags = 0;
  AppResetLoop();
  // The data is read and checked first: damaged data is refused before any window opens.
  if (!CheckGameData()) {
    NoteFailure("cannot load the game data");
    return false;
  }
  PrepareFieldList();
  if (!RegisterMainWindowClass()) {
    NoteFailure("cannot register the main window class");
    return false;
  }
  CD3DContext* context = GetD3DContext();
  // The steps run in order; the first that fails ends start-up (a step that knows more has
  // noted its own reason first, which is the one kept).
  const char* failed = nullptr;
  if (!context->CreateMainWindow(0, MainWindowClass, "Kulo01", 0)) {
    failed = "cannot create the main window";
  } else if (!context->InitDirectDraw()) {
    failed = "cannot open the display";
  } else if (!context->SetDevicePreference(0)) {
    failed = "cannot choose a 3D device type";
  } else if (!context->CreateDevice()) {
    failed = "cannot create a 3D device with a depth buffer of 8 stencil bits";
  } else if (!context->Clock.SetRate(60)) {
    failed = "cannot read the performance counter";
  } else if (!GetSoundSystem()->Init(context->Window)) {
    failed = "cannot open the sound device";
  } else if (!GetGame()->Init()) {
    failed = "cannot load the game data";
  }
  if (failed) {
    NoteFailure("%s", failed);
    AppShutdown();
    return false;
  }
  ProfilerReset();
  context->Clock.Reset();
  ResetInput();
  GetGame()->Input = 0;
  // A started game shows and sounds as on a first start; the settings then put back what the
  // player chose.
  FrameOverlaysShown = true;
  ShowFrameNotice(nullptr, 0);
  CSoundSystem* sound = GetSoundSystem();
  sound->SetMasterVolume(MasterVolumeSteps);
  sound->SetMuted(false);
  return true;
}

int32_t AppRunTick() {
  if (!ReplayBeforeTick(TicksRun)) return -1;
  // A field picked from the menu in the tick before is played on from this tick.
  RunPendingFieldSwitch();
  RecorderTick(TicksRun);
  ProfilerBegin(0);
  CGame* game = GetGame();
  game->Input = LatchInput();
  int32_t result = game->Tick();
  if (result < 0) {
    RecorderTickEnded(TicksRun);
    return result;
  }
  RecorderTickEnded(TicksRun + 1);
  ProfilerMark(0, 0, nullptr);
  FrameNoticeTick();
  if (TickObserver) TickObserver(TicksRun);
  ++TicksRun;
  return result;
}

void AppDrawFrame() {
  CD3DContext* context = GetD3DContext();
  int32_t k = (context->Clock.TotalTicks & 1) + 1;
  ProfilerRecordBuffer(k);
  ProfilerBegin(1);
  GetGame()->Render();
  if (FrameOverlaysShown) ProfilerDraw(context);
  ProfilerMark(1, 0, nullptr);
  ProfilerShowBuffer(k);
  context->Present();
}

PassResult AppLoopPass(int32_t* exitCode) {
  Message message = {};
  if (PlatformPeekMessage(&message)) {
    if (message.kind == MessageKind::Quit) {
      AppShutdown();
      *exitCode = static_cast<int32_t>(message.command);
      return PassResult::Exit;
    }
    PlatformDispatchMessage(&message);
    return PassResult::Continue;
  }
  CD3DContext* context = GetD3DContext();
  // The sounds are heard only while the window is the one in front; Alt, held as the focus
  // went elsewhere (Alt+Tab), is let go there.
  if (context->Window) {
    const bool front = PlatformWindowInFront(context->Window);
    GetSoundSystem()->SetInFront(front);
    if (!front) InputHeld &= ~InputAlt;
  }
  if (!context->IsReady() || (HaltFlags & HaltMinimised) != 0) {
    // Nothing can tick or draw until a message changes that.
    if (IdleWait) PlatformWaitMessage(INT64_MAX);
    return PassResult::Continue;
  }
  int32_t n = context->Clock.TicksDue();
  if (n == 0) {
    if (FrameDue) {
      AppDrawFrame();
      FrameDue = false;
      ++FramesDrawn;
    } else if (IdleWait) {
      PlatformWaitMessage(context->Clock.NextTick);
    }
    return PassResult::Continue;
  }
  if (n > MaxTicksPerBatch) n = MaxTicksPerBatch;
  for (int32_t i = 0; i < n; ++i) {
    if (AppRunTick() < 0) {
      // The game has ended: a normal end of the program.
      AppShutdown();
      *exitCode = 0;
      return PassResult::Exit;
    }
  }
  GetSoundSystem()->Update();
  FrameDue = true;
  return PassResult::Continue;
}

bool AppBegin(void (*started)()) {
  if (!AppStart()) {
    const char* what = LastFailure();
    char shown[2048];
    EscapeText(what, std::strlen(what), 512, shown, sizeof shown);
    std::fprintf(stderr, "kulo01: %s\n", what[0] ? shown : "start-up failed");
    PlatformShowStartFailure(what[0] ? shown : "start-up failed");
    return false;
  }
  if (started) started();
  RecorderStart(*GetD3DContext());
  ReplayStart();
  return true;
}

int32_t AppEnd() {
  std::string error;
  if (!RecorderFinish(TicksRun, &error)) {
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

int32_t AppMain(int32_t showCommand, void (*started)()) {
  (void)showCommand;
  if (!AppBegin(started)) return 1;
  int32_t exitCode = 0;
  while (AppLoopPass(&exitCode) == PassResult::Continue) {
  }
  return AppEnd() != 0 ? 1 : exitCode;
}
