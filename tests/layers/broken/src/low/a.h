// Low: includes a header of the layer above.
#pragma once
#include "high/h.h"
