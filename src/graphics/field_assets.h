// The field's loaded assets: its drawn mesh, texture, shadow volume and collision mesh (the
// scene draws them: scene/field_draw.h).
#pragma once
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
