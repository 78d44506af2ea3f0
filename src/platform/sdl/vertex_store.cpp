// SDL backend: the vertex store. Kept copies live in one buffer object that grows by doubling
// while meshes are first drawn, each with a copy in memory to tell whether the bytes at its
// address are still the same. The stream is a ring mapped once for good (persistent and
// coherent) and split into four segments; a fence after each segment keeps the ring from
// overwriting vertices the GL may still be reading, so a frame's streaming makes no GL
// object and no mapping. Without persistent mapping the stream is plain client memory.
#include "platform/sdl/vertex_store.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl/gl_state.h"

namespace gl {

namespace {

/// The ring and its segments.
constexpr size_t RingBytes = size_t{16} << 20;
constexpr int SegmentCount = 4;
constexpr size_t SegmentBytes = RingBytes / SegmentCount;
/// Every stream write and kept copy starts on this boundary.
constexpr size_t Alignment = 64;

/// Kept copies the table holds; when it is full it starts again empty.
constexpr int KeptCapacity = 1024;

struct Kept {
  const void* data;  ///< the address drawn from; none for a free entry
  size_t bytes;
  size_t offset;  ///< in the kept buffer
  uint8_t* copy;  ///< the bytes last drawn from data
  bool current;   ///< the kept buffer holds copy
};

struct Store {
  bool probed;  ///< persistent mapping looked for
  bool ring;    ///< the stream is a mapped ring
  GLuint ringBuffer;
  uint8_t* ringMap;
  size_t ringAt;  ///< next free byte
  int segment;    ///< the segment being written
  GLsync fences[SegmentCount];
  GLuint keptBuffer;
  size_t keptCapacity, keptUsed;
  Kept kept[KeptCapacity];
  int keptCount;
  uint8_t* scratch;  ///< client memory for the stream without a ring, or oversized writes
  size_t scratchBytes;
};

Store T;

size_t Align(size_t n) { return (n + Alignment - 1) & ~(Alignment - 1); }

bool HasPersistentMapping() {
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major > 4 || (major == 4 && minor >= 4)) return true;
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint i = 0; i < count; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
    if (name && std::strcmp(name, "GL_ARB_buffer_storage") == 0) return true;
  }
  return false;
}

void MakeRing() {
  T.probed = true;
  if (!HasPersistentMapping()) return;
  const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
  glGenBuffers(1, &T.ringBuffer);
  GlBindArrayBuffer(T.ringBuffer);
  glBufferStorage(GL_ARRAY_BUFFER, RingBytes, nullptr, flags);
  T.ringMap = static_cast<uint8_t*>(glMapBufferRange(GL_ARRAY_BUFFER, 0, RingBytes, flags));
  if (!T.ringMap) {
    GlDeleteBuffer(T.ringBuffer);
    T.ringBuffer = 0;
    return;
  }
  T.ring = true;
  T.ringAt = 0;
}

/// Client memory of at least bytes (grown, rarely: only for the largest draws).
uint8_t* Scratch(size_t bytes) {
  if (T.scratchBytes < bytes) {
    std::free(T.scratch);
    T.scratch = static_cast<uint8_t*>(std::malloc(bytes));
    T.scratchBytes = T.scratch ? bytes : 0;
  }
  return T.scratch;
}

/// Waits until GL has finished with a segment before it is written again, and fences the one
/// just left.
void EnterSegment(int left, int entered) {
  if (T.fences[left]) glDeleteSync(T.fences[left]);
  T.fences[left] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (T.fences[entered]) {
    while (glClientWaitSync(T.fences[entered], GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) ==
           GL_TIMEOUT_EXPIRED) {
    }
    glDeleteSync(T.fences[entered]);
    T.fences[entered] = nullptr;
  }
}

/// Grows the kept buffer to hold at least bytes more, keeping what it holds.
bool GrowKept(size_t more) {
  size_t capacity = T.keptCapacity ? T.keptCapacity : size_t{1} << 20;
  while (capacity < T.keptUsed + more) capacity *= 2;
  if (capacity == T.keptCapacity) return true;
  GLuint grown = 0;
  glGenBuffers(1, &grown);
  GlBindArrayBuffer(grown);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STATIC_DRAW);
  if (T.keptBuffer && T.keptUsed) {
    glBindBuffer(GL_COPY_READ_BUFFER, T.keptBuffer);
    glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_ARRAY_BUFFER, 0, 0,
                        static_cast<GLsizeiptr>(T.keptUsed));
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
  }
  GlDeleteBuffer(T.keptBuffer);
  T.keptBuffer = grown;
  T.keptCapacity = capacity;
  return true;
}

