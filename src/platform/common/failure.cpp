// The start-up failure note.
#include "platform/failure.h"

#include <cstdarg>
#include <cstdio>

namespace {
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
