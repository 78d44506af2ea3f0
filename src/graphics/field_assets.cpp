// Storage of the field's assets.
#include "graphics/field_assets.h"

FieldAssets Field = {};
