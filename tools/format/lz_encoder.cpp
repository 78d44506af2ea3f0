// The LZ encoder of the compressed block. Copies are found through hash chains of 2-byte
// prefixes limited to the 256-byte window; a copy may overlap the bytes it produces.
#include "format/lz_encoder.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

struct Match {
  int32_t length;    ///< bytes copied; below 2 means no copy
  int32_t distance;  ///< 1..256 bytes back
};

/// Writes groups of up to 8 items behind a control byte, first item in the top bit.
class GroupWriter {
 public:
  explicit GroupWriter(ByteWriter* out) : out_(out) {}

  void Literal(uint8_t b) {
    Begin(false);
    out_->U8(b);
  }

  /// A copy of length bytes from distance back: the short form up to 256 bytes, else the long.
  void Copy(int32_t distance, int32_t length) {
    Begin(true);
    out_->U8(static_cast<uint8_t>((LzWindow - distance) & 0xFF));
    if (length >= 2 && length <= LzMaxShortCopy) {
      out_->U8(static_cast<uint8_t>(length - 1));
    } else {
      out_->U8(0);
      out_->U16(static_cast<uint16_t>(length - 1));
    }
  }

 private:
  void Begin(bool copy) {
    if (used_ == 8) {
      control_ = out_->Size();
      out_->U8(0);
      used_ = 0;
      bits_ = 0;
    }
    if (copy) bits_ |= static_cast<uint8_t>(0x80u >> used_);
    ++used_;
    out_->PatchU8(control_, bits_);
  }

  ByteWriter* out_;
  size_t control_ = 0;
  int used_ = 8;
  uint8_t bits_ = 0;
};

/// Hash chains over 2-byte prefixes: head per prefix, previous position per position.
class MatchFinder {
 public:
  MatchFinder(const uint8_t* data, int32_t size)
      : data_(data), size_(size), head_(65536, -1), prev_(static_cast<size_t>(size), -1) {}

  /// Records position i (when a prefix starts there). Positions must be inserted in order.
  void Insert(int32_t i) {
    if (i + 1 >= size_) return;
    uint32_t h = Prefix(i);
    prev_[static_cast<size_t>(i)] = head_[h];
    head_[h] = i;
  }

  /// The longest copy for position i from the inserted positions before it (nearest first,
  /// so among equal lengths the nearest wins).
  Match Find(int32_t i) const {
    Match best = {0, 0};
    if (i + 1 >= size_) return best;
    const int32_t limit = std::min(LzMaxCopy, size_ - i);
    for (int32_t c = head_[Prefix(i)]; c >= 0 && i - c <= LzWindow;
         c = prev_[static_cast<size_t>(c)]) {
      int32_t n = 2;
      while (n < limit && data_[c + n] == data_[i + n]) ++n;
      if (n > best.length) {
        best = {n, i - c};
        if (n == limit) break;
      }
    }
    return best;
  }

 private:
  uint32_t Prefix(int32_t i) const { return static_cast<uint32_t>(data_[i]) << 8 | data_[i + 1]; }

  const uint8_t* data_;
  int32_t size_;
  std::vector<int32_t> head_;
  std::vector<int32_t> prev_;
};

}  // namespace

Bytes CompressBlock(const uint8_t* data, size_t size, LzMatching matching) {
  if (size > 0x7FFFFFFF) throw std::runtime_error("a compressed block holds at most 2 GiB");
  const int32_t n = static_cast<int32_t>(size);
  ByteWriter out;
  out.I32(n);
  out.U32(0);
  GroupWriter groups(&out);
  if (matching == LzMatching::Literal) {
    for (int32_t i = 0; i < n; ++i) groups.Literal(data[i]);
    return out.Take();
  }
  MatchFinder finder(data, n);
  int32_t i = 0;
  Match pending = {0, 0};
  bool havePending = false;
  while (i < n) {
    Match m = havePending ? pending : finder.Find(i);
    havePending = false;
    if (m.length >= 2 && matching == LzMatching::Lazy && m.length < LzMaxShortCopy) {
      finder.Insert(i);
      Match next = finder.Find(i + 1);
      if (next.length > m.length) {
        groups.Literal(data[i]);
        ++i;
        pending = next;
        havePending = true;
        continue;
      }
      groups.Copy(m.distance, m.length);
      for (int32_t k = 1; k < m.length; ++k) finder.Insert(i + k);
      i += m.length;
      continue;
    }
    if (m.length >= 2) {
      groups.Copy(m.distance, m.length);
      for (int32_t k = 0; k < m.length; ++k) finder.Insert(i + k);
      i += m.length;
    } else {
      groups.Literal(data[i]);
      finder.Insert(i);
      ++i;
    }
  }
  return out.Take();
}
