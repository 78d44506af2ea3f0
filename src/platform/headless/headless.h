// Controls of the headless backend: a deterministic stand-in for the operating system that
// tests and the headless runner configure, drive and inspect. Game code never includes this.
#pragma once
#include <cstdint>
#include <string>

#include "platform/platform_window.h"

/// Each headless module registers the function that puts its own state back, with a static
/// HeadlessResetHook; HeadlessReset runs them all in registration order.
struct HeadlessResetHook {
  explicit HeadlessResetHook(void (*reset)());
};

/// Puts every headless service back to its initial state: the fake clock at frequency
/// 1 000 000 and counter 0, no failures injected, an empty message queue, no window, no
/// registered class, a 1920 x 1080 desktop, an empty debug-output log.
void HeadlessReset();

// --- The fake performance counter -------------------------------------------------------

/// Sets the frequency reported by PlatformQueryFrequency.
void HeadlessSetFrequency(int64_t frequency);
/// Sets the counter to an exact value.
void HeadlessSetCounter(int64_t counter);
/// Moves the counter forward (or back) by delta.
void HeadlessAdvanceCounter(int64_t delta);
/// The counter's value.
int64_t HeadlessCounter();
/// Makes frequency or counter reads fail (true) or succeed again (false).
void HeadlessFailFrequency(bool fail);
void HeadlessFailCounter(bool fail);
/// Adds delta to the counter after every successful counter read (0 by default): a program
/// that reads the clock sees time pass on every read.
void HeadlessSetCounterStepPerRead(int64_t delta);

// --- Messages and the window ----------------------------------------------------------------

/// Appends a message to the queue, as if the window system had posted it.
void HeadlessPostMessage(const Message& message);
/// Schedules a message to be posted when the counter reaches at (waiting passes time up to
/// it). Messages scheduled for the same counter value keep their order.
void HeadlessScheduleMessage(int64_t at, const Message& message);
/// Messages waiting in the queue.
int HeadlessQueuedMessages();
/// How many times PlatformWaitMessage was called.
int64_t HeadlessWaitCount();
/// The desktop size reported by PlatformDesktopSize.
void HeadlessSetDesktopSize(int32_t width, int32_t height);
/// Makes window-class registration or window creation fail.
void HeadlessFailRegisterClass(bool fail);
void HeadlessFailCreateWindow(bool fail);
/// The live main window, or none.
PlatformWindow* HeadlessWindow();
/// Whether the mouse is captured.
bool HeadlessCaptured();
/// Puts the window in front (the default) or behind another, as PlatformWindowInFront says.
void HeadlessSetInFront(bool front);
/// The width of the frame that a framed window adds to each side, and the height of its
/// caption; popups have none. Fixed: 8 and 31.
inline constexpr int32_t HeadlessFrameSide = 8;
inline constexpr int32_t HeadlessCaption = 31;

// --- Files ----------------------------------------------------------------------------------

/// Files are the real ones; these inject failures for the next opens and reads.
/// Makes reads of files whose path ends with suffix deliver at most limit bytes (-1 clears).
void HeadlessLimitReads(const char* pathSuffix, int64_t limit);
/// Makes length queries fail.
void HeadlessFailFileLength(bool fail);
/// Paths opened so far, in order, separated by newlines.
const std::string& HeadlessOpenedFiles();

// --- Debug output ---------------------------------------------------------------------------

/// Bytes of debug output kept; writes that would go beyond are dropped and counted.
inline constexpr size_t HeadlessDebugCapacity = 1 << 20;
/// Everything written with PlatformDebugOutput since the last reset or clear, up to
/// HeadlessDebugCapacity bytes.
const std::string& HeadlessDebugOutput();
/// How many writes did not fit since the last reset or clear.
int64_t HeadlessDroppedDebugOutput();
/// Empties the kept output and the count of dropped writes.
void HeadlessClearDebugOutput();
