// Device type identifiers.
#include "platform/win32/device_types.h"

namespace d3d7 {

// Answers with the address of Direct3D's own constant, so the caller frees nothing but must check
// for null before making a device.
const GUID* DeviceTypeGuid(int32_t deviceType) {
  switch (deviceType) {
    case DeviceTransformHardware:
      return &IID_IDirect3DTnLHalDevice;
    case DeviceHardware:
      return &IID_IDirect3DHALDevice;
    case DeviceSoftwareFast:
      return &IID_IDirect3DMMXDevice;
    case DeviceSoftware:
      return &IID_IDirect3DRGBDevice;
    default:
      return nullptr;
  }
}

}  // namespace d3d7
