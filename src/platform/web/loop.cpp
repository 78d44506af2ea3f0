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

namespace {
// clang-format off
EM_JS(int, WebPageAsksFor, (const char* option), {
  return new URLSearchParams(location.search).has(UTF8ToString(option)) ? 1 : 0;
});

EM_JS(void, WebOffer, (const char* path, const char* name), {
  let bytes;
  try {
    bytes = FS.readFile(UTF8ToString(path));
  } catch (e) {
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
  link.download = UTF8ToString(name);
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});
// clang-format on
}  // namespace

bool WebPageAsks(const char* option) { return WebPageAsksFor(option) != 0; }

void WebDownloadFile(const char* path, const char* name) { WebOffer(path, name); }

void PlatformShowStartFailure(const char* line) { WebShowEndText(line); }
