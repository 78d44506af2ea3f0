// The game's content, one builder per data file part. Each returns the bytes of its part and
// throws std::runtime_error when something cannot be made.
#pragma once
#include <string>

#include "field/field_parts.h"
#include "format/byte_writer.h"

/// Builds the field's four parts.
FieldParts BuildField();

/// The balls and the launcher: the mesh container, the texture archive and the shadow-volume
/// container (ball.bin 0 to 2).
struct BallParts {
  Bytes meshes, texture, shadows;
};
/// Builds the three parts of the balls and the launcher.
BallParts BuildBalls();

/// The particle sprite sheet: one compressed chain.
Bytes BuildParticleTexture();

/// The sound bank.
Bytes BuildSoundBank();

/// The font image: one compressed chain, rasterised from the font file at fontPath.
Bytes BuildFont(const std::string& fontPath);

/// The font the builder rasterises unless told otherwise.
inline constexpr const char* DefaultFontPath =
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
