// The definition of a device's table: a device library's device_table.cpp includes its own
// header, defines KULO01_DEVICE_NAMESPACE as its namespace and then includes this file, which
// defines KULO01_DEVICE_NAMESPACE::DeviceTable() from the entry lists. Included once per device,
// so without an include guard; it undefines the macro at its end.
#include "platform/common/forwarding.h"

namespace KULO01_DEVICE_NAMESPACE {

const forwarded::DeviceTable& DeviceTable() {
  static const forwarded::DeviceTable table = {
#define KULO01_DISPLAY_ENTRY(ret, name, params, args) \
  KULO01_TABLE_ENTRY(KULO01_DEVICE_NAMESPACE, name)
#include "platform/platform_display_entries.h"
#define KULO01_DEVICE_ENTRY(ret, name, params, args) \
  KULO01_TABLE_ENTRY(KULO01_DEVICE_NAMESPACE, name)
#define KULO01_DEVICE_CALL(ret, name, params, args) \
  KULO01_TABLE_ENTRY(KULO01_DEVICE_NAMESPACE, name)
#include "platform/platform_device_entries.h"
  };
  return table;
}

}  // namespace KULO01_DEVICE_NAMESPACE

#undef KULO01_DEVICE_NAMESPACE
