// Finds the message box of the given title that another program shows, prints its text and
// closes it with its OK button, as a player would:
//   platform_message_box_probe TITLE [SECONDS]
// Exits 0 when it closed one, 1 when none appeared within SECONDS (30 by default).
#include <cstdio>
#include <cstdlib>

#include "platform/win32/win32_internal.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
  for (int waited = 0; waited < seconds * 10; ++waited) {
    HWND box = FindWindowA("#32770", argv[1]);  // the dialog class of a message box
    if (box) {
      char text[1024] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // the box's static text
      std::printf("%s\n", text);
      std::fflush(stdout);
      SendMessageA(box, WM_COMMAND, IDOK, 0);
      return 0;
    }
    Sleep(100);
  }
  return 1;
}
