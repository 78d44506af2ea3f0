// The game's entry point: kulo01 takes --help, --version, and --record or --replay FILE.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/main_loop.h"
#include "app/recorder.h"
#include "app/replay.h"

int main(int argc, char** argv) {
  const char* recordPath = nullptr;
  const char* replayPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: kulo01 [--record FILE | --replay FILE]\n"
          "A real-time 3D ball game. Run it from a folder that holds data/ (ball.bin,\n"
          "fld.bin, common.bin and ascii8.tximlz).\n\n"
          "  mouse         aim the launcher      left button  fire a ball\n"
          "  arrow keys    orbit the camera      Shift+Up/Down move nearer/further\n"
          "  right button  pause / continue      F1 single step, F2 continue\n\n"
          "  --record FILE   write the game to FILE as it is played (a kulo01-sim script:\n"
          "                  kulo01-sim --script FILE replays it exactly, --frames draws it)\n"
          "  --replay FILE   play a recording back in the window; the mouse and keys are\n"
          "                  ignored, closing the window ends it\n\n"
          "Set KULO01_DEBUG=1 to see diagnostic output on standard error.\n");
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("kulo01 %s\n", KULO01_VERSION);
      return 0;
    }
    const bool record = std::strcmp(argv[i], "--record") == 0;
    if (record || std::strcmp(argv[i], "--replay") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == 0) {
        std::fprintf(stderr, "kulo01: %s needs a file\n", argv[i]);
        return 2;
      }
      (record ? recordPath : replayPath) = argv[++i];
      continue;
    }
    std::fprintf(stderr, "kulo01: unknown option '%s' (try --help)\n", argv[i]);
    return 2;
  }
  if (recordPath && replayPath) {
    std::fprintf(stderr, "kulo01: --record and --replay cannot be used together\n");
    return 2;
  }
#ifdef KULO01_NO_REAL_BACKEND
  std::fprintf(stderr,
               "kulo01: this build has no window backend yet (SDL2, OpenGL and OpenAL); "
               "only the headless runner kulo01-sim can run the game\n");
  return 1;
#else
  std::string error;
  if ((replayPath && !ReplayOpen(replayPath, &error)) ||
      (recordPath && !RecorderOpen(recordPath, &error))) {
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    return 2;
  }
  return AppMain(0);
#endif
}
