// Web backend: the browser's frame callback as the main loop, and the page told of the end (or
// of a start-up that failed).
#include <emscripten/emscripten.h>

#include "platform/platform_debug.h"
#include "platform/web/web_loop.h"

namespace {
bool (*Pass)() = nullptr;
void (*Finished)() = nullptr;

void Frame() {
  if (Pass && Pass()) return;
  emscripten_cancel_main_loop();
  Pass = nullptr;
  if (Finished) Finished();
}
}  // namespace

void WebRunFrames(bool (*pass)(), void (*finished)()) {
  Pass = pass;
  Finished = finished;
  // Frames paced by the browser (requestAnimationFrame): a hidden page gets none. Main's stack
  // is kept (the game's statics live on), main returns no status.
  emscripten_set_main_loop(Frame, 0, false);
}

// clang-format off
EM_JS(void, WebShowEndText, (const char* text), {
  if (typeof Module.onGameEnd === 'function') Module.onGameEnd(UTF8ToString(text));
});
// clang-format on

void WebShowEnd(const char* text) { WebShowEndText(text); }

void PlatformShowStartFailure(const char* line) { WebShowEndText(line); }
