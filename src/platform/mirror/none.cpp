// The frame writer of a build without a real backend: there is no device to draw frames with.
#include "platform/mirror/frame_device.h"

const FrameDevice* RealFrameDevice() { return nullptr; }
