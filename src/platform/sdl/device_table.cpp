// SDL backend: the GL device's entry points as a table, for the frame writer of the headless
// runner (platform/mirror/frame_device.h).
#include "platform/sdl/gl_internal.h"

#define KULO01_DEVICE_NAMESPACE gl
#include "platform/common/device_table_definition.h"
