// The builder as a program: the same bytes on every run, clear failures, and an encoder that
// compresses the real images clearly better than literal-only coding.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "format/lz_encoder.h"
#include "graphics/image_format.h"
#include "resource/decompress.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const DataFiles[] = {"ball.bin", "fld.bin", "common.bin", "ascii8.tximlz"};

Bytes ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Runs the builder with arguments; its exit status.
int RunBuilder(const std::string& arguments) {
#ifdef _WIN32
  // cmd.exe drops the outer quotes of its command line: the whole line is quoted once more.
  const std::string command =
      "\"\"" + std::string(KULO01_DATABUILD) + "\" " + arguments + " 2>NUL >NUL\"";
  return std::system(command.c_str());
#else
  const std::string command =
      std::string("\"") + KULO01_DATABUILD + "\" " + arguments + " 2>/dev/null >/dev/null";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = MakeScratchDir("kulo01-builder-");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(BuilderTest, WritesTheSameBytesAsTheBuildsOwnRun) {
  ASSERT_EQ(RunBuilder((dir_ / "out").string()), 0);
  for (const char* name : DataFiles) {
    const Bytes fresh = ReadAll(dir_ / "out" / name);
    const Bytes built = ReadAll(fs::path(KULO01_TEST_DATA_DIR) / name);
    EXPECT_FALSE(fresh.empty()) << name;
    EXPECT_TRUE(fresh == built) << name << " differs between two runs";
  }
}

TEST_F(BuilderTest, FailsClearlyOnBadArguments) {
  EXPECT_EQ(RunBuilder("--help"), 0);
  EXPECT_EQ(RunBuilder(""), 1);
  EXPECT_EQ(RunBuilder("--no-such-option x"), 1);
  EXPECT_EQ(RunBuilder("a b"), 1);
  EXPECT_EQ(RunBuilder("--font"), 1);
  // A folder that cannot be made (under a plain file), and a font that does not exist.
  std::ofstream(dir_ / "file") << "x";
  EXPECT_EQ(RunBuilder((dir_ / "file" / "out").string()), 1);
  EXPECT_EQ(RunBuilder("--font " + (dir_ / "missing.ttf").string() + " " + (dir_ / "o").string()),
            1);
}

/// The decoded bytes of every image entry of a texture source.
bool Collect(Extent entry, void* context) {
  static_cast<std::vector<Bytes>*>(context)->emplace_back(entry.data, entry.data + entry.size);
  return true;
}

TEST(BuilderImages, EncoderBeatsLiteralCodingClearlyOnTheRealImages) {
  // The images the game loads, decoded, then coded again both ways.
  std::vector<Bytes> images;
  for (const char* name : {"ascii8.tximlz"}) {
    Bytes file = ReadAll(fs::path(KULO01_TEST_DATA_DIR) / name);
    ASSERT_TRUE(WalkTextureEntries(Extent{file.data(), static_cast<int32_t>(file.size())}, 0x101,
                                   Collect, &images));
  }
  Bytes common = ReadAll(fs::path(KULO01_TEST_DATA_DIR) / "common.bin");
  ASSERT_GT(common.size(), 8u);
  const uint32_t particles = LoadU32(common.data() + 8);
  ASSERT_TRUE(WalkTextureEntries(
      Extent{common.data() + particles, static_cast<int32_t>(common.size() - particles)}, 0x101,
      Collect, &images));
  for (const char* name : {"ball.bin", "fld.bin"}) {
    Bytes file = ReadAll(fs::path(KULO01_TEST_DATA_DIR) / name);
    const uint32_t texture = LoadU32(file.data() + 8);
    ASSERT_TRUE(WalkTextureEntries(
        Extent{file.data() + texture, static_cast<int32_t>(file.size() - texture)}, 0x301, Collect,
        &images));
  }
  ASSERT_EQ(images.size(), 2u + 7u + 5u);
  size_t raw = 0, literal = 0, coded = 0;
  for (const Bytes& image : images) {
    const Bytes block = CompressBlock(image);
    raw += image.size();
    literal += CompressBlock(image, LzMatching::Literal).size();
    coded += block.size();
    // And each still decodes to itself.
    uint8_t* back = DecompressBlock(
        nullptr, Extent{const_cast<uint8_t*>(block.data()), static_cast<int32_t>(block.size())});
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(0, std::memcmp(back, image.data(), image.size()));
    std::free(back);
  }
  std::printf("images: %zu bytes raw, %zu literal-only, %zu coded (%.2f x smaller than literal)\n",
              raw, literal, coded, static_cast<double>(literal) / static_cast<double>(coded));
  EXPECT_LT(coded * 3, literal);
}

}  // namespace
