// The note of what made start-up fail: the first failing step says what it was, so that the
// program can name it in one line when it gives up.
#pragma once
#include <cstddef>

/// Records a printf-style description of a failure ("cannot open data/fld.bin: No such file or
/// directory"). Only the first note after the last clear is kept; later ones are ignored.
void NoteFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The kept note, or an empty text when none.
const char* LastFailure();

/// Forgets the kept note.
void ClearFailure();

/// Characters of a token that an error line quotes at most.
inline constexpr size_t QuotedChars = 40;

/// The length bytes of text made fit for an error line in out (size bytes, always ended): at
/// most maxChars of them, each byte that does not print (control bytes, DEL, bytes from 128 up)
/// written as \xNN, and "..." after a text that was cut.
void EscapeText(const char* text, size_t length, size_t maxChars, char* out, size_t size);

/// Writes text to standard output and flushes it: false when not all of it could be written (a
/// full disk, a closed pipe), with the reason in *reason.
bool WriteStandardOutput(const char* text, const char** reason);
