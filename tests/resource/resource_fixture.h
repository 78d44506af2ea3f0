// A scratch folder made the current directory for each test, with helpers that write files
// and containers into it; the headless backend and the failure note are reset first.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/headless/headless.h"
#include "scratch_dir.h"

using Bytes = std::vector<uint8_t>;

/// Appends v as 4 little-endian bytes.
inline void PutU32(Bytes* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

/// A container: the count, the offsets, then the entries in order.
inline Bytes Container(const std::vector<Bytes>& entries) {
  Bytes out;
  PutU32(&out, static_cast<uint32_t>(entries.size()));
  uint32_t offset = 4 + 4 * static_cast<uint32_t>(entries.size());
  for (const Bytes& e : entries) {
    PutU32(&out, offset);
    offset += static_cast<uint32_t>(e.size());
  }
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessReset();
    ClearFailure();
    previous_ = std::filesystem::current_path();
    dir_ = MakeScratchDir("kulo01-resource-");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::create_directory(dir_ / "data");
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  /// Writes bytes to path (relative to the scratch folder).
  static void Write(const char* path, const Bytes& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    ASSERT_NE(f, nullptr) << path;
    if (!bytes.empty()) {
      ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
  }

 private:
  std::filesystem::path previous_;
  std::filesystem::path dir_;
};
