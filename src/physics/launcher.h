// The launcher aim: the cursor and the camera lean the launcher at the origin up to 0.5 rad.
#pragma once
#include "math/types.h"

/// Largest lean of the launcher from vertical, in radians.
inline constexpr float LauncherMaxLean = 0.5f;

/// Rebuilds LauncherMatrices[0] from the cursor (aimX, aimY: -1..+1 from the client centre,
/// y down) and the camera's view matrix (none counts as all zero).
void LauncherAim(float aimX, float aimY, const Mat4* view);

/// Row 1 of the launcher matrix: the direction balls leave in.
Vec3 LauncherUpAxis();
