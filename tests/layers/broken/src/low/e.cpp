// Low: its own part and a system header are fine.
#include <cstdio>

#include "low/a.h"
