// The debugger-output sink: where the game's few diagnostic lines go.
#pragma once

/// Writes text as given (no line break added). The headless backend keeps it for tests; the
/// real backend writes it to standard error when KULO01_DEBUG is set, and drops it otherwise.
void PlatformDebugOutput(const char* text);

/// Shows the player why the program could not start (line: one line, no break), beside the
/// line the caller writes to standard error. The Win32 backend shows it in a message box when
/// standard error leads nowhere (no console, pipe or file: started from Explorer or a
/// shortcut) and waits until it is closed; the other backends show nothing more.
void PlatformShowStartFailure(const char* line);
