// The bitmap font and the 2D drawing operations in the fixed 640 x 480 overlay space.
#pragma once
#include <cstdint>

#include "resource/extent.h"

class CD3DContext;

/// Makes the font texture from the font image; 1 when it was made, else 0.
int32_t SetFontTexture(CD3DContext* context, Extent image);

/// Converts client pixels to overlay coordinates (x * 640 / Width, y * 480 / Height) when
/// both sizes are non-zero; leaves them unchanged otherwise.
void ScreenToVirtual2D(CD3DContext* context, int32_t* x, int32_t* y);
