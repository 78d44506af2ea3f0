// A benchmark: no layer, but the private folders hold.
#include "high/h.h"
#include "platform/fake/private.h"
