// Reading containers: a count, then that many offsets from the container's start.
#include "resource/extent.h"

// The table length is computed in 64 bits: a damaged count such as 0x40000000 would make 4 * n
// wrap to 0 in 32 bits and seem to fit.
int32_t ContainerCount(Extent container) {
  if (!ExtentHas(container, 0, 4)) return -1;
  int32_t n = LoadI32(container.data);
  if (n < 0 || !ExtentHas(container, 4, 4 * static_cast<int64_t>(n))) return -1;
  return n;
}

// A damaged container has a count of -1, so the index test turns away every i. An offset equal to
// the size is refused as well, so an entry that is returned has at least one byte.
Extent ContainerEntry(Extent container, int32_t i) {
  int32_t n = ContainerCount(container);
  if (i < 0 || i >= n) return Extent{nullptr, 0};
  uint32_t offset = LoadU32(container.data + 4 + 4 * static_cast<int64_t>(i));
  if (offset >= static_cast<uint32_t>(container.size)) return Extent{nullptr, 0};
  return ExtentFrom(container, offset);
}

// Stricter than ContainerEntry, which accepts an offset that points into the table. The tests run
// in order because each makes the next read possible, and the first fault found is the one
// reported.
bool CheckContainer(Extent container, DataFault* why) {
  if (!ExtentHas(container, 0, 4)) {
    SetDataFault(why, "it is shorter than its entry count");
    return false;
  }
  const int32_t n = LoadI32(container.data);
  if (n < 0) {
    SetDataFault(why, "its entry count is %d", n);
    return false;
  }
  const int64_t table = 4 + 4 * static_cast<int64_t>(n);
  if (!ExtentHas(container, 0, table)) {
    SetDataFault(why, "its table of %d entries does not fit its %d bytes", n, container.size);
    return false;
  }
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t offset = LoadU32(container.data + 4 + 4 * static_cast<int64_t>(i));
    // With 3 entries the table takes 16 bytes, so offset 12 is refused and 16 is the lowest
    // accepted.
    if (offset < table) {
      SetDataFault(why, "entry %d starts at %u, inside the entry table", i, offset);
      return false;
    }
    if (offset >= static_cast<uint32_t>(container.size)) {
      SetDataFault(why, "entry %d starts at %u, past its %d bytes", i, offset, container.size);
      return false;
    }
  }
  return true;
}

// Offsets need not be in ascending order, so the whole table is searched for the nearest later
// start. With offsets 16, 80, 40 in 100 bytes, entry 0 gets 24 bytes, entry 1 gets 20 and entry 2
// gets 40. Entries sharing an offset get the same bytes, since only a greater one ends an entry.
Extent ContainerEntryBounded(Extent container, int32_t i) {
  Extent entry = ContainerEntry(container, i);
  if (!entry.data) return entry;
  const int32_t n = ContainerCount(container);
  const int64_t start = entry.data - container.data;
  int64_t end = container.size;
  for (int32_t k = 0; k < n; ++k) {
    const int64_t other = LoadU32(container.data + 4 + 4 * static_cast<int64_t>(k));
    if (other > start && other < end) end = other;
  }
  return Extent{entry.data, static_cast<int32_t>(end - start)};
}
