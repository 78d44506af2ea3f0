// The runner's game: start-up and one tick of a scripted run on the headless backend.
#include "app/sim/sim_run.h"

#include <cstdio>

#include "app/fields.h"
#include "app/main_loop.h"
#include "app/replay.h"
#include "app/statics.h"
#include "graphics/d3d_context.h"
#include "platform/headless/headless.h"
#include "platform/headless/headless_device.h"
#include "platform/platform_window.h"
#include "sound/sound_system.h"

namespace {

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

/// Delivers one event of a tick. False when the window has been closed.
bool Deliver(const ScriptEvent& e) {
  if (e.message.kind == MessageKind::Size) {
    if (PlatformWindow* window = HeadlessWindow())
      DeliverClientSize(window, e.message.width, e.message.height);
  } else {
    HeadlessPostMessage(e.message);
  }
  return DrainMessages();
}

}  // namespace

SimMachine SimMachineOf(const SimOptions& options, const std::vector<ScriptEvent>& events) {
  SimMachine m;
  m.desktopWidth = options.desktopWidth;
  m.desktopHeight = options.desktopHeight;
  m.clientWidth = options.clientWidth;
  m.clientHeight = options.clientHeight;
  for (const ScriptEvent& e : events) {
    if (e.kind == ScriptKind::Desktop && !options.desktopGiven) {
      m.desktopWidth = e.width;
      m.desktopHeight = e.height;
    } else if (e.kind == ScriptKind::Mode) {
      m.modes.push_back(HeadlessModeDesc(e.width, e.height, e.bits));
    } else if (e.kind == ScriptKind::Client && options.clientWidth == 0) {
      m.clientWidth = e.width;
      m.clientHeight = e.height;
    } else if (e.kind == ScriptKind::End) {
      m.endTick = e.tick;
    }
  }
  return m;
}

void SimPrepareMachine(const SimMachine& machine) {
  HeadlessReset();
  HeadlessSetDesktopSize(machine.desktopWidth, machine.desktopHeight);
  if (!machine.modes.empty())
    HeadlessSetDisplayModes(machine.modes.data(), static_cast<int>(machine.modes.size()));
}

bool SimStartGame(const SimMachine& machine) {
  if (!AppStart()) return false;
  if (machine.clientWidth > 0 && HeadlessWindow())
    SetClientArea(HeadlessWindow(), machine.clientWidth, machine.clientHeight);
  return true;
}

bool SimRunTick(const std::vector<ScriptEvent>& events, size_t* next, int64_t tick) {
  // Every tick runs on time: one period after the one before, found due as the loop finds it.
  CD3DContext* context = GetD3DContext();
  HeadlessAdvanceCounter(context->Clock.Period);
  context->Clock.TicksDue();
  bool open = DrainMessages();
  bool ended = false;
  for (; open && !ended && *next < events.size() && events[*next].tick == tick; ++*next) {
    if (events[*next].kind == ScriptKind::End) ended = true;
    if (events[*next].kind == ScriptKind::Message) open = Deliver(events[*next]);
    std::string error;
    if (events[*next].kind == ScriptKind::FieldSwitch && !PlayFieldSwitch(events[*next], &error))
      std::fprintf(stderr, "kulo01-sim: %s\n", error.c_str());
  }
  if (ended || !open || AppRunTick() < 0) return false;
  GetSoundSystem()->Update();
  return true;
}
