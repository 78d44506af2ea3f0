// Game code: the public platform header is fine, a backend's private one is not.
#include "platform/fake/private.h"
#include "platform/platform_api.h"
