// Fuzzes the field compiler: the glTF reader on a .glb or .gltf's bytes, then the compilation
// of what it accepted. Every failure is a refusal of one line; nothing else may escape.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "field/field_compiler.h"
#include "field/gltf_scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const AuthoredScene scene = ReadGltfSceneFromMemory(data, size);
    FieldMends mends;
    const FieldParts parts = CompileFieldScene(scene, &mends);
    if (parts.mesh.empty() || parts.collision.empty()) std::abort();
  } catch (const FieldRefusal& refusal) {
    if (std::strchr(refusal.what(), '\n')) std::abort();
  }
  return 0;
}
