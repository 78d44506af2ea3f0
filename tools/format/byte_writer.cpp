// The little-endian byte buffer of the data writers.
#include "format/byte_writer.h"

#include <cstring>
#include <utility>

// Collects the bytes of a data file in a growing vector. Values are split by shifts, so the low
// byte comes first on any host. Appends extend the end, while patches overwrite bytes that must
// already exist.
Bytes ByteWriter::Take() {
  Bytes out = std::move(bytes_);
  // A moved-from vector has no promised contents; clearing it makes the writer reusable.
  bytes_.clear();
  return out;
}

void ByteWriter::U8(uint8_t v) { bytes_.push_back(v); }

void ByteWriter::U16(uint16_t v) {
  bytes_.push_back(static_cast<uint8_t>(v));
  bytes_.push_back(static_cast<uint8_t>(v >> 8));
}

void ByteWriter::U32(uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void ByteWriter::F32(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  U32(bits);
}

void ByteWriter::Append(const uint8_t* data, size_t size) {
  bytes_.insert(bytes_.end(), data, data + size);
}

void ByteWriter::Zeros(size_t n) { bytes_.resize(bytes_.size() + n, 0); }

void ByteWriter::Align(size_t alignment) { bytes_.resize(AlignUp(bytes_.size(), alignment), 0); }

void ByteWriter::PatchU16(size_t offset, uint16_t v) {
  // The checked access throws std::out_of_range rather than growing the buffer.
  bytes_.at(offset) = static_cast<uint8_t>(v);
  bytes_.at(offset + 1) = static_cast<uint8_t>(v >> 8);
}

void ByteWriter::PatchU32(size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<uint8_t>(v >> (8 * i));
}
