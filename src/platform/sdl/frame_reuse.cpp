// SDL backend: frame records and the kept picture. A record is the command's numbers, the
// device state it was made under (zeroed first, so equal states compare equal byte for byte)
// and its vertices and indices; records follow each other 16-byte aligned.
#include "platform/sdl/frame_reuse.h"

#include <cstdlib>
#include <cstring>

#include "platform/sdl/device_internal.h"

namespace {

/// Bytes one frame's record holds; a longer frame is drawn as it comes.
constexpr size_t RecordBytes = size_t{8} << 20;

/// Commands a kept picture must hold at least to be worth its copies.
constexpr uint32_t KeptMinimum = 4;

/// The state a command depends on, as recorded.
struct RecordedState {
  uint32_t rs[RenderStateCount];
  uint32_t ts[TextureStageCount][TextureStageStateCount];
  PlatformSurface* textures[TextureStageCount];
  uint64_t versions[TextureStageCount];  ///< each texture's pixels
  float world[16], view[16], projection[16];
  DeviceLight light;
  uint32_t lightSet, lightOn;
  DeviceMaterial material;
  DeviceViewport viewport;
};

struct RecordHeader {
  uint32_t bytes;  ///< the whole record, header included
  uint32_t draw, primitive, format, vertexCount, indexCount, vertexBytes;
  uint32_t flags, colour, stencil;
  float z;
  uint32_t reserved;
};

size_t Align(size_t n) { return (n + 15) & ~size_t{15}; }

void Capture(const PlatformDevice* d, RecordedState* s) {
  std::memset(s, 0, sizeof *s);
  std::memcpy(s->rs, d->rs, sizeof s->rs);
  std::memcpy(s->ts, d->ts, sizeof s->ts);
  for (uint32_t i = 0; i < TextureStageCount; ++i) {
    s->textures[i] = d->textures[i];
    s->versions[i] = d->textures[i] ? d->textures[i]->version : 0;
  }
  std::memcpy(s->world, d->world, sizeof s->world);
  std::memcpy(s->view, d->view, sizeof s->view);
  std::memcpy(s->projection, d->projection, sizeof s->projection);
  s->light = d->light;
  s->lightSet = d->lightSet;
  s->lightOn = d->lightOn;
  s->material = d->material;
  s->viewport = d->viewport;
}

void Restore(PlatformDevice* d, const RecordedState& s) {
  std::memcpy(d->rs, s.rs, sizeof s.rs);
  std::memcpy(d->ts, s.ts, sizeof s.ts);
  for (uint32_t i = 0; i < TextureStageCount; ++i) d->textures[i] = s.textures[i];
  std::memcpy(d->world, s.world, sizeof s.world);
  std::memcpy(d->view, s.view, sizeof s.view);
  std::memcpy(d->projection, s.projection, sizeof s.projection);
  d->light = s.light;
  d->lightSet = s.lightSet != 0;
  d->lightOn = s.lightOn != 0;
  d->material = s.material;
  d->viewport = s.viewport;
}

/// Appends a command's record to this frame's; false when it does not fit.
bool Append(FrameReuse* r, const PlatformDevice* d, const FrameCommand& c) {
  const VertexLayout layout = VertexFormatLayout(c.format);
  const size_t vertexBytes =
      c.draw ? static_cast<size_t>(c.vertexCount) * static_cast<size_t>(layout.stride) : 0;
  const size_t indexBytes = c.draw && c.indices ? size_t{2} * c.indexCount : 0;
  const size_t bytes =
      Align(sizeof(RecordHeader) + sizeof(RecordedState) + vertexBytes + Align(indexBytes));
  size_t& used = r->used[r->current];
  if (used + bytes > RecordBytes) return false;
  uint8_t* at = r->records[r->current] + used;
  std::memset(at, 0, bytes);
  RecordHeader h = {static_cast<uint32_t>(bytes),
                    c.draw ? 1u : 0u,
                    c.primitive,
                    c.format,
                    c.vertexCount,
                    c.draw && c.indices ? c.indexCount : 0,
                    static_cast<uint32_t>(vertexBytes),
                    c.flags,
                    c.colour,
                    c.stencil,
                    c.z,
                    0};
  std::memcpy(at, &h, sizeof h);
  RecordedState state;
  Capture(d, &state);
  std::memcpy(at + sizeof h, &state, sizeof state);
  uint8_t* payload = at + sizeof h + sizeof state;
  if (vertexBytes) std::memcpy(payload, c.vertices, vertexBytes);
  if (indexBytes) std::memcpy(payload + vertexBytes, c.indices, indexBytes);
  used += bytes;
  ++r->count[r->current];
  return true;
}

/// Copies colour, depth and stencil from one framebuffer to another, whole. Between the
/// window's framebuffer and one of ours the rows are turned over in GL's terms: GL turns the
/// window's rows itself, so the copy takes the rows as they lie in memory, unconverted (a
/// turned copy would go through a shader, and depth through floating point).
void CopyPicture(GLuint from, GLuint to, int32_t w, int32_t h, bool depth, bool window) {
  GlBindReadFramebuffer(from);
  GlBindDrawFramebuffer(to);
  GlSetCap(GlCap::ScissorTest, false);
  GlColorMask(true, true, true, true);
  GlDepthMask(true);
  GlStencilMask(0xFF);
  glBlitFramebuffer(0, 0, w, h, 0, window ? h : 0, w, window ? 0 : h,
                    GL_COLOR_BUFFER_BIT | (depth ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0),
                    GL_NEAREST);
  GlBindReadFramebuffer(0);
}

/// Lets the kept picture go, and its GL objects while the context lives.
void DropPicture(FrameReuse* r, bool glLive) {
  if (glLive) {
    GlDeleteFramebuffer(r->framebuffer);
    if (r->colour) glDeleteRenderbuffers(1, &r->colour);
    if (r->depth) glDeleteRenderbuffers(1, &r->depth);
  }
  r->framebuffer = r->colour = r->depth = 0;
  r->keptCommands = 0;
}

/// Keeps the picture as the frame's first commands have drawn it. The records stay as they
/// are: this frame's is still being made, and the next frame is compared with it.
void Keep(PlatformDevice* d, uint32_t commands) {
  FrameReuse* r = &d->reuse;
  SdlFlushDrawing();
  const DrawTarget t = BindTarget(d, false);
  const bool depth = t.frame.window || d->target->attachedDepth;
  if (!r->framebuffer || r->keptWidth != t.width || r->keptHeight != t.height) {
    DropPicture(r, true);
    glGenFramebuffers(1, &r->framebuffer);
    glGenRenderbuffers(1, &r->colour);
    glGenRenderbuffers(1, &r->depth);
    glBindRenderbuffer(GL_RENDERBUFFER, r->colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, t.width, t.height);
    glBindRenderbuffer(GL_RENDERBUFFER, r->depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, t.width, t.height);
    GlBindDrawFramebuffer(r->framebuffer);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              r->colour);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              r->depth);
    if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      DropPicture(r, true);
      return;
    }
  }
  CopyPicture(t.frame.framebuffer, r->framebuffer, t.width, t.height, depth, t.frame.window);
  r->keptCommands = commands;
  r->keptWidth = t.width;
  r->keptHeight = t.height;
  r->keptWindow = t.frame.window;
}

