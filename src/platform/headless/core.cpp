// Headless backend: the fake performance counter, captured debug output and the reset of every
// headless module.
#include <cstring>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform_clock.h"
#include "platform/platform_debug.h"

namespace {

// Keeps a settable clock, a capped debug log and a table of reset hooks as file-level state.
// Counter reads hand out the stored value and then move it by a set step, so time follows the
// calls made and not real time. A HeadlessResetHook object adds its function to the table when it
// is constructed, and HeadlessReset runs the table in order of registration.
struct ClockState {
  int64_t frequency = 1000000;
  int64_t counter = 0;
  int64_t stepPerRead = 0;
  bool failFrequency = false;
  bool failCounter = false;
};

ClockState Clock;
std::string DebugLog;
int64_t DroppedDebugWrites = 0;

constexpr int MaxResetHooks = 32;
void (*ResetHooks[MaxResetHooks])();
// Constant-initialised, so hooks constructed in other files before this file's own start-up code
// runs can already register.
int ResetHookCount = 0;

void ResetCore() {
  Clock = ClockState{};
  HeadlessClearDebugOutput();
}

HeadlessResetHook CoreHook(ResetCore);

}  // namespace

HeadlessResetHook::HeadlessResetHook(void (*reset)()) {
  if (ResetHookCount < MaxResetHooks) ResetHooks[ResetHookCount++] = reset;
}

void HeadlessReset() {
  for (int i = 0; i < ResetHookCount; ++i) ResetHooks[i]();
}

bool PlatformQueryFrequency(int64_t* out) {
  if (Clock.failFrequency) return false;
  *out = Clock.frequency;
  return true;
}

bool PlatformQueryCounter(int64_t* out) {
  if (Clock.failCounter) return false;
  *out = Clock.counter;
  // The step comes after the value is handed out: with counter 100 and step 5, two reads give 100
  // and 105.
  Clock.counter += Clock.stepPerRead;
  return true;
}

void HeadlessSetFrequency(int64_t frequency) { Clock.frequency = frequency; }
void HeadlessSetCounter(int64_t counter) { Clock.counter = counter; }
void HeadlessAdvanceCounter(int64_t delta) { Clock.counter += delta; }
int64_t HeadlessCounter() { return Clock.counter; }
void HeadlessFailFrequency(bool fail) { Clock.failFrequency = fail; }
void HeadlessFailCounter(bool fail) { Clock.failCounter = fail; }
void HeadlessSetCounterStepPerRead(int64_t delta) { Clock.stepPerRead = delta; }

void PlatformDebugOutput(const char* text) {
  if (DebugLog.capacity() < HeadlessDebugCapacity) DebugLog.reserve(HeadlessDebugCapacity);
  size_t length = std::strlen(text);
  // A write that does not fit is dropped whole, never cut short; a later, shorter one may still
  // fit.
  if (DebugLog.size() + length > HeadlessDebugCapacity) {
    ++DroppedDebugWrites;  // a long run keeps its first lines and counts the rest
    return;
  }
  DebugLog.append(text, length);
}

// Standard error, which the caller writes, is all a headless run shows.
void PlatformShowStartFailure(const char*) {}
const std::string& HeadlessDebugOutput() { return DebugLog; }
int64_t HeadlessDroppedDebugOutput() { return DroppedDebugWrites; }
void HeadlessClearDebugOutput() {
  DebugLog.clear();
  DroppedDebugWrites = 0;
}
