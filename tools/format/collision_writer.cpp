// Writing the collision-mesh block: header (32 bytes), cell table (8 bytes a cell), the lists
// (4 bytes an entry), then the polygon records (16 + 16 bytes a vertex).
#include "format/collision_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Turns polygons and a grid over x-z into one relocatable block of bytes.
// CollisionPolygonFromVertices derives each plane, BucketCollisionPolygons lists polygon indices
// per cell, and WriteCollisionMesh checks both before laying them out. The lists and the polygon
// vector must belong together, because an index is resolved by position in that vector. The Put
// helpers do no bounds checks, so they rely on the size computed before the buffer is allocated.
void PutU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutU16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void PutF32(std::vector<uint8_t>& b, size_t at, float f) {
  uint32_t v;
  std::memcpy(&v, &f, 4);
  PutU32(b, at, v);
}
void PutVec3(std::vector<uint8_t>& b, size_t at, const Vec3& v) {
  PutF32(b, at, v.x);
  PutF32(b, at + 4, v.y);
  PutF32(b, at + 8, v.z);
}

}  // namespace

CollisionPolygonData CollisionPolygonFromVertices(const std::vector<Vec3>& vertices) {
  double nx = 0, ny = 0, nz = 0, cx = 0, cy = 0, cz = 0;
  const size_t n = vertices.size();
  for (size_t i = 0; i < n; ++i) {
    const Vec3& a = vertices[i];
    const Vec3& b = vertices[(i + 1) % n];
    // Widening to double before subtracting keeps small differences between large coordinates from
    // being rounded to float first.
    nx += (static_cast<double>(a.y) - b.y) * (static_cast<double>(a.z) + b.z);
    ny += (static_cast<double>(a.z) - b.z) * (static_cast<double>(a.x) + b.x);
    nz += (static_cast<double>(a.x) - b.x) * (static_cast<double>(a.y) + b.y);
    cx += a.x;
    cy += a.y;
    cz += a.z;
  }
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  CollisionPolygonData p;
  // A loop without area keeps a zero normal instead of dividing by zero, and its plane constant is
  // then zero too.
  if (len > 0) {
    nx /= len;
    ny /= len;
    nz /= len;
  }
  p.normal = Vec3{static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nz)};
  if (n > 0) {
    cx /= static_cast<double>(n);
    cy /= static_cast<double>(n);
    cz /= static_cast<double>(n);
  }
  // Uses the normal already rounded to float, so the constant fits the normal that is stored. For
  // the outline (6, -2, -20), (6, 8, -20), (6, 8, 20) the normal is +x and the centroid has x = 6,
  // which gives -6.
  p.dist = static_cast<float>(-(p.normal.x * cx + p.normal.y * cy + p.normal.z * cz));
  p.vertices = vertices;
  return p;
}

std::vector<std::vector<uint32_t>> BucketCollisionPolygons(
    const CollisionGrid& grid, const std::vector<CollisionPolygonData>& polygons, float margin) {
  std::vector<std::vector<uint32_t>> cells(static_cast<size_t>(grid.columns) * grid.rows);
  for (uint32_t index = 0; index < polygons.size(); ++index) {
    const CollisionPolygonData& p = polygons[index];
    if (p.vertices.empty()) continue;
    double minX = p.vertices[0].x, maxX = minX, minZ = p.vertices[0].z, maxZ = minZ;
    for (const Vec3& v : p.vertices) {
      minX = std::min(minX, static_cast<double>(v.x));
      maxX = std::max(maxX, static_cast<double>(v.x));
      minZ = std::min(minZ, static_cast<double>(v.z));
      maxZ = std::max(maxZ, static_cast<double>(v.z));
    }
    // First cell of a half-open range. The clamp is done in double, before the conversion to an
    // unsigned integer, and a start beyond the grid becomes count, which leaves the range empty.
    auto first = [](double lo, double origin, double size, uint32_t count) {
      const double c = std::floor((lo - origin) / size);
      return c < 0 ? 0 : (c >= count ? count : static_cast<uint32_t>(c));
    };
    // One past the last cell. With origin 0 and cell size 2, bounds 1 to 4 give first 0 and last
    // 3, so the cell that begins exactly at 4 is included. An end below the grid becomes 0 and the
    // range is empty.
    auto last = [](double hi, double origin, double size, uint32_t count) {
      const double c = std::floor((hi - origin) / size) + 1;
      return c < 0 ? 0 : (c >= count ? count : static_cast<uint32_t>(c));
    };
    const uint32_t x0 = first(minX - margin, grid.originX, grid.cellSizeX, grid.columns);
    const uint32_t x1 = last(maxX + margin, grid.originX, grid.cellSizeX, grid.columns);
    const uint32_t z0 = first(minZ - margin, grid.originZ, grid.cellSizeZ, grid.rows);
    const uint32_t z1 = last(maxZ + margin, grid.originZ, grid.cellSizeZ, grid.rows);
    for (uint32_t z = z0; z < z1; ++z) {
      for (uint32_t x = x0; x < x1; ++x)
        cells[static_cast<size_t>(z) * grid.columns + x].push_back(index);
    }
  }
  return cells;
}

