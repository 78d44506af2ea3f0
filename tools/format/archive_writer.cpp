// Writing containers: count, offsets, entries at aligned positions with zero padding.
#include "format/archive_writer.h"

#include <stdexcept>

// Lays out a container in one pass: the count and a zeroed offset table go first, then each offset
// is patched in once padding has fixed where its entry starts.
Bytes WriteContainer(const std::vector<Bytes>& entries, size_t alignment) {
  ByteWriter w;
  w.U32(static_cast<uint32_t>(entries.size()));
  const size_t table = w.Size();
  w.Zeros(4 * entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    w.Align(alignment);
    if (w.Size() > 0x7FFFFFFF) throw std::runtime_error("container larger than 2 GiB");
    w.PatchU32(table + 4 * i, static_cast<uint32_t>(w.Size()));
    w.Append(entries[i]);
  }
  w.Align(alignment);
  return w.Take();
}