/// Puts the kept picture back in the frame's framebuffer.
void PutBack(PlatformDevice* d) {
  const DrawTarget t = BindTarget(d, false);
  CopyPicture(d->reuse.framebuffer, t.frame.framebuffer, t.width, t.height,
              t.frame.window || d->target->attachedDepth, t.frame.window);
}

/// The first difference of a frame, at command index. The picture up to here serves the next
/// frame when frames keep differing first here or later, and the part before is worth
/// keeping. With no kept picture standing (none, or one this frame differed within), it is
/// kept when the frame before differed here or later, so that frames whose first difference
/// moves to and fro (a text and a bar changing in turns) share the earlier place; one still
/// standing gives way only to a later place where two frames in a row differ first.
void FirstDifference(PlatformDevice* d, uint32_t index) {
  FrameReuse* r = &d->reuse;
  const bool settled = r->keptCommands ? index == r->lastDifference : index <= r->lastDifference;
  if (index >= KeptMinimum && index != r->keptCommands && settled) Keep(d, index);
  r->lastDifference = index;
}

}  // namespace

bool FrameReuseInit(FrameReuse* r) {
  *r = FrameReuse{};
  for (uint8_t*& record : r->records) {
    record = static_cast<uint8_t*>(std::malloc(RecordBytes));
    if (!record) {
      FrameReuseRelease(r);
      return false;
    }
  }
  return true;
}

void FrameReuseRelease(FrameReuse* r) {
  FrameReuseForget(r, SdlGlLive());
  for (uint8_t*& record : r->records) {
    std::free(record);
    record = nullptr;
  }
}

