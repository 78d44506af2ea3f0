// The generated data as the game loads it: the build's data folder copied into a scratch
// folder that is made the current directory, the three archives loaded with LoadArchives and
// the font read with ReadWholeFile, plus small readers of meshes for the checks.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "graphics/mesh_format.h"
#include "math/types.h"
#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "resource/archives.h"
#include "resource/file_loader.h"
#include "scratch_dir.h"

/// Loads the data once per test and unloads it afterwards.
class DataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ClearFailure();
    previous_ = std::filesystem::current_path();
    dir_ = MakeScratchDir("kulo01-data-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::copy(KULO01_TEST_DATA_DIR, dir_ / "data");
    std::filesystem::current_path(dir_);
    ASSERT_TRUE(LoadArchives()) << LastFailure();
    ASSERT_NE(ReadWholeFile("data/ascii8.tximlz", 16, &font_), nullptr) << LastFailure();
  }
  void TearDown() override {
    FreeLoadedFile(&font_);
    UnloadArchives();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  /// Entry i of a container, ending where the next entry starts (or at the container's end):
  /// the bytes the entry may use without running into another.
  static Extent Bounded(Extent container, int32_t i) {
    Extent e = ContainerEntry(container, i);
    if (!ExtentValid(e)) return e;
    const int64_t start = e.data - container.data;
    int64_t end = container.size;
    for (int32_t k = 0; k < ContainerCount(container); ++k) {
      const int64_t o = LoadU32(container.data + 4 + 4 * k);
      if (o > start && o < end) end = o;
    }
    return Extent{e.data, static_cast<int32_t>(end - start)};
  }

  /// A resource, which must exist, bounded by the next entry of its archive.
  static Extent Resource(int32_t id) {
    Extent archive{};
    const int32_t entry = FindResourceEntry(id, &archive);
    EXPECT_GE(entry, 0) << "resource " << id;
    Extent e = Bounded(archive, entry);
    EXPECT_TRUE(ExtentValid(e)) << "resource " << id;
    return e;
  }
  Extent Font() const { return LoadedExtent(font_); }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
  LoadedFile font_ = {};
};

/// The batches of a mesh, read as the drawing reads them; fails the test when a batch does not
/// lie inside the mesh.
inline std::vector<MeshBatch> MeshBatches(Extent mesh) {
  std::vector<MeshBatch> out;
  int32_t count = 0;
  int64_t at = 0;
  EXPECT_TRUE(ValidateMesh(mesh, nullptr));
  if (!ReadMeshHeader(mesh, &count, &at)) {
    ADD_FAILURE() << "mesh header outside the mesh";
    return out;
  }
  for (int32_t i = 0; i < count; ++i) {
    MeshBatch b;
    if (!ReadMeshBatch(mesh, at, &b)) {
      ADD_FAILURE() << "batch " << i << " outside the mesh";
      return out;
    }
    out.push_back(b);
    if (!NextMeshBatch(b, &at)) break;
  }
  return out;
}

/// The positions of a batch's strip, in order.
inline std::vector<Vec3> BatchPositions(Extent mesh, const MeshBatch& b) {
  std::vector<Vec3> out;
  for (int32_t i = 0; i < b.vertexCount; ++i) {
    const uint8_t* p = mesh.data + b.vertices + static_cast<int64_t>(i) * b.vertexStride;
    out.push_back(Vec3{LoadF32(p), LoadF32(p + 4), LoadF32(p + 8)});
  }
  return out;
}

/// One triangle of a strip, corners in the order that gives its facing.
struct Triangle {
  Vec3 a, b, c;
};

/// The triangles of a strip with three distinct corners, odd ones turned back so that every
/// triangle has the strip's facing.
inline std::vector<Triangle> StripTriangles(const std::vector<Vec3>& s) {
  auto same = [](const Vec3& p, const Vec3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
  std::vector<Triangle> out;
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    Triangle t =
        i % 2 == 0 ? Triangle{s[i], s[i + 1], s[i + 2]} : Triangle{s[i + 1], s[i], s[i + 2]};
    if (same(t.a, t.b) || same(t.b, t.c) || same(t.a, t.c)) continue;
    out.push_back(t);
  }
  return out;
}
