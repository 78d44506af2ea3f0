// The archives and the resource table: load order and clean-up on failure, damaged tables
// refused, the crossed entries, ids out of range, and unloading twice.
#include "resource/archives.h"

#include <cstring>
#include <string>

#include "resource_fixture.h"

namespace {

// An entry whose bytes name it: "<archive>:<entry>" and a terminating zero.
Bytes Named(int archive, int entry) {
  const std::string text = std::to_string(archive) + ":" + std::to_string(entry);
  return Bytes(text.begin(), text.end() + 1);
}

// The damaged-table test depends on this layout: a 4-byte count, a 4-byte offset for each entry,
// then the texts. Archive(1, 4) has 4 + 16 bytes of table and four texts of 4 bytes, 36 in all,
// with entries at 20, 24, 28 and 32.
Bytes Archive(int archive, int entries) {
  std::vector<Bytes> list;
  for (int i = 0; i < entries; ++i) list.push_back(Named(archive, i));
  return Container(list);
}

// The loaded archives are state of the whole process, so they are unloaded before and after each
// test, inside the base fixture's set-up and clean-up.
class ArchivesTest : public ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    UnloadArchives();
  }
  void TearDown() override {
    UnloadArchives();
    ResourceTest::TearDown();
  }

  // Three, four and two entries: one for each of the nine resource ids.
  static void WriteAll() {
    Write("data/ball.bin", Archive(0, 3));
    Write("data/fld.bin", Archive(1, 4));
    Write("data/common.bin", Archive(2, 2));
  }

  static bool NoneLoaded() {
    for (int i = 0; i < ArchiveCount; ++i) {
      if (ArchiveFile(i).Allocation != nullptr) return false;
    }
    return true;
  }

  // The text at the start of a resource, or "none".
  static std::string Text(int32_t id) {
    Extent e = GetResource(id);
    if (!e.data) return "none";
    // The extent runs on into later entries, so the terminating zero ends the text, and the size
    // bounds the search if there is no zero.
    return std::string(reinterpret_cast<const char*>(e.data),
                       strnlen(reinterpret_cast<const char*>(e.data), static_cast<size_t>(e.size)));
  }
};

TEST_F(ArchivesTest, TableMapsEveryResourceIncludingTheCrossedOnes) {
  WriteAll();
  ASSERT_TRUE(LoadArchives());
  EXPECT_EQ(HeadlessOpenedFiles(), "data/ball.bin\ndata/fld.bin\ndata/common.bin\n");
  // Ids 5 and 6 take entries 3 and 2 of the second archive, and ids 7 and 8 take entries 1 and 0
  // of the third, so an id is not simply a running entry number.
  const char* expected[ResourceIdCount] = {"0:0", "0:1", "0:2", "1:0", "1:1",
                                           "1:3", "1:2", "2:1", "2:0"};
  for (int32_t id = 0; id < ResourceIdCount; ++id) EXPECT_EQ(Text(id), expected[id]) << id;

  // A resource reaches from its offset to the end of its archive.
  const LoadedFile& fld = ArchiveFile(1);
  Extent shadow = GetResource(ResFieldShadow);
  EXPECT_EQ(shadow.data + shadow.size, fld.Data + fld.Size);
  Extent archive = {};
  EXPECT_EQ(FindResourceEntry(ResFieldShadow, &archive), 3);
  EXPECT_EQ(archive.data, fld.Data);
  EXPECT_EQ(archive.size, fld.Size);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(fld.Data) % 16, 0u);
}

TEST_F(ArchivesTest, IdsOutsideTheTableGiveNone) {
  WriteAll();
  ASSERT_TRUE(LoadArchives());
  // Valid ids run from 0 to 8, so -1 and 9 are the nearest on either side.
  for (int32_t id : {-1, 9, 1000, INT32_MIN}) {
    // A marker that is only compared, never read through.
    Extent archive = {reinterpret_cast<uint8_t*>(0x10), 5};
    EXPECT_EQ(FindResourceEntry(id, &archive), -1) << id;
    EXPECT_EQ(archive.data, reinterpret_cast<uint8_t*>(0x10)) << id;  // nothing written
    EXPECT_EQ(Text(id), "none") << id;
  }
}

TEST_F(ArchivesTest, MissingEntriesAndUnloadedArchivesGiveNone) {
  Write("data/ball.bin", Archive(0, 3));
  Write("data/fld.bin", Archive(1, 3));  // no entry 3: the field shadow is missing
  Write("data/common.bin", Archive(2, 0));
  ASSERT_TRUE(LoadArchives());
  EXPECT_EQ(Text(ResFieldShadow), "none");
  EXPECT_EQ(Text(ResCollisionMesh), "1:2");
  EXPECT_EQ(Text(ResSoundBank), "none");
  // The extent may be null when only the entry number is wanted.
  EXPECT_EQ(FindResourceEntry(ResSoundBank, nullptr), -1);

  EXPECT_TRUE(UnloadArchives());
  EXPECT_TRUE(NoneLoaded());
  EXPECT_TRUE(UnloadArchives());  // the second time does nothing
  EXPECT_EQ(Text(ResBallMeshes), "none");
  // Unlike an id outside the table, a valid id whose archive is not loaded does overwrite the
  // extent, so the marker gives way to null.
  Extent archive = {reinterpret_cast<uint8_t*>(0x10), 5};
  EXPECT_EQ(FindResourceEntry(ResBallMeshes, &archive), -1);
  EXPECT_EQ(archive.data, nullptr);
}

