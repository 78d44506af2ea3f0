// Low: its own part and a system header are fine.
#include "low/a.h"

#include <cstdio>
