// Switching the field in the running game: the new field's archive through the start-up check
// and into play, the balls and particles gone and the camera where it was; a field that does
// not load leaves the current one in play and says why in one line.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/fields.h"
#include "app_fixture.h"
#include "camera/camera.h"
#include "format/archive_writer.h"
#include "graphics/field_assets.h"
#include "physics/ball_pool.h"
#include "resource/archives.h"
#include "resource/extent.h"
#include "resource/file_loader.h"
#include "scene/particles.h"

namespace {

namespace fs = std::filesystem;

const FieldChoice Octagon = {DefaultFieldName, "", true};

bool AnyBall() {
  for (const Ball& b : Balls.balls)
    if (BallIsActive(b)) return true;
  return false;
}

class FieldSwitchTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = fs::temp_directory_path() / ("kulo01-field-switch-" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    SetDataFolder(KULO01_TEST_DATA_DIR);
    UseField(Octagon);
    SetGivenField(nullptr);
    ASSERT_TRUE(AppStart()) << LastFailure();
  }
  void TearDown() override {
    AppTest::TearDown();
    UseField(Octagon);
    SetDataFolder("data");
    fs::remove_all(dir_);
  }
  /// A file of the scratch folder holding bytes.
  std::string Write(const char* name, const std::string& bytes) {
    const std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  /// A running game with a ball in flight, a particle and the camera orbited off its start.
  void Play() {
    AppRunTick();  // the first tick sees nothing pressed
    InputLatched |= InputLeftButton;
    AppRunTick();
    InputHeld |= InputLeft;
    for (int i = 0; i < 10; ++i) AppRunTick();
    InputHeld = 0;
    const Vec3 at = {0, 1, 0};
    EmitParticle(&at, nullptr, 0);
    ASSERT_TRUE(AnyBall());
    ASSERT_NE(Particles.head, nullptr);
  }
  fs::path dir_;
};

TEST_F(FieldSwitchTest, AFieldThatDoesNotLoadLeavesTheCurrentOneInPlay) {
  Play();
  const Extent mesh = Field.mesh;
  const int32_t slots = GetD3DContext()->SlotsUsed;
  std::string octagon;
  {
    std::ifstream in(std::string(KULO01_TEST_DATA_DIR) + "/fld.bin", std::ios::binary);
    octagon.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A missing file, bytes that are no archive, and an archive that lacks the shadow volume
  // (the start-up check's refusal) each fail alone.
  const Bytes two = WriteContainer({Bytes(octagon.begin(), octagon.begin() + 64), Bytes(8, 0)});
  const struct {
    std::string path;
    const char* says;
  } cases[] = {
      {(dir_ / "nowhere.bin").string(), "cannot open"},
      {Write("garbage.bin", "not an archive at all"), "is damaged"},
      {Write("short.bin", std::string(two.begin(), two.end())), "is missing"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(SwitchToField(FieldChoice{"broken", c.path}, nullptr, &error)) << c.path;
    EXPECT_EQ(error.rfind("cannot play on the field 'broken': ", 0), 0u) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    EXPECT_EQ(CurrentField().name, "octagon");
    EXPECT_EQ(Field.mesh.data, mesh.data);
    EXPECT_EQ(GetD3DContext()->SlotsUsed, slots);
    EXPECT_TRUE(AnyBall());
  }
  // The game plays on as before.
  EXPECT_EQ(AppRunTick(), 0);
  EXPECT_TRUE(AnyBall());
}

// The loader's own refusals (past the start-up check) name the field's file, whichever field
// it is: a damaged copy of the shipped field in play under its own path.
TEST_F(FieldSwitchTest, TheFieldLoaderNamesTheFileItLoads) {
  std::string octagon;
  {
    std::ifstream in(std::string(KULO01_TEST_DATA_DIR) + "/fld.bin", std::ios::binary);
    octagon.assign(std::istreambuf_iterator<char>(in), {});
  }
  Bytes whole(octagon.begin(), octagon.end());
  const Extent view = {whole.data(), static_cast<int32_t>(whole.size())};
  ASSERT_EQ(ContainerCount(view), 4);
  const struct {
    int entry;
    const char* says;
  } cases[] = {
      {1, "cannot make the field texture ("},
      {2, "the field's collision mesh ("},
  };
  for (const auto& c : cases) {
    std::vector<Bytes> entries;
    for (int32_t i = 0; i < 4; ++i) {
      const Extent e = ContainerEntryBounded(view, i);
      entries.emplace_back(e.data, e.data + e.size);
    }
    entries[c.entry] = Bytes(4, 0xff);
    const Bytes damaged = WriteContainer(entries);
    const std::string path = Write("cracked.bin", std::string(damaged.begin(), damaged.end()));
    LoadedFile file = {};
    ASSERT_TRUE(ReadWholeFile(path.c_str(), 16, &file)) << path;
    SetFieldArchivePath(path.c_str());
    ASSERT_TRUE(SwapFieldArchive(&file)) << LastFailure();
    ReleaseFieldAssets();
    ClearFailure();
    EXPECT_FALSE(LoadFieldAssets()) << c.entry;
    const std::string said = LastFailure();
    EXPECT_EQ(said.rfind(std::string(c.says) + path + " entry " + std::to_string(c.entry), 0), 0u)
        << said;
    EXPECT_EQ(said.find("fld.bin"), std::string::npos) << said;
    // The shipped field goes back into play for the next case.
    ASSERT_TRUE(SwapFieldArchive(&file));
    FreeLoadedFile(&file);
    SetFieldArchivePath("");
    ReleaseFieldAssets();
    ASSERT_TRUE(LoadFieldAssets()) << LastFailure();
  }
}

TEST_F(FieldSwitchTest, ASwitchClearsBallsAndParticlesAndKeepsTheCamera) {
  Play();
  const Vec3 eye = GetCamera()->Eye;
  const Mat4 view = GetCamera()->View;
  const int32_t slots = GetD3DContext()->SlotsUsed;
  FieldChoice pillars;
  std::string error;
  ASSERT_TRUE(ResolveField("pillars", &pillars, &error)) << error;
  ASSERT_TRUE(SwitchToField(pillars, nullptr, &error)) << error;
  EXPECT_EQ(CurrentField().name, "pillars");
  EXPECT_FALSE(AnyBall());
  EXPECT_EQ(Particles.head, nullptr);
  EXPECT_EQ(GetCamera()->Eye.x, eye.x);
  EXPECT_EQ(GetCamera()->Eye.z, eye.z);
  EXPECT_EQ(std::memcmp(&GetCamera()->View, &view, sizeof view), 0);
  // The new archive's resources are the ones in play.
  EXPECT_EQ(Field.mesh.data, GetResource(ResFieldMesh).data);
  EXPECT_EQ(Field.collisionMesh.data, GetResource(ResCollisionMesh).data);
  EXPECT_EQ(Field.shadowMesh.data, GetResource(ResFieldShadow).data);
  ASSERT_NE(Field.texture, nullptr);
  const int32_t onPillars = GetD3DContext()->SlotsUsed;
  // A wrong hash is refused; switching back and forth leaks no texture slot.
  const uint64_t wrong = 1;
  EXPECT_FALSE(SwitchToField(Octagon, &wrong, &error));
  EXPECT_NE(error.find("is not the field the recording was played on"), std::string::npos) << error;
  EXPECT_EQ(CurrentField().name, "pillars");
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(SwitchToField(Octagon, nullptr, &error)) << error;
    ASSERT_TRUE(SwitchToField(pillars, nullptr, &error)) << error;
  }
  EXPECT_EQ(GetD3DContext()->SlotsUsed, onPillars);
  ASSERT_TRUE(SwitchToField(Octagon, nullptr, &error)) << error;
  EXPECT_EQ(GetD3DContext()->SlotsUsed, slots);
  EXPECT_EQ(AppRunTick(), 0);
}

}  // namespace

namespace {

TEST(StartingField, TheRememberedFieldPlaysWhenNoneIsGivenOrRecorded) {
  SetDataFolder(KULO01_TEST_DATA_DIR);
  FieldChoice terraces;
  std::string error, note;
  ASSERT_TRUE(ResolveField("terraces", &terraces, &error)) << error;
  std::vector<ScriptEvent> recording(1);
  recording[0].kind = ScriptKind::Field;
  std::snprintf(recording[0].fieldName, sizeof recording[0].fieldName, "octagon");
  ASSERT_TRUE(FieldArchiveHash(Octagon, &recording[0].fieldHash, &error)) << error;
  const struct {
    const FieldChoice* given;
    bool recorded;
    const char* remembered;
    const char* plays;
    bool noted;
  } cases[] = {
      {nullptr, false, "", "octagon", false},
      {nullptr, false, "pillars", "pillars", false},
      {&terraces, false, "pillars", "terraces", false},
      {nullptr, true, "pillars", "octagon", false},  // a replay plays on the recording's field
      {nullptr, false, "gone", "octagon", true},
  };
  for (const auto& c : cases) {
    FieldChoice out;
    const std::vector<ScriptEvent> events = c.recorded ? recording : std::vector<ScriptEvent>{};
    ASSERT_TRUE(StartingField(c.given, events, c.remembered, &out, &error, &note)) << error;
    EXPECT_EQ(out.name, c.plays) << c.remembered;
    EXPECT_EQ(note.empty(), !c.noted) << note;
  }
  SetGivenField(nullptr);
  SetDataFolder("data");
}

}  // namespace
