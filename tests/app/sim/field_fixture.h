// The runner's fixture field, shared by its tests and its benchmark: the built game data with
// fld.bin's collision mesh replaced by a floor between two walls, so that a run's physics is
// simple to follow; with the file helpers that make it.
#pragma once
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format/archive_writer.h"
#include "format/collision_writer.h"
#include "resource/extent.h"

/// A whole file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Writes a file anew.
inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

/// Writes a file of bytes anew.
inline void WriteBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

/// Entry i of a container file, from its offset to the next entry's (or the end).
inline Bytes ContainerEntryBytes(const std::string& file, int32_t i) {
  Extent e = {reinterpret_cast<uint8_t*>(const_cast<char*>(file.data())),
              static_cast<int32_t>(file.size())};
  const int32_t count = ContainerCount(e);
  std::vector<int64_t> starts;
  for (int32_t k = 0; k < count; ++k) starts.push_back(LoadU32(e.data + 4 + 4 * k));
  const int64_t start = starts[static_cast<size_t>(i)];
  int64_t end = e.size;
  for (int64_t s : starts)
    if (s > start) end = std::min(end, s);
  return Bytes(e.data + start, e.data + end);
}

/// The fixture field: a 40 x 40 floor at y = -2 between two walls at x = -6 and x = 6 that
/// face the origin. Empty when the polygons do not face as described or cannot be written.
inline Bytes FixtureCollisionMesh() {
  std::vector<CollisionPolygonData> polygons = {
      CollisionPolygonFromVertices({{-20, -2, -20}, {-20, -2, 20}, {20, -2, 20}, {20, -2, -20}}),
      CollisionPolygonFromVertices({{6, -2, -20}, {6, -2, 20}, {6, 8, 20}, {6, 8, -20}}),
      CollisionPolygonFromVertices({{-6, -2, -20}, {-6, 8, -20}, {-6, 8, 20}, {-6, -2, 20}}),
  };
  // The floor faces up, the wall at x = 6 and the one at x = -6 face the origin.
  if (!(polygons[0].normal.y > 0.99f && polygons[1].normal.x < -0.99f &&
        polygons[2].normal.x > 0.99f))
    return {};
  const CollisionGrid grid = {4, 4, -20.0f, -20.0f, 10.0f, 10.0f};
  CollisionMeshImage image;
  std::string error;
  if (!WriteCollisionMesh(grid, polygons, BucketCollisionPolygons(grid, polygons, 0.5f), &image,
                          &error))
    return {};
  return image.bytes;
}

/// A data folder dir/data: the built data in from with the fixture as fld.bin's collision
/// mesh. False when it cannot be made.
inline bool MakeFixtureData(const std::string& dir, const std::string& from) {
  const std::string to = dir + "/data";
  std::error_code failed;
  if (!std::filesystem::create_directory(to, failed)) return false;
  for (const char* name : {"ball.bin", "common.bin", "ascii8.tximlz"}) {
    const std::string bytes = ReadFile(from + "/" + name);
    if (bytes.empty()) return false;
    WriteFile(to + "/" + name, bytes);
  }
  const std::string field = ReadFile(from + "/fld.bin");
  Extent e = {reinterpret_cast<uint8_t*>(const_cast<char*>(field.data())),
              static_cast<int32_t>(field.size())};
  const int32_t count = ContainerCount(e);
  if (count < 4) return false;
  std::vector<Bytes> entries;
  for (int32_t i = 0; i < count; ++i) entries.push_back(ContainerEntryBytes(field, i));
  entries[2] = FixtureCollisionMesh();
  if (entries[2].empty()) return false;
  WriteBytes(to + "/fld.bin", WriteContainer(entries));
  return true;
}
