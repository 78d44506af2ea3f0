// The field's loaded assets: its drawn mesh, texture, shadow volume and collision mesh, and
// the two fixed draws of the field.
#pragma once
#include <cstdint>

#include "resource/extent.h"

struct TextureGroup;

/// The field, as the game loads it (resources 3 to 6) and as drawing reads it.
struct FieldAssets {
  Extent mesh;            ///< resource 3: the drawn field
  Extent textureImage;    ///< resource 4
  Extent shadowMesh;      ///< resource 5: the field's shadow volume, in world space
  Extent collisionMesh;   ///< resource 6
  TextureGroup* texture;  ///< made from textureImage
};

/// The game's field.
extern FieldAssets Field;

/// The camera's transforms with an identity world, then the field mesh with its texture, on
/// the camera's context: the result of CD3DContext::DrawMesh (-1 without camera or context).
int32_t DrawField();

/// The same for the field's shadow volume, with no texture group.
int32_t DrawFieldShadowVolume();
