// Fuzzes image chains, texture archives and their upload on the headless device: the first
// byte chooses the creation flags, the rest is the source. What validates is created.
#include "fuzz_support.h"
#include "graphics/image_format.h"
#include "resource/decompress.h"

namespace {
constexpr uint32_t Flags[8] = {0x301, 0x101, 0x001, 0x201, 0x000, 0x300, 0x100, 0x200};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  CD3DContext* context = FuzzContext();
  const uint32_t flags = Flags[data[0] & 7];
  FuzzBlock block(data + 1, size - 1);
  // Compressed entries that claim more than 64 KiB only slow the run down (the decoder's own
  // target covers them).
  if (flags & TextureCompressed) {
    const int32_t n = (flags & TextureArchive) ? ContainerCount(block.extent()) : 1;
    for (int32_t i = 0; i < n; ++i) {
      Extent entry = (flags & TextureArchive) ? ContainerEntry(block.extent(), i) : block.extent();
      if (CompressedBlockSize(entry) > (1 << 16)) return 0;
    }
  }
  int32_t images = 0;
  DataFault why = {};
  const bool sound = ValidateTextureSource(block.extent(), flags, &images, &why);
  TextureGroup* group = context->CreateTexture(block.extent(), flags);
  FUZZ_EXPECT(!sound || (group && group->Count == images));
  if (group) {
    context->ReleaseTextureSurfaces(group);
    context->UploadTexture(group);  // as after a mode switch
    context->ReleaseTextures(group);
  }
  FUZZ_EXPECT(context->SlotsUsed == 0);
  HeadlessClearCalls();
  return 0;
}
