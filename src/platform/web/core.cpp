// Web backend: the clock (the page's monotonic time in microseconds) and the diagnostic output
// on the browser's console when the page's address ends in ?debug.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <cstring>

#include "platform/platform_clock.h"
#include "platform/platform_debug.h"

bool PlatformQueryFrequency(int64_t* out) {
  *out = 1000000;
  return true;
}

bool PlatformQueryCounter(int64_t* out) {
  // emscripten_get_now is a double of milliseconds with sub-millisecond steps.
  *out = static_cast<int64_t>(emscripten_get_now() * 1000.0);
  return true;
}

namespace {
// The page's address asks for the diagnostic lines with ?debug.
// clang-format off
EM_JS(int, WebDebugAsked, (), { return new URLSearchParams(location.search).has('debug') ? 1 : 0; });
// clang-format on
}  // namespace

void PlatformDebugOutput(const char* text) {
  static const bool Asked = WebDebugAsked() != 0;
  if (!Asked || !text) return;
  // Each piece of diagnostic output is a console line of its own, named as the program's.
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == '\n') --n;
  char line[1024];
  std::snprintf(line, sizeof line, "kulo01: %.*s", static_cast<int>(n), text);
  emscripten_log(EM_LOG_CONSOLE, "%s", line);
}
