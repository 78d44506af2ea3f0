// The start-up failure note.
#include "platform/failure.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {
// Keeps one failure text for the whole program and offers helpers for printing text. The first
// note wins: later ones are dropped until ClearFailure, so a follow-on failure cannot hide its
// cause.
char Note[512];
bool Noted = false;
}  // namespace

void NoteFailure(const char* format, ...) {
  if (Noted) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(Note, sizeof Note, format, args);
  va_end(args);
  Noted = true;
}

const char* LastFailure() { return Noted ? Note : ""; }

void ClearFailure() {
  Noted = false;
  Note[0] = 0;
}

void EscapeText(const char* text, size_t length, size_t maxChars, char* out, size_t size) {
  if (size == 0) return;
  size_t n = 0;
  // Drops what does not fit and leaves room for the final zero. Byte 0x0A goes out as the four
  // characters \x0a, which a small buffer can cut short.
  auto put = [&](char c) {
    if (n + 1 < size) out[n++] = c;
  };
  size_t shown = length < maxChars ? length : maxChars;
  for (size_t i = 0; i < shown; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      put(static_cast<char>(b));
    } else {
      static const char Hex[] = "0123456789abcdef";
      put('\\');
      put('x');
      put(Hex[b >> 4]);
      put(Hex[b & 15]);
    }
  }
  if (shown < length)
    for (char c : {'.', '.', '.'}) put(c);
  out[n] = 0;
}

bool WriteStandardOutput(const char* text, const char** reason) {
  // Cleared so that an older error is not reported as the reason.
  errno = 0;
  // The flush brings out write errors that buffering would hide.
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0;
  if (written && !std::ferror(stdout)) return true;
  *reason = errno ? std::strerror(errno) : "write error";
  return false;
}
