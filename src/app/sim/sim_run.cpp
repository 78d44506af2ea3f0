// The runner's game: start-up and one tick of a scripted run on the headless backend.
#include "app/sim/sim_run.h"

#include <new>

#include "app/main_loop.h"
#include "graphics/d3d_context.h"
#include "platform/headless/headless.h"
#include "platform/platform_window.h"
#include "sound/sound_system.h"

namespace {

/// Makes the graphics context anew, so that it takes the windowed size from the headless
/// desktop now set (the static one was made before the runner could set it).
void RemakeContext() {
  CD3DContext* context = GetD3DContext();
  context->~CD3DContext();
  new (context) CD3DContext();
}

/// Hands every waiting message to the window procedure, as the main loop does. False when
/// the quit message came: the window has been closed and the game shut down.
bool DrainMessages() {
  Message message = {};
  while (PlatformPeekMessage(&message)) {
    if (message.kind == MessageKind::Quit) return false;
    PlatformDispatchMessage(&message);
  }
  return true;
}

}  // namespace

bool SimStartGame(int32_t desktopWidth, int32_t desktopHeight) {
  HeadlessReset();
  HeadlessSetDesktopSize(desktopWidth, desktopHeight);
  RemakeContext();
  return AppStart();
}

bool SimRunTick(const std::vector<ScriptEvent>& events, size_t* next, int64_t tick) {
  bool open = DrainMessages();
  for (; open && *next < events.size() && events[*next].tick == tick; ++*next) {
    HeadlessPostMessage(events[*next].message);
    open = DrainMessages();
  }
  if (!open || AppRunTick() < 0) return false;
  GetSoundSystem()->Update();
  // The clock moves on by one tick, as if each tick ran on time.
  HeadlessAdvanceCounter(GetD3DContext()->Clock.Period);
  return true;
}
