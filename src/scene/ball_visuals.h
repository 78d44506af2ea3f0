// The look of the balls and the launcher: their meshes, shadow volumes and texture group.
#pragma once

class CD3DContext;

/// Sets up the ball and launcher visuals from resources 0 to 2; false when the ball texture
/// cannot be made.
bool LoadBallVisuals(CD3DContext* context);
/// Releases the ball texture's surfaces and frees every ball record; true.
bool ReleaseBallVisuals(CD3DContext* context);
