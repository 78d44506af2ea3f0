// Low: includes from above and beside in forms other than the plain one.
// clang-format off
#pragma once
#  include "high/h.h"
  # include <high/h.h>  // a comment after it
#include"side/s.h"/* no space */
// clang-format on
