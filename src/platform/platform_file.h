// Reading files: open, length, one read, close. Paths are relative to the current directory.
#pragma once
#include <cstdint>

/// An open file of the platform; opaque to game code.
struct PlatformFile;

/// Opens a file for reading bytes untranslated; none on failure (see PlatformFileError).
PlatformFile* PlatformOpenFile(const char* path);

/// The file's length in bytes. False when it cannot be determined.
bool PlatformFileLength(PlatformFile* file, int64_t* out);

/// Reads up to size bytes into dst; returns how many arrived (fewer on a short file or error).
int64_t PlatformReadFile(PlatformFile* file, void* dst, int64_t size);

/// Closes the file; none is allowed.
void PlatformCloseFile(PlatformFile* file);

/// Text describing the last failure of a file operation on this thread ("No such file or
/// directory" and the like); empty when none.
const char* PlatformFileError();

/// Makes standard output carry bytes untranslated (Windows would write each "\n" as "\r\n"),
/// so that what a program prints there is the same on every system.
void PlatformBinaryStandardOutput();

/// True when path names an existing regular file.
bool PlatformFileExists(const char* path);

/// True when anything has the name path: a file, a folder, a link (even one to nothing), a FIFO.
bool PlatformNameTaken(const char* path);

/// True when path names an existing folder.
bool PlatformFolderExists(const char* path);

/// The folder that holds the running program, without a trailing separator. False when the
/// system cannot say (or it does not fit capacity bytes).
bool PlatformExecutableFolder(char* out, int32_t capacity);

/// Writes size bytes as the whole of the file at path, making its folder (and the folders
/// above) when missing. The bytes go to a temporary file beside it first, which then takes the
/// name: the file at path is never left half written. False with the reason in error (of
/// capacity bytes) on failure.
bool PlatformReplaceFile(const char* path, const void* data, int64_t size, char* error,
                         int32_t capacity);

/// The separator of the parts of the system's own paths ('\\' on Windows, '/' elsewhere).
#if defined(_WIN32)
inline constexpr char PlatformPathSeparator = '\\';
#else
inline constexpr char PlatformPathSeparator = '/';
#endif

/// The file the game keeps its settings in, in the user's own folder for programs' settings:
/// $XDG_CONFIG_HOME/kulo01/settings (else $HOME/.config/kulo01/settings) on Linux,
/// %APPDATA%\Kulo01\settings (the roaming application-data folder) on Windows. Its folder is
/// made when the file is written. False when the system names no such folder (the headless
/// backend never does) or the path does not fit capacity bytes.
bool PlatformSettingsFile(char* out, int32_t capacity);

/// The user's folder for pictures, without a trailing separator: $XDG_PICTURES_DIR, else
/// $HOME/Pictures, when it is a folder, on Linux; the Pictures folder on Windows, made when
/// missing. False when there is none (the headless backend never names one).
bool PlatformPicturesFolder(char* out, int32_t capacity);
