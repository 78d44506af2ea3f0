// Stand-in profiler: records and draws nothing, until the real one exists.
#include "app/profiler.h"

void ProfilerReset() {}
void ProfilerBegin(int32_t) {}
void ProfilerMark(int32_t, uint32_t, const char*) {}
void ProfilerRecordBuffer(int32_t) {}
void ProfilerShowBuffer(int32_t) {}
void ProfilerDraw(CD3DContext*) {}
