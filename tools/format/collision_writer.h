// Writer of the collision-mesh block: a grid header, the cell table, the cells' polygon lists
// and the polygon records, all little-endian with offsets from the block's start.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "math/types.h"

/// One convex planar polygon: its plane (n . p + dist is the signed distance of p) and its
/// vertices in order around the boundary.
struct CollisionPolygonData {
  Vec3 normal;                 ///< unit plane normal
  float dist;                  ///< plane constant
  std::vector<Vec3> vertices;  ///< at least 3
};

/// The uniform grid over x-z; cell (x, z) covers x from originX + x cellSizeX, z likewise.
struct CollisionGrid {
  uint32_t columns, rows;      ///< cells along x and along z
  float originX, originZ;      ///< the grid's low corner
  float cellSizeX, cellSizeZ;  ///< cell sizes
};

/// A written block and where its parts lie.
struct CollisionMeshImage {
  std::vector<uint8_t> bytes;            ///< the block
  std::vector<uint32_t> polygonOffsets;  ///< offset of each polygon record, by polygon index
  std::vector<uint32_t> listOffsets;     ///< offset of each cell's list, row by row
  uint32_t cellTableOffset = 0;          ///< offset of the cell table
};

/// The polygon through vertices with the normal of their winding and the plane through their
/// centroid. The normal is Newell's, along (v1 - v0) x (v2 - v1) for a convex outline: seen from
/// the side it points to, the outline runs clockwise in this left-handed world (x right, y up,
/// z away from the viewer), the front-face rule of the drawn meshes. So (0, 0, 0), (0, 0, 1),
/// (1, 0, 1) faces +y, and (6, -2, -20), (6, 8, -20), (6, 8, 20) faces +x.
CollisionPolygonData CollisionPolygonFromVertices(const std::vector<Vec3>& vertices);

/// For every cell, row by row, the indices of the polygons whose x-z bounds grown by margin
/// overlap the cell (touching counts), in polygon order.
std::vector<std::vector<uint32_t>> BucketCollisionPolygons(
    const CollisionGrid& grid, const std::vector<CollisionPolygonData>& polygons, float margin);

/// Writes the block with the given cell lists (cells[z * columns + x], polygon indices; a
/// polygon may be listed in several cells and in any order). False, with error set, when the
/// grid is empty, a cell count or list is out of range, or a polygon has fewer than 3 or more
/// than 65535 vertices.
bool WriteCollisionMesh(const CollisionGrid& grid,
                        const std::vector<CollisionPolygonData>& polygons,
                        const std::vector<std::vector<uint32_t>>& cells, CollisionMeshImage* out,
                        std::string* error);
