// The headless runner's frames: the frame the game would draw after a tick, drawn through the
// graphics mirror (the real 3D device, off screen) and written as a PNG file.
#pragma once
#include <cstdint>
#include <string>

/// Opens the mirror and makes the headless display and device forward to it, and makes the
/// folder (one level) when it does not exist. False with a one-line reason and the exit status
/// (1: no usable 3D device; 2: the folder cannot be made).
bool OpenFrames(const std::string& folder, std::string* error, int* status);

/// Draws the frame after tick (the game's frame steps: render, profiler, present) and writes it
/// as folder/frame-NNNNNN.png. Nothing when the game would not draw now (its context is not
/// ready). False with a one-line reason when the frame cannot be drawn or written.
bool WriteFrame(int64_t tick, std::string* error);

/// Stops the forwarding and closes the mirror.
void CloseFrames();
