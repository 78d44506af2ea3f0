// The note of what made start-up fail: the first failing step says what it was, so that the
// program can name it in one line when it gives up.
#pragma once

/// Records a printf-style description of a failure ("cannot open data/fld.bin: No such file or
/// directory"). Only the first note after the last clear is kept; later ones are ignored.
void NoteFailure(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The kept note, or an empty text when none.
const char* LastFailure();

/// Forgets the kept note.
void ClearFailure();
