// Reading a whole file: the aligned data inside the allocation, the refused alignments, a
// missing or short file, and freeing twice.
#include "resource/file_loader.h"

#include <cstdint>
#include <cstring>

#include "resource_fixture.h"

namespace {

class FileLoaderTest : public ResourceTest {};

TEST_F(FileLoaderTest, DataIsAlignedInsideTheAllocation) {
  Bytes contents;
  for (int i = 0; i < 37; ++i) contents.push_back(static_cast<uint8_t>(i * 7));
  Write("data/x.bin", contents);
  for (int32_t alignment : {1, 2, 16, 64, 4096}) {
    LoadedFile file = {};
    void* allocation = ReadWholeFile("data/x.bin", alignment, &file);
    ASSERT_NE(allocation, nullptr) << alignment;
    EXPECT_EQ(file.Allocation, allocation);
    const auto base = reinterpret_cast<uintptr_t>(allocation);
    const auto data = reinterpret_cast<uintptr_t>(file.Data);
    EXPECT_EQ(data % static_cast<uintptr_t>(alignment), 0u) << alignment;
    EXPECT_GE(data, base);
    EXPECT_LT(data - base, static_cast<uintptr_t>(alignment));
    if (base % static_cast<uintptr_t>(alignment) == 0) {
      EXPECT_EQ(data, base) << alignment;  // already aligned: nothing skipped
    }
    ASSERT_EQ(file.Size, 37);
    EXPECT_EQ(std::memcmp(file.Data, contents.data(), 37), 0);
    // The last byte of the aligned contents lies inside the allocation (the sanitizer checks).
    file.Data[file.Size - 1] ^= 0xFF;
    FreeLoadedFile(&file);
    EXPECT_EQ(file.Allocation, nullptr);
    EXPECT_EQ(file.Data, nullptr);
    EXPECT_EQ(file.Size, 0);
    FreeLoadedFile(&file);  // a second free does nothing
  }
  FreeLoadedFile(nullptr);
}

TEST_F(FileLoaderTest, EmptyFileAndNoRecord) {
  Write("data/empty.bin", {});
  LoadedFile file = {};
  ASSERT_NE(ReadWholeFile("data/empty.bin", 16, &file), nullptr);
  EXPECT_EQ(file.Size, 0);
  FreeLoadedFile(&file);
  // Without a record the caller owns the returned allocation.
  void* allocation = ReadWholeFile("data/empty.bin", 16, nullptr);
  ASSERT_NE(allocation, nullptr);
  std::free(allocation);
}

TEST_F(FileLoaderTest, FailuresLeaveTheRecordAsItWas) {
  Write("data/x.bin", Bytes(100, 0xAB));
  const LoadedFile sentinel = {reinterpret_cast<void*>(0x10), reinterpret_cast<uint8_t*>(0x10), 7};
  struct Case {
    const char* name;
    const char* path;
    int32_t alignment;
    const char* note;  // none: no file was opened, so nothing is noted
  };
  const Case cases[] = {
      {"alignment 0", "data/x.bin", 0, nullptr},
      {"negative alignment", "data/x.bin", -16, nullptr},
      {"alignment not a power of two", "data/x.bin", 12, nullptr},
      {"missing file", "data/none.bin", 16, "cannot open data/none.bin: No such file or directory"},
  };
  for (const Case& c : cases) {
    ClearFailure();
    HeadlessReset();
    LoadedFile file = sentinel;
    EXPECT_EQ(ReadWholeFile(c.path, c.alignment, &file), nullptr) << c.name;
    EXPECT_EQ(file.Allocation, sentinel.Allocation) << c.name;
    EXPECT_EQ(file.Size, 7) << c.name;
    EXPECT_STREQ(LastFailure(), c.note ? c.note : "") << c.name;
    EXPECT_EQ(HeadlessOpenedFiles(), c.note ? std::string(c.path) + "\n" : "") << c.name;
  }
}

TEST_F(FileLoaderTest, ShortReadOrUnknownLengthFails) {
  Write("data/x.bin", Bytes(100, 0xAB));
  HeadlessLimitReads("x.bin", 99);
  LoadedFile file = {};
  EXPECT_EQ(ReadWholeFile("data/x.bin", 16, &file), nullptr);
  EXPECT_EQ(file.Allocation, nullptr);  // freed, not handed out (the leak check would see it)
  EXPECT_STREQ(LastFailure(), "cannot read data/x.bin: the file is shorter than its length");

  HeadlessLimitReads("x.bin", 100);  // exactly enough
  ASSERT_NE(ReadWholeFile("data/x.bin", 16, &file), nullptr);
  EXPECT_EQ(file.Size, 100);
  FreeLoadedFile(&file);

  HeadlessReset();
  ClearFailure();
  HeadlessFailFileLength(true);
  EXPECT_EQ(ReadWholeFile("data/x.bin", 16, &file), nullptr);
  EXPECT_EQ(file.Allocation, nullptr);
  EXPECT_STREQ(LastFailure(), "cannot read data/x.bin: cannot determine the file's length");
}

}  // namespace
