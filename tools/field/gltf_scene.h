// Reading a glTF 2.0 file into the compiler's own scene: the triangles of every mesh primitive
// of the default scene in the game's coordinates, with the node's purpose, the materials and
// their decoded base-colour textures. Every accessor, view and buffer is checked against the
// bytes it names before it is read.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "field/geometry.h"

/// What a node's geometry is for.
struct NodeRole {
  bool draw = true;     ///< drawn
  bool collide = true;  ///< balls strike it
  bool shadow = false;  ///< casts a shadow (must be closed and consistently wound)
};

/// The role of a node from its name (suffixes `_draw`, `_collide`, `_shadow`, before a
/// trailing `.NNN` that a modelling program adds to copies) and its extras
/// (`kulo01_role`: "draw", "collide" or "both"; `kulo01_shadow`: true or false), the extras
/// taking precedence. False, with the fault in *error, for an unknown role value.
bool ParseNodeRole(const std::string& name, const std::string& extrasRole, int extrasShadow,
                   NodeRole* role, std::string* error);

/// One vertex of a primitive, in the game's coordinates.
struct SceneVertex {
  D3 position;
  D3 normal;  ///< unit; zero when the primitive has no normals
  double u = 0, v = 0;
  double colour[4] = {1, 1, 1, 1};  ///< COLOR_0 (linear), white without one
};

/// One triangle primitive of a node, wound as the game's front faces (clockwise on screen).
struct ScenePrimitive {
  std::string node;  ///< the node's name (or "#index" when it has none)
  int primitive = 0;
  int material = -1;  ///< index into the scene's materials; -1: the default material
  NodeRole role;
  bool hasNormals = false;
  bool hasTexCoords = false;
  std::vector<SceneVertex> vertices;
  std::vector<std::array<uint32_t, 3>> triangles;
};

/// A material: base colour factor and texture.
struct SceneMaterial {
  std::string name;
  double base[4] = {1, 1, 1, 1};
  int texture = -1;  ///< index into the scene's textures; -1: none
};

/// A decoded base-colour texture.
struct SceneTexture {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint32_t> argb;  ///< 0xAARRGGBB, top row first
};

/// The whole scene.
struct AuthoredScene {
  std::vector<ScenePrimitive> primitives;
  std::vector<SceneMaterial> materials;
  std::vector<SceneTexture> textures;
};

/// Reads the .glb or .gltf file. Throws FieldRefusal with one line on any fault of the file.
AuthoredScene ReadGltfScene(const std::string& path);

/// Reads a scene from the bytes of a .glb (or of a .gltf without external files). Throws
/// FieldRefusal. For the fuzz target and tests.
AuthoredScene ReadGltfSceneFromMemory(const uint8_t* data, size_t size);
