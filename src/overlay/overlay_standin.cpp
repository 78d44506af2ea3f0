// Stand-in overlay: no menu and no font, until the real overlay exists. The coordinate
// conversion is the real one: input handling depends on it.
#include "graphics/d3d_context.h"
#include "overlay/font2d.h"
#include "overlay/menu.h"

int32_t MenuSystemInit() { return 1; }
int32_t MenuSystemRelease() { return 1; }
int32_t InGameMenuOpen() { return 1; }
int32_t InGameMenuClose() { return 1; }
int32_t InGameMenuTick(CD3DContext*, const MenuInput&, const MenuHost&) { return 1; }
void InGameMenuDraw(CD3DContext*) {}
int32_t SetFontTexture(CD3DContext*, Extent) { return 1; }

void ScreenToVirtual2D(CD3DContext* context, int32_t* x, int32_t* y) {
  if (context->Width != 0 && context->Height != 0) {
    *x = *x * 640 / context->Width;
    *y = *y * 480 / context->Height;
  }
}