TEST_F(ArchivesTest, MissingArchiveFreesThoseLoadedAndStops) {
  WriteAll();
  // The second archive fails, so the first is already loaded and has to be freed.
  std::remove("data/fld.bin");
  EXPECT_FALSE(LoadArchives());
  EXPECT_EQ(HeadlessOpenedFiles(), "data/ball.bin\ndata/fld.bin\n");  // common.bin never opened
  EXPECT_TRUE(NoneLoaded());
  EXPECT_STREQ(LastFailure(), "cannot open data/fld.bin: No such file or directory");
  EXPECT_EQ(Text(ResBallMeshes), "none");
}

TEST_F(ArchivesTest, ShortLastArchiveFreesAll) {
  WriteAll();
  // The read gives 5 bytes although the file is longer, and it fails on the last archive with two
  // already loaded.
  HeadlessLimitReads("common.bin", 5);
  EXPECT_FALSE(LoadArchives());
  EXPECT_TRUE(NoneLoaded());
  EXPECT_STREQ(LastFailure(), "cannot read data/common.bin: the file is shorter than its length");
}

TEST_F(ArchivesTest, DamagedTablesAreRefused) {
  Bytes past_end = Archive(1, 4);  // entry 2's offset is the archive's size
  // Offsets are little-endian and follow the count, so entry 2's is at byte 12. The size, 36, is
  // the first offset out of range; two bytes are enough to write it, as the upper two are already
  // zero.
  past_end[4 + 4 * 2] = static_cast<uint8_t>(past_end.size());
  past_end[4 + 4 * 2 + 1] = static_cast<uint8_t>(past_end.size() >> 8);
  Bytes huge_offset = Archive(1, 4);
  // Offsets are unsigned: four 0xFF bytes read as 4294967295, not as -1.
  std::memset(huge_offset.data() + 4 + 4 * 3, 0xFF, 4);
  Bytes table_too_long = Archive(1, 4);
  table_too_long.resize(4 + 4 * 3 + 2);  // the count says 4 offsets, 3.5 are there
  Bytes huge_count = Archive(1, 4);
  // The count is positive, but four times 2139062143 does not fit 32 bits, so a size check that
  // wraps could let it through.
  std::memset(huge_count.data(), 0x7F, 4);
  Bytes negative_count = Archive(1, 4);
  std::memset(negative_count.data(), 0xFF, 4);
  Bytes in_table = Archive(1, 4);
  // The table ends at byte 20, so 12 lies inside it.
  in_table[4 + 4 * 1] = 12;  // entry 1 would start at entry 2's offset
  in_table[4 + 4 * 1 + 1] = 0;
  struct Case {
    const char* name;
    Bytes fld;
    const char* fault;
  };
  const Case cases[] = {
      {"offset at the end", past_end, "entry 2 starts at 36, past its 36 bytes"},
      {"offset far past the end", huge_offset, "entry 3 starts at 4294967295, past its 36 bytes"},
      {"offset inside the table", in_table, "entry 1 starts at 12, inside the entry table"},
      {"table longer than the file", table_too_long,
       "its table of 4 entries does not fit its 18 bytes"},
      {"huge count", huge_count, "its table of 2139062143 entries does not fit its 36 bytes"},
      {"negative count", negative_count, "its entry count is -1"},
      {"shorter than the count", Bytes{1, 0}, "it is shorter than its entry count"},
      {"empty file", Bytes{}, "it is shorter than its entry count"}};
  for (const Case& c : cases) {
    // Clears the list of opened files and the last failure, so that both checks below see this
    // case alone.
    HeadlessReset();
    ClearFailure();
    WriteAll();
    Write("data/fld.bin", c.fld);
    EXPECT_FALSE(LoadArchives()) << c.name;
    EXPECT_TRUE(NoneLoaded()) << c.name;
    EXPECT_EQ(HeadlessOpenedFiles(), "data/ball.bin\ndata/fld.bin\n") << c.name;
    EXPECT_EQ(std::string(LastFailure()), std::string("data/fld.bin is damaged: ") + c.fault)
        << c.name;
  }

  // The last byte of the archive is still a valid place for an entry to start.
  Bytes last_byte = Archive(1, 4);
  // Offset 35 of 36 leaves an extent of one byte.
  last_byte[4 + 4 * 3] = static_cast<uint8_t>(last_byte.size() - 1);
  last_byte[4 + 4 * 3 + 1] = static_cast<uint8_t>((last_byte.size() - 1) >> 8);
  WriteAll();
  Write("data/fld.bin", last_byte);
  ASSERT_TRUE(LoadArchives());
  EXPECT_EQ(GetResource(ResFieldShadow).size, 1);
}

}  // namespace
