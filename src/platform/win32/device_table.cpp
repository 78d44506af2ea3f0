// Win32 backend: the Direct3D 7 device's entry points as a table, for the frame writer of the
// headless runner (platform/mirror/frame_device.h).
#include "platform/win32/directx_handles.h"

#define KULO01_DEVICE_NAMESPACE d3d7
#include "platform/common/device_table_definition.h"
