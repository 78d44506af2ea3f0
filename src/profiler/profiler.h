// The frame profiler: marks points in time into three buffers and draws them as bars along
// the bottom of the overlay, one tick period being 576 pixels of the 640 x 480 space.
#pragma once
#include <cstdint>

class CD3DContext;

/// Buffers and their capacity.
inline constexpr int32_t ProfilerBufferCount = 3;
inline constexpr int32_t ProfilerEntryCapacity = 16;

/// One mark.
struct ProfilerEntry {
  uint32_t Time;      ///< low 32 bits of the performance counter
  const char* Label;  ///< the section's name (kept, never shown); none for plain marks
  uint32_t Colour;    ///< ARGB of the section that begins here; 0: no section colour
};

/// One buffer of marks; entry 0 is its start.
struct ProfilerBuffer {
  uint32_t BarColour;                            ///< colour of the main bar
  int32_t Count;                                 ///< entries in use (1 after a start)
  ProfilerEntry Entries[ProfilerEntryCapacity];  ///< the marks
};

extern ProfilerBuffer ProfilerBuffers[ProfilerBufferCount];  ///< 0: tick; 1, 2: frames
extern int32_t ProfilerRecordIndex;  ///< the frame buffer (1 or 2) recording the frame
extern int32_t ProfilerShowIndex;    ///< the frame buffer (1 or 2) that is drawn

/// Both indices 1, every buffer restarted.
void ProfilerReset();
/// Starts buffer 0 (selector 0), the recording frame buffer (positive) or all (negative).
void ProfilerBegin(int32_t selector);
/// Appends a mark to buffer 0 (selector 0) or the recording frame buffer; a full buffer
/// ignores it.
void ProfilerMark(int32_t selector, uint32_t colour, const char* label);
/// Chooses the frame buffer (1 or 2) that records / that is shown; other values are ignored.
void ProfilerRecordBuffer(int32_t index);
void ProfilerShowBuffer(int32_t index);
/// Draws the tick buffer and the shown frame buffer as bars, and the scale line.
void ProfilerDraw(CD3DContext* context);