bool WriteCollisionMesh(const CollisionGrid& grid,
                        const std::vector<CollisionPolygonData>& polygons,
                        const std::vector<std::vector<uint32_t>>& cells, CollisionMeshImage* out,
                        std::string* error) {
  // The product is formed in 64 bits, so a huge grid cannot wrap round to a small count and pass
  // the limit.
  const uint64_t cellCount = static_cast<uint64_t>(grid.columns) * grid.rows;
  if (cellCount == 0 || cellCount > (1u << 24)) {
    *error = "collision grid of " + std::to_string(grid.columns) + " x " +
             std::to_string(grid.rows) + " cells is not usable";
    return false;
  }
  if (cells.size() != cellCount) {
    *error = "collision grid has " + std::to_string(cellCount) + " cells but " +
             std::to_string(cells.size()) + " lists were given";
    return false;
  }
  // Adds up the exact size while checking the input. The layout further down must use the same
  // terms: 8 bytes a cell, 4 a list entry, and 16 plus 16 a vertex for a polygon.
  uint64_t size = 32 + 8 * cellCount;
  for (size_t c = 0; c < cells.size(); ++c) {
    // The cell record stores this count in 16 bits, so a longer list would be cut short.
    if (cells[c].size() > 0xFFFF) {
      *error = "collision cell " + std::to_string(c) + " lists more than 65535 polygons";
      return false;
    }
    for (uint32_t index : cells[c]) {
      if (index >= polygons.size()) {
        *error = "collision cell " + std::to_string(c) + " lists polygon " + std::to_string(index) +
                 " of " + std::to_string(polygons.size());
        return false;
      }
    }
    size += 4 * cells[c].size();
  }
  for (size_t i = 0; i < polygons.size(); ++i) {
    const size_t n = polygons[i].vertices.size();
    if (n < 3 || n > 0xFFFF) {
      *error = "collision polygon " + std::to_string(i) + " has " + std::to_string(n) + " vertices";
      return false;
    }
    size += 16 + 16 * n;
  }
  // Below this limit the 32-bit offsets computed later cannot overflow.
  if (size > 0x7FFFFFFF) {
    *error = "collision mesh would exceed 2 GiB";
    return false;
  }

  CollisionMeshImage image;
  // Zero filling settles the bytes that are not written below, such as header bytes 4 to 7 and the
  // last two bytes of each cell record.
  image.bytes.assign(size, 0);
  std::vector<uint8_t>& b = image.bytes;
  image.cellTableOffset = 32;
  PutU32(b, 0, image.cellTableOffset);
  PutU32(b, 8, grid.columns);
  PutU32(b, 12, grid.rows);
  PutF32(b, 16, grid.originX);
  PutF32(b, 20, grid.originZ);
  PutF32(b, 24, grid.cellSizeX);
  PutF32(b, 28, grid.cellSizeZ);

  // Fixes all offsets before writing any list, because lists hold the offsets of polygon records
  // that lie after them. Two cells with 1 and 2 entries put the lists at 48 and 52 and the first
  // polygon at 60.
  uint32_t at = static_cast<uint32_t>(32 + 8 * cellCount);
  for (size_t c = 0; c < cells.size(); ++c) {
    image.listOffsets.push_back(at);
    at += static_cast<uint32_t>(4 * cells[c].size());
  }
  for (const CollisionPolygonData& p : polygons) {
    image.polygonOffsets.push_back(at);
    at += static_cast<uint32_t>(16 + 16 * p.vertices.size());
  }
  for (size_t c = 0; c < cells.size(); ++c) {
    const size_t cell = 32 + 8 * c;
    PutU32(b, cell, image.listOffsets[c]);
    PutU16(b, cell + 4, static_cast<uint16_t>(cells[c].size()));
    for (size_t k = 0; k < cells[c].size(); ++k) {
      // Stores the record's byte offset rather than the polygon index; the index was range-checked
      // above.
      PutU32(b, image.listOffsets[c] + 4 * k, image.polygonOffsets[cells[c][k]]);
    }
  }
  for (size_t i = 0; i < polygons.size(); ++i) {
    const CollisionPolygonData& p = polygons[i];
    const size_t rec = image.polygonOffsets[i];
    PutVec3(b, rec, p.normal);
    PutF32(b, rec + 12, p.dist);
    // The count shares the first vertex's 16-byte slot: the coordinates fill record bytes 16 to
    // 27, leaving 30 and 31 free for it. A triangle's record takes 64 bytes.
    PutU16(b, rec + 30, static_cast<uint16_t>(p.vertices.size()));
    for (size_t v = 0; v < p.vertices.size(); ++v) PutVec3(b, rec + 16 + 16 * v, p.vertices[v]);
  }
  *out = std::move(image);
  return true;
}
