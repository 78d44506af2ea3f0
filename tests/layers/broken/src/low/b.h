// Low: includes a header of the part beside it.
#pragma once
#include "side/s.h"
