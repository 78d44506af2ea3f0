// SDL backend: the GL device's entry points as a table, for the frame writer of the headless
// runner (platform/mirror/frame_device.h).
#include "platform/common/forwarding.h"
#include "platform/sdl/gl_internal.h"

namespace gl {

const forwarded::DeviceTable& DeviceTable() {
  static const forwarded::DeviceTable table = {
#define KULO01_DISPLAY_ENTRY(ret, name, params, args) KULO01_TABLE_ENTRY(gl, name)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) KULO01_TABLE_ENTRY(gl, name)
#define KULO01_DEVICE_CALL(ret, name, params, args) KULO01_TABLE_ENTRY(gl, name)
#include "platform/platform_device_entries.h"
  };
  return table;
}

}  // namespace gl
