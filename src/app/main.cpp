// The game's entry point: kulo01 takes no command line beyond --help and --version.
#include <cstdio>
#include <cstring>

#include "app/main_loop.h"
#include "platform/failure.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::printf(
          "Usage: kulo01\n"
          "A real-time 3D ball game. Run it from a folder that holds data/ (ball.bin,\n"
          "fld.bin, common.bin and ascii8.tximlz).\n\n"
          "  mouse         aim the launcher      left button  fire a ball\n"
          "  arrow keys    orbit the camera      Shift+Up/Down move nearer/further\n"
          "  right button  pause / continue      F1 single step, F2 continue\n\n"
          "Set KULO01_DEBUG=1 to see diagnostic output on standard error.\n");
      return 0;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("kulo01 %s\n", KULO01_VERSION);
      return 0;
    }
    char shown[4 * QuotedChars + 8];
    EscapeText(argv[1], std::strlen(argv[1]), QuotedChars, shown, sizeof shown);
    std::fprintf(stderr, "kulo01: unknown option '%s' (try --help)\n", shown);
    return 2;
  }
#ifdef KULO01_NO_REAL_BACKEND
  std::fprintf(stderr,
               "kulo01: this build has no window backend yet (SDL2, OpenGL and OpenAL); "
               "only the headless runner kulo01-sim can run the game\n");
  return 1;
#else
  return AppMain(0);
#endif
}
