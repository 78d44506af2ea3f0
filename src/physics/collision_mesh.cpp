// The collision-mesh reader, which refuses a block that any read would leave, and the field
// query over the grid cells under a swept sphere.
#include "physics/collision_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/failure.h"

namespace {

/// The current field, as checked by SetCollisionMesh.
struct CollisionMesh {
  uint8_t* data;               ///< the block; none: no field
  const uint8_t* cells;        ///< the cell table inside it
  int32_t columns, rows;       ///< grid size, both > 0
  float originX, originZ;      ///< the grid's low corner
  float cellSizeX, cellSizeZ;  ///< cell sizes, positive and finite
};

CollisionMesh Mesh = {};

bool Refuse(DataFault* why, const char* what, uint32_t offset) {
  SetDataFault(why, "%s at offset %u runs past the end of the block", what, offset);
  return false;
}

/// True when a polygon's plane and vertices are finite numbers and its normal has unit length
/// (as the tests take it).
bool PolygonNumbersSound(const uint8_t* p, uint16_t vertices) {
  double length = 0;
  for (int32_t i = 0; i < 4; ++i) {
    const float f = LoadF32(p + 4 * i);
    if (!std::isfinite(f)) return false;
    if (i < 3) length += static_cast<double>(f) * f;
  }
  for (int32_t v = 0; v < vertices; ++v)
    for (int32_t k = 0; k < 3; ++k)
      if (!std::isfinite(LoadF32(p + PolygonVertexAt(v) + 4 * k))) return false;
  return length > 0.98 && length < 1.02;
}

/// A floored cell coordinate clamped into 0..count (NaN gives 0).
int32_t ClampCell(double v, int32_t count) {
  if (!(v >= 0.0)) return 0;
  if (v >= static_cast<double>(count)) return count;
  return static_cast<int32_t>(v);
}

bool CheckCollisionMesh(Extent block, CollisionMesh* out, DataFault* why) {
  if (!ExtentValid(block)) {
    SetDataFault(why, "there is no block");
    return false;
  }
  if (!ExtentHas(block, 0, MeshHeaderSize)) {
    SetDataFault(why, "the block of %d bytes is shorter than its %d-byte header", block.size,
                 MeshHeaderSize);
    return false;
  }
  const uint8_t* b = block.data;
  const uint32_t tableAt = LoadU32(b + MeshCellTableOffsetAt);
  const uint32_t columns = LoadU32(b + MeshColumnsAt);
  const uint32_t rows = LoadU32(b + MeshRowsAt);
  const float originX = LoadF32(b + MeshOriginXAt), originZ = LoadF32(b + MeshOriginZAt);
  const float sizeX = LoadF32(b + MeshCellSizeXAt), sizeZ = LoadF32(b + MeshCellSizeZAt);
  if (columns == 0 || rows == 0 || columns > INT32_MAX || rows > INT32_MAX) {
    SetDataFault(why, "a grid of %u x %u cells is not usable", columns, rows);
    return false;
  }
  if (!(sizeX > 0.0f) || !(sizeZ > 0.0f) || !std::isfinite(sizeX) || !std::isfinite(sizeZ)) {
    SetDataFault(why, "cell size %g x %g is not positive and finite", sizeX, sizeZ);
    return false;
  }
  if (!std::isfinite(originX) || !std::isfinite(originZ)) {
    SetDataFault(why, "grid origin (%g, %g) is not finite", originX, originZ);
    return false;
  }
  const uint64_t cellCount = static_cast<uint64_t>(columns) * rows;
  if (cellCount > static_cast<uint64_t>(block.size) / MeshCellSize ||
      !ExtentHas(block, tableAt, static_cast<int64_t>(cellCount) * MeshCellSize)) {
    return Refuse(why, "cell table", tableAt);
  }
  if (tableAt < static_cast<uint32_t>(MeshHeaderSize)) {
    SetDataFault(why, "the cell table at offset %u overlaps the header", tableAt);
    return false;
  }
  // Lists and polygons lie outside the header and the cell table.
  const int64_t tableEnd = tableAt + static_cast<int64_t>(cellCount) * MeshCellSize;
  auto overlapsTable = [&](int64_t at, int64_t length) {
    return at < MeshHeaderSize || (at < tableEnd && at + length > tableAt);
  };
  for (uint64_t c = 0; c < cellCount; ++c) {
    const uint8_t* cell = b + tableAt + c * MeshCellSize;
    const uint32_t listAt = LoadU32(cell);
    const uint16_t count = LoadU16(cell + 4);
    if (count == 0) continue;  // an empty list is never read
    if (!ExtentHas(block, listAt, 4 * static_cast<int64_t>(count))) {
      return Refuse(why, "polygon list", listAt);
    }
    if (overlapsTable(listAt, 4 * static_cast<int64_t>(count))) {
      SetDataFault(why, "polygon list at offset %u overlaps the header or the cell table", listAt);
      return false;
    }
    for (uint16_t k = 0; k < count; ++k) {
      const uint32_t polygonAt = LoadU32(b + listAt + 4 * static_cast<int64_t>(k));
      if (!ExtentHas(block, polygonAt, PolygonRecordSize(1)))
        return Refuse(why, "polygon", polygonAt);
      const uint16_t vertices = LoadU16(b + polygonAt + PolygonVertexCountAt);
      if (vertices < PolygonMinVertices) {
        SetDataFault(why, "polygon at offset %u has %u vertices (at least %d needed)", polygonAt,
                     static_cast<unsigned>(vertices), PolygonMinVertices);
        return false;
      }
      // Every byte that is read must be inside; the 4 unread bytes behind the last vertex
      // may lie past the end of the block.
      if (!ExtentHas(block, polygonAt, PolygonRecordSize(vertices) - 4)) {
        return Refuse(why, "polygon", polygonAt);
      }
      if (overlapsTable(polygonAt, PolygonRecordSize(vertices) - 4)) {
        SetDataFault(why, "polygon at offset %u overlaps the header or the cell table", polygonAt);
        return false;
      }
      if (!PolygonNumbersSound(b + polygonAt, vertices)) {
        SetDataFault(why,
                     "polygon at offset %u has a normal that is not of unit length or a number "
                     "that is not finite",
                     polygonAt);
        return false;
      }
    }
  }
  *out = CollisionMesh{block.data,
                       b + tableAt,
                       static_cast<int32_t>(columns),
                       static_cast<int32_t>(rows),
                       originX,
                       originZ,
                       sizeX,
                       sizeZ};
  return true;
}

}  // namespace

