// Choosing the field in kulo01-sim: shipped names, archives and scenes compiled on the spot,
// the field line of a recording's header, which picks the field and refuses another, and the
// Field list of the running game with the switch events that replay its picks.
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

/// A ball fired, the camera orbited, then F5 (pausing) opens the Field list, and "pillars", its
/// third row, is picked at tick 35 (PICK stands for the pick's lines); F2 continues and another
/// ball is fired on the new field.
std::string FieldListScript(const std::string& pick) {
  return "0 move 320 100\n2 ldown\n3 lup\n5 keydown LEFT\n15 keyup LEFT\n30 keydown F5\n"
         "31 keyup F5\n33 move 320 92\n" +
         pick + "40 keydown F2\n41 keyup F2\n50 move 320 100\n52 ldown\n53 lup\n";
}

/// The value of "key": in a trace line, up to the next "\"", as written.
std::string Value(const std::string& line, const std::string& key) {
  const size_t at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return "";
  const size_t from = at + key.size() + 3;
  return line.substr(from, line.find(",\"", from) - from);
}

TEST_F(SimFieldTest, TheFieldListSwitchesTheFieldKeepingTheCamera) {
  const auto run = [&](const std::string& script) {
    WriteFile(dir + "/list.txt", script);
    return RunSim({"--data", KULO01_TEST_DATA_DIR, "--script", dir + "/list.txt", "--ticks", "90"},
                  dir);
  };
  const RunResult picked = run(FieldListScript("35 ldown\n36 lup\n"));
  ASSERT_EQ(picked.status, 0) << picked.err;
  const std::vector<std::string> lines = Lines(picked.out);
  ASSERT_EQ(lines.size(), 90u);
  // The pause menu as ever, and the Field list beside it: four fields, the octagon current.
  EXPECT_NE(lines[30].find("\"menu\":[{\"x\":32,\"y\":8,\"width\":210,\"height\":96,\"rows\":3,"
                           "\"visible\":3,\"hot\":0,\"scroll\":0},{\"x\":282,\"y\":8,\"width\":174,"
                           "\"height\":120,\"rows\":4,\"visible\":4,"),
            std::string::npos)
      << lines[30];
  EXPECT_NE(lines[34].find("\"hot\":2,"), std::string::npos) << lines[34];
  // Before the switch the ball flies; from the tick after the pick no ball or particle is left,
  // the camera stays where the orbit left it and the list stays open.
  EXPECT_NE(Value(lines[35], "balls"), "[]");
  EXPECT_EQ(Value(lines[36], "balls"), "[]");
  EXPECT_EQ(Value(lines[36], "particles"), "[]");
  EXPECT_NE(Value(lines[36], "eye"), "[0,10,5]");
  EXPECT_EQ(Value(lines[36], "eye"), Value(lines[35], "eye"));
  EXPECT_NE(lines[36].find("\"rows\":4"), std::string::npos);

  // The switch as a recording keeps it, without the pick, plays the same: and the ball fired
  // after it meets pillars, not the octagon.
  const std::string event = "36 " + FieldLine("pillars", Shipped("pillars"));
  const RunResult replayed = run(FieldListScript(event));
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  EXPECT_EQ(replayed.out, picked.out);
  const RunResult stayed = run(FieldListScript(""));
  ASSERT_EQ(stayed.status, 0) << stayed.err;
  EXPECT_NE(Value(Lines(stayed.out)[36], "balls"), "[]");
  EXPECT_NE(Lines(stayed.out)[89], lines[89]);

  // In a recording (it has a desktop line) only its switch events change the field.
  const RunResult recording = run("desktop 1920 1080\n" + FieldListScript("35 ldown\n36 lup\n"));
  ASSERT_EQ(recording.status, 0) << recording.err;
  EXPECT_NE(Value(Lines(recording.out)[36], "balls"), "[]");

  // A switch event whose field is missing or differs is refused before the run, in one line.
  const RunResult other = run(FieldListScript("36 " + FieldLine("pillars", Shipped("terraces"))));
  EXPECT_EQ(other.status, 1);
  EXPECT_EQ(Lines(other.err).size(), 1u) << other.err;
  EXPECT_NE(other.err.find("kulo01-sim: script line 9: the field 'pillars' is not the one the "
                           "recording was played on"),
            std::string::npos)
      << other.err;
  const RunResult gone = run(FieldListScript("36 field gone 0123456789abcdef\n"));
  EXPECT_EQ(gone.status, 1);
  EXPECT_NE(gone.err.find("script line 9: the recording was played on the field 'gone'"),
            std::string::npos)
      << gone.err;
  EXPECT_EQ(run("1 field pillars\n").status, 2);
}

}  // namespace
