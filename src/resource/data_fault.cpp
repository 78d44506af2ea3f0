// Writing the phrases of DataFault.
#include "resource/data_fault.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <initializer_list>

void SetDataFault(DataFault* fault, const char* format, ...) {
  if (!fault) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(fault->text, sizeof fault->text, format, args);
  va_end(args);
}

void PrefixDataFault(DataFault* fault, const char* format, ...) {
  if (!fault) return;
  char prefix[sizeof fault->text];
  va_list args;
  va_start(args, format);
  std::vsnprintf(prefix, sizeof prefix, format, args);
  va_end(args);
  // Joined by hand: the phrase is cut at the record's size either way.
  char joined[sizeof fault->text];
  size_t n = 0;
  for (const char* part : {static_cast<const char*>(prefix), static_cast<const char*>(fault->text)})
    for (const char* c = part; *c && n + 1 < sizeof joined; ++c) joined[n++] = *c;
  joined[n] = 0;
  std::memcpy(fault->text, joined, n + 1);
}
