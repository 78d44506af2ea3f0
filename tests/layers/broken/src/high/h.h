// High: includes the layer below, which is fine.
#pragma once
#include "low/b.h"
#include "side/s.h"
