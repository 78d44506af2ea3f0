// Reading files with the C library, and the reason of the last failure: what every backend's
// file service is made of (files.cpp for the real backends, the headless one with its
// faults). Only backends include this.
#pragma once
#include <cstdint>
#include <cstdio>

/// Opens path for reading bytes untranslated and clears the reason; none on failure, with the
/// reason kept for PlatformFileError. Only a regular file is opened: a FIFO, device or folder
/// under the name is refused at once ("not a regular file"), never waited on.
std::FILE* StdioOpen(const char* path);

/// The file's length in bytes. False, with the reason kept, when it cannot be determined.
bool StdioLength(std::FILE* file, int64_t* out);

/// Reads up to size (> 0) bytes into dst; how many arrived. A short read keeps a reason.
int64_t StdioRead(std::FILE* file, void* dst, int64_t size);

/// Keeps text as the reason of the last failure on this thread.
void StdioSetError(const char* text);
