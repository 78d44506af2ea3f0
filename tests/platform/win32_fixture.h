// A small off-screen Direct3D 7 target for the Win32 backend's tests: the shared target (a
// window that is never shown, the display at the normal cooperative level, a back buffer with a
// depth-stencil buffer and a 3D device), read back through a lock.
#pragma once
#include "platform/win32/frame_capture.h"
// The read-back first: the shared target reads with it.
#include "platform/device_target.h"

using D3DTarget = DeviceTestTarget;
