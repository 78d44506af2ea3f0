// Shared pieces of the Win32 backend's modules: the Windows headers as the backend includes
// them, and how the display reaches the window it draws for. Only files of this backend
// include it.
#pragma once
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include "platform/platform_window.h"

/// The window system's handle of a window of ours; none for none.
HWND Win32WindowHandle(PlatformWindow* window);

/// The instance handle of the program (its resources and window classes).
inline HINSTANCE Win32Instance() { return GetModuleHandleA(nullptr); }
