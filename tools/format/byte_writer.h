// A growing little-endian byte buffer for the data writers: appends, alignment padding and
// patching of values written before their contents were known.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

/// The bytes of a data file or of one of its parts.
using Bytes = std::vector<uint8_t>;

/// Appends and patches little-endian values; padding bytes are always zero.
class ByteWriter {
 public:
  /// Current length, the offset of the next byte appended.
  size_t Size() const { return bytes_.size(); }
  /// The bytes written so far.
  const Bytes& Data() const { return bytes_; }
  /// Hands the bytes over and leaves the writer empty.
  Bytes Take();

  /// Appends one value.
  void U8(uint8_t v);
  void U16(uint16_t v);
  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v);
  /// Appends bytes.
  void Append(const uint8_t* data, size_t size);
  void Append(const Bytes& b) { Append(b.data(), b.size()); }
  /// Appends n zero bytes.
  void Zeros(size_t n);
  /// Pads with zeros up to the next multiple of alignment (a power of two).
  void Align(size_t alignment);

  /// Overwrites a value written earlier at offset.
  void PatchU8(size_t offset, uint8_t v) { bytes_.at(offset) = v; }
  void PatchU16(size_t offset, uint16_t v);
  void PatchU32(size_t offset, uint32_t v);

 private:
  Bytes bytes_;
};

/// Rounds v up to a multiple of alignment (a power of two).
inline size_t AlignUp(size_t v, size_t alignment) { return (v + alignment - 1) & ~(alignment - 1); }
