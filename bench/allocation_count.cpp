// Counting allocations by interposition: malloc and its relatives are defined in the
// executable, so the dynamic linker binds every library's calls to these; each counts and
// hands over to the C library's own allocator. A sanitized build keeps its runtime's.
#include "allocation_count.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)

bool AllocationsCounted() { return false; }
uint64_t AllocationsSoFar() { return 0; }

#else

namespace {
std::atomic<uint64_t> Allocations{0};
void Count() { Allocations.fetch_add(1, std::memory_order_relaxed); }
}  // namespace

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

void* malloc(size_t size) {
  Count();
  return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
  Count();
  return __libc_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  Count();
  return __libc_realloc(block, size);
}

void free(void* block) { __libc_free(block); }

void* memalign(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
  Count();
  return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  Count();
  void* block = __libc_memalign(alignment, size);
  if (!block) return ENOMEM;
  *out = block;
  return 0;
}
}

bool AllocationsCounted() { return true; }
uint64_t AllocationsSoFar() { return Allocations.load(std::memory_order_relaxed); }

#endif
