// Fuzzes the headless runner's script parser and its command line (the input split at NUL
// bytes into arguments).
#include <string>
#include <vector>

#include "app/sim/sim_options.h"
#include "app/sim/sim_script.h"

namespace {

/// An error is one short line of bytes that print.
void ExpectPrintableLine(const std::string& error) {
  if (error.size() > 1024) __builtin_trap();
  for (char c : error)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F)
      __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptEvent> events;
  std::string error;
  if (text.find('\0') == std::string::npos) {
    if (!ParseScript(text, &events, &error)) ExpectPrintableLine(error);
    // Every tick lies within the run's range, and so does a recording's end.
    EndRecordingAtItsLastEvent(&events);
    for (const ScriptEvent& e : events)
      if (e.tick < 0 || e.tick > ScriptTickLast + 1) __builtin_trap();
  }
  std::vector<std::string> args = {"kulo01-sim"};
  size_t start = 0;
  for (size_t i = 0; i <= size && args.size() < 64; ++i) {
    if (i == size || data[i] == 0) {
      args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SimOptions options;
  error.clear();
  if (!ParseSimOptions(static_cast<int>(args.size()), argv.data(), &options, &error))
    ExpectPrintableLine(error);
  return 0;
}
