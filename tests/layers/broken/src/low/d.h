// Low: includes a header no part names.
#pragma once
#include <cstdint>

#include "nowhere/x.h"
