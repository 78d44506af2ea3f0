// Small collision meshes for the physics tests, written with the format library's writer.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/collision_writer.h"
#include "physics/collision_mesh.h"

/// A written mesh held in memory, with a handle on each polygon record.
struct MeshFixture {
  CollisionMeshImage image;

  /// The block as the game would hand it over.
  Extent Block() { return Extent{image.bytes.data(), static_cast<int32_t>(image.bytes.size())}; }
  /// Polygon i's record inside the block.
  PolygonRef Polygon(size_t i) { return image.bytes.data() + image.polygonOffsets[i]; }
  /// Makes this mesh the current field.
  void Use() { ASSERT_TRUE(SetCollisionMesh(Block())); }
};

/// A horizontal rectangle x0..x1, z0..z1 at height y, facing up (or down).
inline CollisionPolygonData HorizontalQuad(float x0, float z0, float x1, float z1, float y,
                                           bool up = true) {
  std::vector<Vec3> v = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
  if (!up) v = {{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}};
  return CollisionPolygonFromVertices(v);
}

/// Writes polygons into grid with explicit cell lists (or, when cells is empty, every polygon
/// listed in every cell its bounds touch).
inline MeshFixture MakeMesh(const CollisionGrid& grid,
                            const std::vector<CollisionPolygonData>& polygons,
                            std::vector<std::vector<uint32_t>> cells = {}) {
  if (cells.empty()) cells = BucketCollisionPolygons(grid, polygons, 0.0f);
  MeshFixture f;
  std::string error;
  EXPECT_TRUE(WriteCollisionMesh(grid, polygons, cells, &f.image, &error)) << error;
  return f;
}

/// One cell, one polygon.
inline MeshFixture SinglePolygon(const CollisionPolygonData& p) {
  return MakeMesh(CollisionGrid{1, 1, -100.0f, -100.0f, 200.0f, 200.0f}, {p}, {{0}});
}
