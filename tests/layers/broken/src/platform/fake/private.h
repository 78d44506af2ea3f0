// A backend's private header: its folder and the users its line names include it.
#pragma once
#include "platform/platform_api.h"
