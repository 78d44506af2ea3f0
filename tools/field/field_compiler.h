// The field compiler: a glTF 2.0 scene authored in a modelling program turned into a field
// archive (the drawn mesh, the field texture, the collision mesh and the shadow volume), with
// every fault the game could not play refused with one line, and the harmless ones mended.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "field/field_parts.h"

/// A scene the compiler refuses: what() is one line naming the node, the primitive and the
/// fault ("node Wall primitive 0: shadow caster is not closed: an edge is used by 3 faces").
class FieldRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a compilation mended, one line each ("welded 120 duplicate vertices").
struct FieldMends {
  std::vector<std::string> lines;
};

/// Compiles the glTF file (.glb or .gltf) at path into the field's four parts. Throws
/// FieldRefusal for a scene the game could not play or a file that cannot be read.
FieldParts CompileField(const std::string& path, FieldMends* mends);

struct AuthoredScene;
/// Compiles a scene already read (ReadGltfScene or ReadGltfSceneFromMemory). Throws
/// FieldRefusal.
FieldParts CompileFieldScene(const AuthoredScene& scene, FieldMends* mends);

/// The archive of the four parts, in the order the game reads them (mesh, texture, collision,
/// shadow).
Bytes FieldArchive(const FieldParts& parts);