void FrameReuseForget(FrameReuse* r, bool glLive) {
  DropPicture(r, glLive);
  r->whole[0] = r->whole[1] = false;
  r->count[0] = r->count[1] = 0;
  r->used[0] = r->used[1] = 0;
  r->pending = 0;
}

bool FrameReuseTake(PlatformDevice* d, const FrameCommand& c, bool frameStart) {
  FrameReuse* r = &d->reuse;
  if (!r->records[0]) return true;
  if (frameStart) {
    // What waits is drawn first: it belongs to the frame before, or decides this one's place.
    SdlFlushDrawing();
    const int before = r->current;
    const bool comparable = r->inFrame && r->whole[before];
    r->current = 1 - before;
    r->used[r->current] = 0;
    r->count[r->current] = 0;
    r->whole[r->current] = true;
    r->inFrame = true;
    r->matched = 0;
    r->diverged = !comparable;
    r->previous = comparable ? r->records[before] : nullptr;
    r->previousLeft = comparable ? r->count[before] : 0;
    // The frame is decided now, drawn or not.
    const TargetFrame frame = SdlTargetFrame(d->target, true);
    if (!comparable) r->keptCommands = 0;
    r->holding = comparable && r->keptCommands > 0 && frame.window == r->keptWindow &&
                 d->target->desc.width == r->keptWidth && d->target->desc.height == r->keptHeight;
    r->pending = 0;
  }
  if (!r->inFrame) return true;
  const size_t start = r->used[r->current];
  if (!r->whole[r->current] || !Append(r, d, c)) {
    r->whole[r->current] = false;
    r->diverged = true;
    r->keptCommands = 0;
    FrameReuseDrawHeld(d);
    return true;
  }
  const uint32_t index = r->count[r->current] - 1;
  const uint8_t* mine = r->records[r->current] + start;
  const uint32_t bytes = reinterpret_cast<const RecordHeader*>(mine)->bytes;
  const bool was = !r->diverged;
  const bool same = was && r->previousLeft > 0 &&
                    reinterpret_cast<const RecordHeader*>(r->previous)->bytes == bytes &&
                    std::memcmp(mine, r->previous, bytes) == 0;
  if (same) {
    r->previous += bytes;
    --r->previousLeft;
    ++r->matched;
  } else {
    r->diverged = true;
    // The kept picture holds the first commands of the frames that matched it: a frame that
    // differs within them ends it.
    if (index < r->keptCommands) r->keptCommands = 0;
  }
  if (r->holding) {
    if (same) {
      ++r->pending;
      if (r->matched == r->keptCommands) {
        // Everything the kept picture holds: it stands for what was held.
        PutBack(d);
        r->holding = false;
        r->pending = 0;
      }
      return false;
    }
    FrameReuseDrawHeld(d);
    FirstDifference(d, index);
    return true;
  }
  if (was && !same) FirstDifference(d, index);
  return true;
}

void FrameReuseDrawHeld(PlatformDevice* d) {
  FrameReuse* r = &d->reuse;
  if (!r->holding) return;
  r->holding = false;
  const uint32_t n = r->pending;
  r->pending = 0;
  if (n == 0) return;
  RecordedState live, under;
  Capture(d, &live);
  std::memcpy(&under, &live, sizeof under);
  const uint8_t* at = r->records[r->current];
  for (uint32_t i = 0; i < n; ++i) {
    RecordHeader h;
    std::memcpy(&h, at, sizeof h);
    RecordedState state;
    std::memcpy(&state, at + sizeof h, sizeof state);
    if (std::memcmp(&state, &under, sizeof state) != 0) {
      // Strips waiting in the batch were gathered under the state before: as the setters do,
      // the batch is drawn before that state changes.
      DrawDeviceBatch(d);
      Restore(d, state);
      std::memcpy(&under, &state, sizeof under);
    }
    const uint8_t* payload = at + sizeof h + sizeof state;
    const FrameCommand c = {
        h.draw != 0,
        h.primitive,
        h.format,
        h.vertexCount,
        h.indexCount,
        payload,
        h.indexCount ? reinterpret_cast<const uint16_t*>(payload + h.vertexBytes) : nullptr,
        h.flags,
        h.colour,
        h.stencil,
        h.z};
    ExecuteCommand(d, c);
    at += h.bytes;
  }
  DrawDeviceBatch(d);
  Restore(d, live);
}
