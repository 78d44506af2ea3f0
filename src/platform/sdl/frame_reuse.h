// SDL backend: frames drawn again only from where they change. The device keeps a record of
// each frame's clears and draws, each with the state it was made under and its vertices, and
// compares it call by call with the frame before. Where the frame before first differed from
// its own predecessor, a copy of the picture (colour, depth and stencil) was kept; a frame
// that matches the one before up to that point is not drawn up to there: its calls are only
// recorded, and at that point the kept picture is put back. When the frame differs earlier,
// or something needs the picture first (a present, a read-back, a texture's pixels changing),
// the recorded calls are drawn after all. A frame thus makes exactly the pixels it would have
// made, while a still scene under a changing overlay (a paused game) costs only the overlay.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/sdl/sdl_internal.h"

struct PlatformDevice;

/// A clear or a draw as the device received it.
struct FrameCommand {
  bool draw;  ///< a draw; else a clear
  uint32_t primitive, format, vertexCount, indexCount;
  const void* vertices;     ///< vertexCount vertices of the format's stride
  const uint16_t* indices;  ///< none, or indexCount indices
  uint32_t flags, colour, stencil;
  float z;
};

/// A device's frame records and its kept picture.
struct FrameReuse {
  uint8_t* records[2];  ///< the frame before and this frame
  size_t used[2];
  uint32_t count[2];        ///< commands recorded
  bool whole[2];            ///< the record holds the frame from its start (it did not overflow)
  int current;              ///< records[current] is this frame's
  bool inFrame;             ///< a frame has started (with a clear of everything)
  uint32_t matched;         ///< this frame's commands so far that match the frame before
  bool diverged;            ///< this frame has differed from the frame before
  const uint8_t* previous;  ///< the next record of the frame before to compare with
  uint32_t previousLeft;    ///< records left there
  bool holding;             ///< the frame's commands are held while they match, up to the kept part
  uint32_t pending;         ///< commands held (the first of this frame's record)
  uint32_t lastDifference;  ///< where the frame before first differed from its own before
  GLuint framebuffer, colour, depth;  ///< the kept picture
  uint32_t keptCommands;              ///< commands the kept picture holds; 0: none kept
  int32_t keptWidth, keptHeight;
  bool keptWindow;  ///< of a frame drawn in the window's framebuffer
};

/// Makes the record buffers (once, with the device). False when they cannot be had.
bool FrameReuseInit(FrameReuse* reuse);

/// Frees the buffers and, while the GL context lives, the kept picture.
void FrameReuseRelease(FrameReuse* reuse);

/// Takes a command: true when the device is to carry it out now, false when it is held (the
/// kept picture may stand for it). frameStart: a clear of everything, which starts a frame.
bool FrameReuseTake(PlatformDevice* device, const FrameCommand& command, bool frameStart);

/// Carries out the commands held back, if any.
void FrameReuseDrawHeld(PlatformDevice* device);

/// Forgets the records and the kept picture (without GL when the context is gone).
void FrameReuseForget(FrameReuse* reuse, bool glLive);
