// Pictures of what the game shows: a screenshot of the last frame, as a PNG file.
#pragma once

/// Writes the last frame the 3D device drew as a PNG file at path. False when no frame has
/// been drawn or the file cannot be written (then no file is left).
bool PlatformWriteScreenshot(const char* path);
