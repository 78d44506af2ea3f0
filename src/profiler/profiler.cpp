// The frame profiler: three buffers of timed marks, drawn as bars along the bottom of the
// overlay. Buffer 0 times one tick; buffers 1 and 2 take turns recording a frame.
#include "profiler/profiler.h"

#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "platform/platform_clock.h"

ProfilerBuffer ProfilerBuffers[ProfilerBufferCount] = {};
int32_t ProfilerRecordIndex = 0;
int32_t ProfilerShowIndex = 0;

namespace {

constexpr uint32_t ProfilerColours[ProfilerBufferCount] = {0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu};

/// The low 32 bits of the counter now; false when it cannot be read.
bool CounterLow(uint32_t* out) {
  int64_t now = 0;
  if (!PlatformQueryCounter(&now)) return false;
  *out = static_cast<uint32_t>(now);
  return true;
}

void Start(int32_t index, uint32_t time) {
  ProfilerBuffer& b = ProfilerBuffers[index];
  b.Count = 1;
  b.Entries[0] = ProfilerEntry{time, nullptr, 0};
  b.BarColour = ProfilerColours[index];
}

/// Draws one buffer's segments from x0, growing right (sign 1) or left (sign -1).
void DrawBuffer(CD3DContext* context, const ProfilerBuffer& b, int32_t start, int32_t sign,
                int64_t period) {
  if (b.Count < 2 || period <= 0) return;
  int32_t x0 = start;
  for (int32_t j = 1; j < b.Count; ++j) {
    uint32_t span = 576u * (b.Entries[j].Time - b.Entries[0].Time);  // wraps, as counters do
    auto e = static_cast<int32_t>(static_cast<int64_t>(span) / period);
    int32_t x1 = start + sign * e;
    FillRect2D(context, x0, 456, x1 - x0, 16, b.BarColour, nullptr);
    if (b.Entries[j - 1].Colour != 0)
      FillRect2D(context, x0, 464, x1 - x0, 8, b.Entries[j - 1].Colour, nullptr);
    x0 = x1;
  }
}

}  // namespace

void ProfilerReset() {
  ProfilerRecordIndex = ProfilerShowIndex = 1;
  ProfilerBegin(-1);
}

void ProfilerBegin(int32_t selector) {
  uint32_t time = 0;
  if (!CounterLow(&time)) return;
  if (selector == 0) {
    Start(0, time);
  } else if (selector > 0) {
    if (ProfilerRecordIndex >= 0 && ProfilerRecordIndex < ProfilerBufferCount)
      Start(ProfilerRecordIndex, time);
  } else {
    for (int32_t i = 0; i < ProfilerBufferCount; ++i) Start(i, time);
  }
}

void ProfilerMark(int32_t selector, uint32_t colour, const char* label) {
  uint32_t time = 0;
  if (!CounterLow(&time)) return;
  int32_t index = selector == 0 ? 0 : ProfilerRecordIndex;
  if (index < 0 || index >= ProfilerBufferCount) return;
  ProfilerBuffer& b = ProfilerBuffers[index];
  if (b.Count >= ProfilerEntryCapacity) return;
  b.Entries[b.Count++] = ProfilerEntry{time, label, colour};
}

void ProfilerRecordBuffer(int32_t index) {
  if (index == 1 || index == 2) ProfilerRecordIndex = index;
}

void ProfilerShowBuffer(int32_t index) {
  if (index == 1 || index == 2) ProfilerShowIndex = index;
}

void ProfilerDraw(CD3DContext* context) {
  BeginFill2D(context);
  int64_t period = context->Clock.Period;
  DrawBuffer(context, ProfilerBuffers[0], 32, 1, period);
  if (ProfilerShowIndex >= 1 && ProfilerShowIndex < ProfilerBufferCount)
    DrawBuffer(context, ProfilerBuffers[ProfilerShowIndex], 608, -1, period);
  FillRect2D(context, 32, 472, 576, 2, 0x80FFFFFFu, nullptr);
}
