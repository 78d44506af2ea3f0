// SDL backend under the address sanitizer: Mesa and libdbus, which SDL's video start-up
// loads, keep a few allocations until exit and are unloaded by SDL_Quit before the leak
// check runs, so that their leaks could not be told apart from the program's. Loaded once
// more and never unloaded, they stay known to the leak check, which is told to pass them.
#include "platform/sdl/sdl_internal.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\nleak:swrast_dri\n"
         "leak:libLLVM\nleak:libgallium\n";
}

// The suppressed leaks are expected: no table of them at exit.
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

void SdlKeepSystemLibraries() {
  static bool kept = false;
  if (kept) return;
  kept = true;
  const char* names[] = {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libdbus-1.so.3",
                         "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  for (const char* name : names) dlopen(name, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}
#else
void SdlKeepSystemLibraries() {}
#endif
