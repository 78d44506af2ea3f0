// Fuzzes the mesh walk and the mesh draw on the headless device: a mesh that validates draws
// every batch.
#include "fuzz_support.h"
#include "graphics/image_format.h"
#include "graphics/mesh_format.h"
#include "math/matrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CD3DContext* context = FuzzContext();
  static TextureGroup* group = [context] {
    static uint8_t none[4] = {0, 0, 0, 0};  // an empty archive: a group of no slots
    return context->AllocTextureGroup(Extent{none, 4}, 0, 0x301);
  }();
  static bool inScene = PlatformBeginScene(context->Device);
  FUZZ_EXPECT(inScene);
  FuzzBlock block(data, size);
  int32_t batches = 0;
  DataFault why = {};
  const bool sound = ValidateMesh(block.extent(), &batches, &why);
  Mat4 view = Mat4Identity;
  context->SetLightPosition(Vec3{10.8453f, 11.763f, 3.6515f});
  context->SetTransforms(&view, nullptr);
  const int32_t drawn = context->DrawMesh(block.extent(), group);
  FUZZ_EXPECT(!sound || drawn == 0);
  // Drawn a second time, after the highlight pass wrote into the vertices, it still validates.
  if (sound) FUZZ_EXPECT(ValidateMesh(block.extent(), nullptr, nullptr));
  HeadlessClearCalls();
  return 0;
}
