// The headless device under the rules every device applies alike (device_rules_tests.h), on the
// same kind of off-screen target as the real devices' tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/platform_display.h"

/// The headless device draws no pixels: there is nothing to read back.
bool PlatformCaptureSurface(PlatformSurface*, std::vector<uint8_t>*, int*, int*) { return false; }

#include "platform/device_target.h"

struct HeadlessTarget : DeviceTestTarget {
  bool Open(int w, int h) {
    HeadlessReset();
    return DeviceTestTarget::Open(w, h);
  }
};

using DeviceTarget = HeadlessTarget;
#define DEVICE_RULES_SUITE HeadlessDeviceRules
#include "platform/device_rules_tests.h"
