// One frame of the scene: light, field, launcher, balls, stencil shadows, particles, overlay.
#pragma once
#include <cstdint>

class CD3DContext;
class CCamera;

/// Draws one frame into the back buffer (the caller presents it).
void RenderFrame(CD3DContext* context, CCamera* camera);

/// Whether the caption, the frame-rate text and the profiler bars are drawn; true unless the
/// player hides them.
extern bool FrameOverlaysShown;

/// Shows one line of text (copied, cut to its capacity) above the caption for
/// ticks ticks; ticks 0 (or no text) takes it away.
void ShowFrameNotice(const char* text, int32_t ticks);
/// One tick of the notice's time: it goes when its ticks are used up.
void FrameNoticeTick();
/// The notice shown now, or none.
const char* FrameNotice();

/// Where the frame-rate text of length characters starts: at x = 520, or further left so that
/// its last glyph ends 8 units inside the overlay's right edge.
int32_t FrameRateTextX(int32_t length);
