// Pictures of what the game shows: a screenshot of the last frame, as a PNG file.
#pragma once
#include <cstdint>

/// Writes the last frame the 3D device drew as a new PNG file at path; anything already under
/// that name (a file, a link, a FIFO) is left alone and the write fails. False, with the reason
/// in reason (of capacity bytes), when no frame has been drawn or the file cannot be written
/// (then no file is left).
bool PlatformWriteScreenshot(const char* path, char* reason, int32_t capacity);
