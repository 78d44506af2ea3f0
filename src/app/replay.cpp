// The game's replay of a recording.
#include "app/replay.h"

#include <cstdio>
#include <vector>

#include "app/fields.h"
#include "app/game.h"
#include "app/sim/sim_script.h"
#include "app/statics.h"
#include "graphics/d3d_context.h"

namespace {

// Events stay in the order of the script, and next only moves forward through them. Once ended is
// set nothing more is delivered, even if events remain.
struct ReplayState {
  bool open = false;
  std::vector<ScriptEvent> events;
  size_t next = 0;          ///< the first event not yet delivered
  bool delivering = false;  ///< a recorded event is on its way to the window procedure
  bool ended = false;       ///< the recording closed the window or ended
};

ReplayState State;

/// Whether the recording's header matches this machine.
bool SameMachine() {
  int32_t width = 0, height = 0;
  PlatformDesktopSize(&width, &height);
  std::vector<const ScriptEvent*> modes;
  for (const ScriptEvent& e : State.events) {
    // A single desktop line of another size settles it; a script without such a line passes this
    // part.
    if (e.kind == ScriptKind::Desktop && (e.width != width || e.height != height)) return false;
    if (e.kind == ScriptKind::Mode) modes.push_back(&e);
  }
  std::vector<const DisplayMode*> shown;
  for (const DisplayMode& mode : GetD3DContext()->Modes)
    if (mode.Kind == WindowKindFullScreen) shown.push_back(&mode);
  if (modes.empty()) return true;  // a recording without a mode list makes no claim
  // The lists must agree in length and order: the same two modes listed the other way round count
  // as another machine.
  if (modes.size() != shown.size()) return false;
  for (size_t i = 0; i < modes.size(); ++i)
    if (modes[i]->width != shown[i]->Width || modes[i]->height != shown[i]->Height ||
        modes[i]->bits != shown[i]->BitsPerPixel)
      return false;
  return true;
}

}  // namespace

bool ReplayOpen(const char* path, std::string* error) {
  State = ReplayState{};
  std::string warning;
  if (!LoadScript(path, &State.events, error, &warning)) return false;
  if (!warning.empty()) std::fprintf(stderr, "kulo01: %s\n", warning.c_str());
  EndRecordingAtItsLastEvent(&State.events);
  State.open = true;
  SetFieldPicksSwitch(false);  // the recording's own switch events change the field
  return true;
}

bool Replaying() { return State.open; }

void ReplayStop() {
  State = ReplayState{};
  SetFieldPicksSwitch(true);
}

void ReplayStart() {
  if (!State.open) return;
  PlatformWindow* window = GetD3DContext()->Window;
  // Each client line is applied in turn, so the last one decides the size that the game starts
  // with.
  for (const ScriptEvent& e : State.events)
    if (e.kind == ScriptKind::Client && window) SetClientArea(window, e.width, e.height);
  // A mismatch only prints the warning; the replay goes on.
  if (!SameMachine())
    std::fprintf(stderr,
                 "kulo01: the recording was made with another desktop or other display modes; "
                 "its replay may differ from the game (kulo01-sim replays it exactly)\n");
}

bool ReplayBeforeTick(int64_t tick) {
  if (!State.open) return true;
  while (!State.ended && State.next < State.events.size() &&
         State.events[State.next].tick <= tick) {
    const ScriptEvent& e = State.events[State.next++];
    PlatformWindow* window = GetD3DContext()->Window;
    if (e.kind == ScriptKind::End) State.ended = true;
    std::string error;
    if (e.kind == ScriptKind::FieldSwitch && !PlayFieldSwitch(e, &error)) {
      // Checked at the start: only a field that went away since gets here. The rest would
      // play on another field than the recorded game's.
      std::fprintf(stderr, "kulo01: %s; the replay ends here\n", error.c_str());
      State.ended = true;
    }
    if (e.kind != ScriptKind::Message || !window) continue;
    Message m = e.message;
    State.delivering = true;
    if (m.kind == MessageKind::Size) {
      DeliverClientSize(window, m.width, m.height);
    } else {
      PlatformSendMessage(window, &m);
    }
    State.delivering = false;
    // A close, asked for directly or by the exit command, destroys the window.
    if (m.kind == MessageKind::Close ||
        (m.kind == MessageKind::Command && (m.command & 0xFFFFu) == CommandExit))
      State.ended = true;
  }
  return !State.ended;
}

// Messages outside this list, Close and Size among them, still get through, which is why the
// player can close the window during a replay.
bool ReplayIgnores(const Message& m) {
  if (!State.open || State.delivering) return false;
  switch (m.kind) {
    case MessageKind::MouseMove:
    case MessageKind::LButtonDown:
    case MessageKind::LButtonUp:
    case MessageKind::RButtonDown:
    case MessageKind::RButtonUp:
    case MessageKind::KeyDown:
    case MessageKind::KeyUp:
    case MessageKind::Command:
      return true;
    default:
      return false;
  }
}

// The platform call takes the outer size, so the wanted client area is first widened by the frame.
// If 640 x 480 is adjusted to -8, -31, 648, 488, the window is set to 656 x 519.
bool SetClientArea(PlatformWindow* window, int32_t width, int32_t height) {
  const WindowRect client = PlatformGetClientRect(window);
  if (client.right - client.left == width && client.bottom - client.top == height) return false;
  WindowRect outer = {0, 0, width, height};
  PlatformAdjustWindowRect(PlatformGetWindowStyle(window), &outer);
  PlatformSetWindowPos(window, 0, 0, outer.right - outer.left, outer.bottom - outer.top, true);
  return true;
}

void DeliverClientSize(PlatformWindow* window, int32_t width, int32_t height) {
  if (SetClientArea(window, width, height)) return;
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeRestored;
  size.width = width;
  size.height = height;
  PlatformSendMessage(window, &size);
}
