// The four parts of a field archive, as the builder and the field compiler make them.
#pragma once
#include "format/byte_writer.h"

/// The field: drawn mesh, texture archive, collision mesh and shadow volume (entries 0 to 3 of
/// a field archive).
struct FieldParts {
  Bytes mesh, texture, collision, shadow;
};
