// Writer of containers: a 32-bit entry count, one 32-bit offset per entry from the
// container's start, then the entries. The archives and the containers inside them share it.
#pragma once
#include <cstddef>

#include "format/byte_writer.h"

/// Entries start at multiples of this, so that an entry loaded into a 16-byte aligned
/// buffer is itself 16-byte aligned (meshes rely on it).
inline constexpr size_t ContainerAlignment = 16;

/// The container of entries, in order, each at a multiple of alignment (a power of two).
Bytes WriteContainer(const std::vector<Bytes>& entries, size_t alignment = ContainerAlignment);
