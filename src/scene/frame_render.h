// One frame of the scene: light, field, launcher, balls, stencil shadows, particles, overlay.
#pragma once

class CD3DContext;
class CCamera;

/// Draws one frame into the back buffer (the caller presents it).
void RenderFrame(CD3DContext* context, CCamera* camera);
