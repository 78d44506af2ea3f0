// A block of loaded bytes with its size, and bounded little-endian reads from it. Every
// reader of data files takes an Extent, so that no read can leave the bytes it was given.
#pragma once
#include <cstdint>
#include <cstring>

#include "resource/data_fault.h"

/// Bytes [data, data + size). data is none (and size 0) for "no block".
struct Extent {
  uint8_t* data;
  int32_t size;
};

/// True when the block is present.
inline bool ExtentValid(Extent e) { return e.data != nullptr && e.size >= 0; }

/// True when bytes [offset, offset + length) lie inside e (offsets may be any 64-bit value).
inline bool ExtentHas(Extent e, int64_t offset, int64_t length) {
  return e.data != nullptr && offset >= 0 && length >= 0 && offset <= e.size &&
         length <= static_cast<int64_t>(e.size) - offset;
}

/// The part of e from offset to its end; none when offset is outside e.
inline Extent ExtentFrom(Extent e, int64_t offset) {
  if (!ExtentHas(e, offset, 0)) return Extent{nullptr, 0};
  return Extent{e.data + offset, static_cast<int32_t>(e.size - offset)};
}

/// Unchecked little-endian reads: callers check the range with ExtentHas first.
inline uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t LoadI32(const uint8_t* p) { return static_cast<int32_t>(LoadU32(p)); }
inline uint16_t LoadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline int16_t LoadI16(const uint8_t* p) { return static_cast<int16_t>(LoadU16(p)); }
inline float LoadF32(const uint8_t* p) {
  uint32_t bits = LoadU32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

/// The entry count of a container (a 32-bit count N followed by N 32-bit offsets from its
/// start, the layout of the archives and of the archives inside entries). -1 when the block is
/// missing, shorter than 4 + 4 N bytes, or N is negative.
int32_t ContainerCount(Extent container);

/// Entry i of a container, reaching to the container's end (entries store no size); none when
/// the container is damaged, i is not below its count, or the offset is not inside it.
Extent ContainerEntry(Extent container, int32_t i);

/// Checks a container's table as the start-up check reads it: a count of 0 or more, its
/// offsets inside the bytes, and every offset past the table and inside the bytes. False with
/// the fault in why.
bool CheckContainer(Extent container, DataFault* why);

/// Entry i of a container, ending where the next entry in the bytes starts (or at the
/// container's end): the bytes that belong to it alone. None as for ContainerEntry.
Extent ContainerEntryBounded(Extent container, int32_t i);
