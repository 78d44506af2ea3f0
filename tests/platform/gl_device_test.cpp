// Pixel tests of the OpenGL 3D device, rendered off-screen: the tests every real device passes
// (shared_device_tests.h), and frames read back and written as pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/gl_fixture.h"

using DeviceTarget = GlTarget;
#include "platform/shared_device_tests.h"
#define DEVICE_RULES_SUITE GlDeviceRules
#include "platform/device_rules_tests.h"

namespace {

TEST_F(DevicePixels, FramesCanBeReadAndWrittenAsPng) {
  ASSERT_TRUE(Draw(ScreenQuad(0, 0, 32, 64, 0.5f, 0xFF00FF00)));
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(PlatformCaptureFrame(&rgba, &w, &h));
  ASSERT_EQ(w, Size);
  ASSERT_EQ(h, Size);
  EXPECT_EQ(PixelAt(rgba, w, 8, 8), 0x00FF00u);
  EXPECT_EQ(PixelAt(rgba, w, 40, 8), 0x000000u);
  char path[] = "/tmp/kulo01-gl-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(WritePng(path, rgba.data(), w, h));
  std::FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  unsigned char signature[8] = {};
  EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
  std::fclose(f);
  std::remove(path);
  EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
  // Presenting to the (off-screen) window leaves the back buffer as it was.
  WindowRect client = PlatformGetClientRect(target.window);
  PlatformClientToScreen(target.window, &client.left, &client.top);
  PlatformClientToScreen(target.window, &client.right, &client.bottom);
  EXPECT_TRUE(PlatformBlit(target.primary, &client, target.back, BlitWait));
  Refresh();
  EXPECT_EQ(At(8, 8), 0x00FF00u);
}

}  // namespace