bool CheckCollisionMesh(Extent block, DataFault* why) {
  CollisionMesh checked;
  return CheckCollisionMesh(block, &checked, why);
}

bool SetCollisionMesh(Extent block) {
  Mesh = CollisionMesh{};
  DataFault why = {};
  CollisionMesh checked;
  if (!CheckCollisionMesh(block, &checked, &why)) {
    NoteFailure("collision mesh: %s", why.text);
    return false;
  }
  Mesh = checked;
  return true;
}

void ClearCollisionMesh() { Mesh = CollisionMesh{}; }

namespace {

/// The polygons the current query has tested, so that a polygon listed in several cells is
/// tested once. The set is kept here rather than as mark bits in the block: a mark written into
/// the block could land on bytes that another record reads (a vertex count, a list entry) and
/// change what was checked. Should more polygons lie under one path than the set holds, the
/// rest may be tested again, which changes nothing: the test is a pure function of the
/// polygon, and a repeated contact is never strictly earlier than the first.
struct TestedPolygons {
  static constexpr uint32_t Slots = 4096;  ///< a power of two
  uint32_t offsets[Slots];                 ///< the polygon's offset in the block
  uint32_t stamps[Slots];                  ///< the query that filled the slot
  uint32_t stamp;                          ///< the current query
  uint32_t used;                           ///< slots filled by the current query
};

TestedPolygons Tested = {};

void BeginQuery() {
  if (++Tested.stamp == 0) {
    for (uint32_t& s : Tested.stamps) s = 0;
    Tested.stamp = 1;
  }
  Tested.used = 0;
}

/// True the first time the current query meets the polygon (which is then remembered).
bool FirstMeeting(PolygonRef polygon) {
  if (Tested.used >= TestedPolygons::Slots / 4 * 3) return true;
  const auto offset = static_cast<uint32_t>(polygon - Mesh.data);
  uint32_t h = (offset * 2654435761u >> 16) & (TestedPolygons::Slots - 1);
  for (;;) {
    if (Tested.stamps[h] != Tested.stamp) {
      Tested.stamps[h] = Tested.stamp;
      Tested.offsets[h] = offset;
      ++Tested.used;
      return true;
    }
    if (Tested.offsets[h] == offset) return false;
    h = (h + 1) & (TestedPolygons::Slots - 1);
  }
}

/// Calls visit for every polygon listed in the cells x0 <= x < x1, z0 <= z < z1: rows in
/// ascending z outside, columns in ascending x inside, each cell's list in order.
template <typename Visit>
void ForEachListedPolygon(int32_t x0, int32_t x1, int32_t z0, int32_t z1, Visit visit) {
  for (int32_t z = z0; z < z1; ++z) {
    for (int32_t x = x0; x < x1; ++x) {
      const uint8_t* cell =
          Mesh.cells + MeshCellSize * (static_cast<int64_t>(z) * Mesh.columns + x);
      const uint16_t count = LoadU16(cell + 4);
      if (count == 0) continue;
      const uint8_t* list = Mesh.data + LoadU32(cell);
      for (uint16_t k = 0; k < count; ++k) visit(Mesh.data + LoadU32(list + 4 * k));
    }
  }
}

}  // namespace

bool HitChkSphereMesh(const Vec3& start, const Vec3& end, float radius, Contact* out,
                      PolygonRef excluded, const CullPlane& cull) {
  if (!Mesh.data) return false;
  const double r = radius;
  const int32_t x0 = ClampCell(
      std::floor((std::min(start.x, end.x) - r - Mesh.originX) / Mesh.cellSizeX), Mesh.columns);
  const int32_t x1 =
      ClampCell(std::floor((std::max(start.x, end.x) + r - Mesh.originX) / Mesh.cellSizeX) + 1.0,
                Mesh.columns);
  const int32_t z0 = ClampCell(
      std::floor((std::min(start.z, end.z) - r - Mesh.originZ) / Mesh.cellSizeZ), Mesh.rows);
  const int32_t z1 = ClampCell(
      std::floor((std::max(start.z, end.z) + r - Mesh.originZ) / Mesh.cellSizeZ) + 1.0, Mesh.rows);

  BeginQuery();
  const float segment[6] = {start.x, start.y, start.z, end.x, end.y, end.z};
  Contact best = {};
  float bestTime = 2.0f;
  bool found = false;
  ForEachListedPolygon(x0, x1, z0, z1, [&](PolygonRef polygon) {
    if (polygon == excluded || !FirstMeeting(polygon)) return;
    Contact c = {};
    if (ZubHitChkSphere1Poly(polygon, segment, radius, &c, cull) && c.time < bestTime) {
      best = c;
      best.polygon = polygon;
      bestTime = c.time;
      found = true;
    }
  });
  if (!found) return false;
  *out = best;
  return true;
}
