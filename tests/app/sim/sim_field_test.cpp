// Choosing the field in kulo01-sim: shipped names, archives and scenes compiled on the spot,
// and the field line of a recording's header, which picks the field and refuses another.
#include <cstdio>

#include "resource/archives.h"
#include "sim_fixture.h"

namespace {

namespace fs = std::filesystem;

/// Balls fired left, right and up, so that the field shapes the trace.
const char* const Firing =
    "0 move 560 300\n2 ldown\n3 lup\n20 move 100 240\n22 ldown\n23 lup\n40 move 320 100\n"
    "42 ldown\n43 lup\n";

std::string Shipped(const char* name) {
  return (fs::path(KULO01_TEST_DATA_DIR) / "fields" / (std::string(name) + ".bin")).string();
}

/// The field line of a header for the archive at path.
std::string FieldLine(const std::string& name, const std::string& path) {
  const std::string bytes = ReadFile(path);
  char line[96];
  std::snprintf(
      line, sizeof line, "field %s %016llx\n", name.c_str(),
      static_cast<unsigned long long>(FieldHash(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                static_cast<int64_t>(bytes.size()))));
  return line;
}

class SimFieldTest : public SimTest {
 protected:
  /// The trace of the firing script (after header) on --field field (none: not given).
  RunResult Run(const std::string& field, const std::string& header = "") {
    WriteFile(dir + "/script.txt", header + Firing);
    std::vector<std::string> args = {
        "--data", KULO01_TEST_DATA_DIR, "--script", dir + "/script.txt", "--ticks", "120"};
    if (!field.empty()) args.insert(args.end(), {"--field", field});
    return RunSim(args, dir);
  }
};

TEST_F(SimFieldTest, AShippedNameAnArchiveAndASceneCompiledOnTheSpotPlayAlike) {
  const RunResult octagon = Run("");
  ASSERT_EQ(octagon.status, 0) << octagon.err;
  EXPECT_EQ(Run("octagon").out, octagon.out);
  const RunResult pillars = Run("pillars");
  ASSERT_EQ(pillars.status, 0) << pillars.err;
  EXPECT_NE(pillars.out, octagon.out);
  fs::copy_file(Shipped("pillars"), dir + "/mine.bin");
  EXPECT_EQ(Run(dir + "/mine.bin").out, pillars.out);
  const RunResult scene = Run(std::string(KULO01_SOURCE_DIR) + "/tools/fields/pillars.glb");
#ifdef _WIN32
  // A cross build has no field compiler of its own: it says so in one line.
  EXPECT_EQ(scene.status, 1);
  EXPECT_NE(scene.err.find("this build cannot compile glTF scenes"), std::string::npos)
      << scene.err;
#else
  EXPECT_EQ(scene.status, 0) << scene.err;
  EXPECT_EQ(scene.out, pillars.out);
#endif

  const RunResult unknown = Run("nowhere");
  EXPECT_EQ(unknown.status, 1);
  EXPECT_EQ(unknown.err,
            "kulo01-sim: there is no field 'nowhere' (the fields are octagon, halfpipe, pillars, "
            "terraces)\n");
  WriteFile(dir + "/broken.glb", "glTF not really");
  const RunResult broken = Run(dir + "/broken.glb");
  EXPECT_EQ(broken.status, 1);
  EXPECT_EQ(Lines(broken.err).size(), 1u) << broken.err;
}

TEST_F(SimFieldTest, ARecordingsFieldLinePicksItsFieldAndRefusesAnother) {
  const std::string pillars = Run("pillars").out;
  // The line alone picks the shipped field; --field with the same archive agrees.
  const std::string line = FieldLine("pillars", Shipped("pillars"));
  const RunResult recorded = Run("", line);
  ASSERT_EQ(recorded.status, 0) << recorded.err;
  EXPECT_EQ(recorded.out, pillars);
  fs::copy_file(Shipped("pillars"), dir + "/renamed.bin");
  EXPECT_EQ(Run(dir + "/renamed.bin", line).out, pillars);

  // Another field's archive, a field that is not here, and a bad line.
  const RunResult other = Run("terraces", line);
  EXPECT_EQ(other.status, 1);
  EXPECT_NE(other.err.find("the field 'terraces' is not the one the recording was played on"),
            std::string::npos)
      << other.err;
  EXPECT_EQ(Lines(other.err).size(), 1u);
  const RunResult missing = Run("", "field gone 0123456789abcdef\n");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err,
            "kulo01-sim: the recording was played on the field 'gone', which is not here (give "
            "its archive or scene with --field)\n");
  const RunResult bad = Run("", "field pillars 12345\n");
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("script line 1: bad field hash '12345'"), std::string::npos) << bad.err;
  const RunResult twice = Run("", line + line);
  EXPECT_EQ(twice.status, 2);
  EXPECT_NE(twice.err.find("script line 2: a second 'field' line"), std::string::npos);
}

}  // namespace
