// Reading containers: a count, then that many offsets from the container's start.
#include "resource/extent.h"

int32_t ContainerCount(Extent container) {
  if (!ExtentHas(container, 0, 4)) return -1;
  int32_t n = LoadI32(container.data);
  if (n < 0 || !ExtentHas(container, 4, 4 * static_cast<int64_t>(n))) return -1;
  return n;
}

Extent ContainerEntry(Extent container, int32_t i) {
  int32_t n = ContainerCount(container);
  if (i < 0 || i >= n) return Extent{nullptr, 0};
  uint32_t offset = LoadU32(container.data + 4 + 4 * static_cast<int64_t>(i));
  if (offset >= static_cast<uint32_t>(container.size)) return Extent{nullptr, 0};
  return ExtentFrom(container, offset);
}
