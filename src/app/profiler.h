// The frame profiler: marks points in time into three buffers and draws them as bars.
#pragma once
#include <cstdint>

class CD3DContext;

/// Both indices 1, every buffer restarted.
void ProfilerReset();
/// Starts buffer 0 (selector 0), the recording frame buffer (positive) or all (negative).
void ProfilerBegin(int32_t selector);
/// Appends a mark to buffer 0 (selector 0) or the recording frame buffer.
void ProfilerMark(int32_t selector, uint32_t colour, const char* label);
/// Chooses the frame buffer (1 or 2) that records / that is shown.
void ProfilerRecordBuffer(int32_t index);
void ProfilerShowBuffer(int32_t index);
/// Draws the tick buffer and the shown frame buffer as bars.
void ProfilerDraw(CD3DContext* context);
