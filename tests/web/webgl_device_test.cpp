// Pixel tests of the WebGL 2 device, run in headless Chromium (browser/device_test.html): the
// tests every real device passes (shared_device_tests.h: depth, stencil counting and the shadow
// tint, culling, texture stages, blending, texture formats, lighting) and the rules every
// device applies alike (device_rules_tests.h), on a back buffer of the page's canvas.
#include <gtest/gtest.h>

#include "platform/web/frame_capture.h"
// The read-back first: the shared target reads with it.
#include "platform/device_target.h"

using DeviceTarget = DeviceTestTarget;
#include "platform/shared_device_tests.h"
#define DEVICE_RULES_SUITE WebGlDeviceRules
#include "platform/device_rules_tests.h"
