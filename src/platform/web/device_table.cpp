// Web backend: the WebGL 2 device's entry points as a table, as every device has one (a frame
// writer would draw with it; the web runner under Node has no WebGL context to draw in).
#include "platform/web/webgl_internal.h"

#define KULO01_DEVICE_NAMESPACE webgl
#include "platform/common/device_table_definition.h"
