// The fixed-rate tick clock.
#include "clock/frame_clock.h"

#include "platform/platform_clock.h"

bool FrameClock::SetRate(int32_t rate) {
  if (rate != 0) Rate = rate;
  int64_t frequency = 0;
  if (!PlatformQueryFrequency(&frequency)) return false;
  Frequency = frequency;
  // A counter slower than the tick rate would give a period of 0 and tick without end.
  if (Rate <= 0 || Frequency < Rate) return false;
  Period = Frequency / Rate;
  Reset();
  return true;
}

void FrameClock::Reset() {
  TotalBatches = 0;
  TotalTicks = 0;
  int64_t now = 0;
  PlatformQueryCounter(&now);  // a failed read leaves 0, as the loop only tests later reads
  LastPresent = now;
  NextTick = LastPresent + Period;
  FrameTime = 0;
  FpsSum = 0;
  // AverageFps keeps its value: the overlay goes on showing the last average (0 only before
  // the first one) until the new window of samples gives the next.
  WindowBatches = 0;
  WindowTicks = 0;
}

int32_t FrameClock::TicksDue() {
  int64_t now = 0;
  if (!PlatformQueryCounter(&now)) return 0;
  int64_t d = now - NextTick;
  if (d < 0) return 0;
  int32_t count = 0;
  if (Period > 0) {
    // count = floor(d / Period) + 1, with NextTick moved past now.
    int64_t whole = d / Period;
    count = static_cast<int32_t>(whole + 1);
    NextTick += (whole + 1) * Period;
  } else {
    count = 1;
  }
  WindowTicks += count;
  WindowBatches += 1;
  FpsSum += SampleFps(-1);
  if (WindowTicks >= Rate) {
    AverageFps = FpsSum / static_cast<float>(WindowBatches);
    FpsSum = 0;
    WindowBatches = 0;
    WindowTicks = 0;
  }
  TotalBatches += 1;
  TotalTicks += count;
  return count;
}

float FrameClock::SampleFps(int32_t n) const {
  if (n < 0) n = FrameTime;
  if (n < 1) return 0;
  return static_cast<float>(static_cast<double>(Frequency) / n);
}
