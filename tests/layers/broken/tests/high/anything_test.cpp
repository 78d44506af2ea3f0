// A test folder of every layer: any part, but still no undeclared private header.
#include "high/h.h"
#include "low/a.h"
#include "platform/third/hidden.h"
