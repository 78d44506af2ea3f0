// The field's collision mesh: convex polygons bucketed in a uniform x-z grid.
#pragma once
#include "resource/extent.h"

/// Checks a collision-mesh block against its extent and makes it the current field. False
/// (with a failure note) when any part of it lies outside the block or is malformed.
bool SetCollisionMesh(Extent block);