void DropKept() {
  for (Kept& k : T.kept) {
    std::free(k.copy);
    k = Kept{};
  }
  T.keptCount = 0;
  T.keptUsed = 0;
}

size_t Slot(const void* data) {
  return (reinterpret_cast<uintptr_t>(data) / Alignment * 0x9E3779B97F4A7C15u) >> 54;
}

/// The entry of data and bytes, or a free one to make it in; none when the table is full.
Kept* Find(const void* data, size_t bytes) {
  static_assert(KeptCapacity == 1024, "Slot gives ten bits");
  for (size_t i = Slot(data), n = 0; n < KeptCapacity; ++n, i = (i + 1) % KeptCapacity) {
    Kept& k = T.kept[i];
    if (!k.data || (k.data == data && k.bytes == bytes)) return &k;
  }
  return nullptr;
}

void Upload(const Kept& k) {
  GlBindArrayBuffer(T.keptBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(k.offset),
                  static_cast<GLsizeiptr>(k.bytes), k.copy);
}

GlVertexPlace Streamed(const void* data, size_t bytes) {
  GlVertexPlace place = {};
  void* at = VertexStoreStream(bytes, &place);
  std::memcpy(at, data, bytes);
  return place;
}

}  // namespace

GlVertexPlace VertexStorePlace(const void* data, size_t bytes) {
  if (!T.probed) MakeRing();
  Kept* k = Find(data, bytes);
  if (!k) {  // a full table starts again
    DropKept();
    k = Find(data, bytes);
    if (!k) return Streamed(data, bytes);
  }
  if (!k->data) {
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(bytes));
    if (!copy || !GrowKept(Align(bytes))) {
      std::free(copy);
      return Streamed(data, bytes);
    }
    std::memcpy(copy, data, bytes);
    *k = Kept{data, bytes, T.keptUsed, copy, true};
    T.keptUsed += Align(bytes);
    ++T.keptCount;
    Upload(*k);
    return GlVertexPlace{T.keptBuffer, k->offset};
  }
  if (std::memcmp(k->copy, data, bytes) == 0) {
    if (!k->current) {
      Upload(*k);
      k->current = true;
    }
    return GlVertexPlace{T.keptBuffer, k->offset};
  }
  // Changed since the last draw: this draw streams them; when they stay as they are now,
  // the next draw refreshes the kept copy.
  std::memcpy(k->copy, data, bytes);
  k->current = false;
  return Streamed(data, bytes);
}

void* VertexStoreStream(size_t bytes, GlVertexPlace* out) {
  if (!T.probed) MakeRing();
  if (!T.ring || bytes > SegmentBytes) {
    uint8_t* at = Scratch(bytes);
    *out = GlVertexPlace{0, reinterpret_cast<uintptr_t>(at)};
    return at;
  }
  size_t at = T.ringAt;
  if (at + bytes > RingBytes) at = 0;
  // A write does not straddle two segments: it starts the next one instead.
  if (at / SegmentBytes != (at + bytes - 1) / SegmentBytes)
    at = (at / SegmentBytes + 1) * SegmentBytes;
  const int entered = static_cast<int>(at / SegmentBytes);
  if (entered != T.segment) {
    EnterSegment(T.segment, entered);
    T.segment = entered;
  }
  T.ringAt = Align(at + bytes);
  *out = GlVertexPlace{T.ringBuffer, at};
  return T.ringMap + at;
}

void VertexStoreForget() {
  DropKept();
  std::free(T.scratch);
  T = Store{};
}

void VertexStoreRelease() {
  if (T.ring) {
    GlBindArrayBuffer(T.ringBuffer);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  for (GLsync& fence : T.fences)
    if (fence) glDeleteSync(fence);
  GlDeleteBuffer(T.ringBuffer);
  GlDeleteBuffer(T.keptBuffer);
  VertexStoreForget();
}

}  // namespace gl
