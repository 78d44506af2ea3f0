// SDL backend: watching the main window for its destruction by another client. Kept apart
// from the other shared declarations because its implementation includes the X11 headers,
// whose macros clash with the platform's own names.
#pragma once
#include <SDL.h>

/// Watches the main window for its destruction by another client (X11 only; nothing
/// elsewhere): X errors about drawables then mark it lost instead of ending the program.
void SdlWatchWindow(SDL_Window* window);
/// Stops watching (the window is being destroyed by the program itself).
void SdlStopWatchingWindow();
/// Looks at one window-system event for the watched window's destruction.
void SdlSystemEvent(const SDL_Event& e);
/// True once the watched window has been destroyed from outside.
bool SdlWindowLost();
