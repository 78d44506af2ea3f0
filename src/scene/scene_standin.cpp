// Stand-in ball visuals and frame render: nothing is drawn, until the real scene exists.
#include "scene/ball_visuals.h"
#include "scene/frame_render.h"

bool LoadBallVisuals(CD3DContext*) { return true; }
bool ReleaseBallVisuals(CD3DContext*) { return true; }
void RenderFrame(CD3DContext*, CCamera*) {}
