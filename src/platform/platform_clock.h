// The platform's high-resolution performance counter: a frequency and a running count.
#pragma once
#include <cstdint>

/// Counter units per second. False (and *out untouched) when the counter is unavailable.
bool PlatformQueryFrequency(int64_t* out);

/// The counter's current value. False (and *out untouched) when it cannot be read.
bool PlatformQueryCounter(int64_t* out);
