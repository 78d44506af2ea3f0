// Win32 backend: the performance counter, and the diagnostic output to the debugger (and to
// standard error when KULO01_DEBUG is set).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform_clock.h"
#include "platform/platform_debug.h"
#include "platform/win32/win32_internal.h"

bool PlatformQueryFrequency(int64_t* out) {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) return false;
  *out = frequency.QuadPart;
  return true;
}

bool PlatformQueryCounter(int64_t* out) {
  LARGE_INTEGER counter;
  if (!QueryPerformanceCounter(&counter)) return false;
  *out = counter.QuadPart;
  return true;
}

void PlatformDebugOutput(const char* text) {
  OutputDebugStringA(text);
  const char* flag = std::getenv("KULO01_DEBUG");
  if (!flag || !flag[0] || std::strcmp(flag, "0") == 0) return;
  std::fputs(text, stderr);
  std::fflush(stderr);
}

void PlatformShowStartFailure(const char* line) {
  // A console, pipe or file takes standard error: whoever started the program reads the line
  // there (a shell, a script, a test). Started from Explorer or a shortcut, a program of the
  // windows subsystem has no standard error at all, and the player would see nothing.
  HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  if (error && error != INVALID_HANDLE_VALUE && GetFileType(error) != FILE_TYPE_UNKNOWN) return;
  MessageBoxA(nullptr, line, "Kulo01", MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}
