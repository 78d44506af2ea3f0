// The debugger-output sink: where the game's few diagnostic lines go.
#pragma once

/// Writes text as given (no line break added). The headless backend keeps it for tests; the
/// real backend writes it to standard error when KULO01_DEBUG is set, and drops it otherwise.
void PlatformDebugOutput(const char* text);
