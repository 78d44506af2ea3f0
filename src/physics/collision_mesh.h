// The field's collision mesh: convex polygons bucketed in a uniform x-z grid, and the field
// query that sweeps a sphere through the cells under its path.
#pragma once
#include <cstdint>

#include "math/types.h"
#include "physics/contact.h"
#include "resource/data_fault.h"
#include "resource/extent.h"

/// Layout of the block: header fields (byte offsets).
inline constexpr int32_t MeshCellTableOffsetAt = 0;  ///< u32 offset of the cell table
inline constexpr int32_t MeshColumnsAt = 8;          ///< u32 cells along x
inline constexpr int32_t MeshRowsAt = 12;            ///< u32 cells along z
inline constexpr int32_t MeshOriginXAt = 16;         ///< f32 x of the grid's low corner
inline constexpr int32_t MeshOriginZAt = 20;         ///< f32 z of the grid's low corner
inline constexpr int32_t MeshCellSizeXAt = 24;       ///< f32 cell width along x
inline constexpr int32_t MeshCellSizeZAt = 28;       ///< f32 cell depth along z
inline constexpr int32_t MeshHeaderSize = 32;        ///< bytes of the header
/// A cell: u32 offset of its polygon list, u16 entry count, 2 bytes unused.
inline constexpr int32_t MeshCellSize = 8;

/// Layout of a polygon record (byte offsets from its start).
inline constexpr int32_t PolygonNormalAt = 0;        ///< 3 x f32 unit plane normal
inline constexpr int32_t PolygonDistAt = 12;         ///< f32: n . p + dist is p's distance
inline constexpr int32_t PolygonFlagsAt = 28;        ///< u16; not read (queries keep their own set)
inline constexpr int32_t PolygonVertexCountAt = 30;  ///< u16 number of vertices
/// Vertex i (x, y, z as f32) starts here; vertex 0 lies inside the first 32 bytes.
inline constexpr int32_t PolygonVertexAt(int32_t i) { return 16 + 16 * i; }
/// Bytes of a record with count vertices.
inline constexpr int64_t PolygonRecordSize(int64_t count) { return 16 + 16 * count; }
/// Fewest vertices of a polygon.
inline constexpr int32_t PolygonMinVertices = 3;

/// Checks a collision-mesh block against its extent: false (with the fault in why) when any
/// part of it lies outside the block or is malformed.
bool CheckCollisionMesh(Extent block, DataFault* why);

/// Checks a collision-mesh block against its extent and makes it the current field. False
/// (with a failure note) when any part of it lies outside the block or is malformed; then no
/// field is current. The block stays in use (it is only read) while current.
bool SetCollisionMesh(Extent block);

/// Forgets the current field: queries find nothing.
void ClearCollisionMesh();

/// The earliest contact of a sphere of radius moving from start to end with the polygons of the
/// cells under its path, skipping excluded and culling with the plane cull. Out is written only
/// when true (otherCentre and resolveTime carry no meaning).
bool HitChkSphereMesh(const Vec3& start, const Vec3& end, float radius, Contact* out,
                      PolygonRef excluded, const CullPlane& cull);

/// The first contact of a sphere of radius moving along segment (start x, y, z, then end x,
/// y, z) with one polygon: face first, then edges and vertices. Writes centre, point, normal
/// and time of out when true. The polygon must be a whole record (as SetCollisionMesh checks).
/// An edge skipped because the motion has no direction writes one diagnostic line.
bool ZubHitChkSphere1Poly(PolygonRef polygon, const float* segment, float radius, Contact* out,
                          const CullPlane& cull);
