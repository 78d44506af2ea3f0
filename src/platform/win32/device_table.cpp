// Win32 backend: the Direct3D 7 device's entry points as a table, for the frame writer of the
// headless runner (platform/mirror/frame_device.h).
#include "platform/common/forwarding.h"
#include "platform/win32/directx_handles.h"

namespace d3d7 {

const forwarded::DeviceTable& DeviceTable() {
  static const forwarded::DeviceTable table = {
#define KULO01_DISPLAY_ENTRY(ret, name, params, args) KULO01_TABLE_ENTRY(d3d7, name)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) KULO01_TABLE_ENTRY(d3d7, name)
#define KULO01_DEVICE_CALL(ret, name, params, args) KULO01_TABLE_ENTRY(d3d7, name)
#include "platform/platform_device_entries.h"
  };
  return table;
}

}  // namespace d3d7
