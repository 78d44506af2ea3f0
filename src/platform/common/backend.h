// What the shared platform code asks of the backend it is linked into. A backend defines
// these, every Platform* function that src/platform/common does not (the list is in
// CONVENTIONS.md, "Writing a backend"), and nothing else that game code sees.
#pragma once
#include "platform/platform_window.h"

/// Moves what the window system has waiting into the message queue (QueueMessage). Called by
/// PlatformPeekMessage before it takes the next message.
void BackendGatherMessages();

/// The live main window, none before its creation and after its destruction: where
/// PlatformDispatchMessage delivers.
PlatformWindow* BackendMainWindow();
