// A test of low: its own part, its helper, the shared helper, a declared private header,
// and one from above.
#include "high/h.h"
#include "low/low_fixture.h"
#include "platform/fake/private.h"
#include "scratch.h"
