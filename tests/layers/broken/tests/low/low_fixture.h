// A helper of the low tests.
#pragma once
#include "low/a.h"
