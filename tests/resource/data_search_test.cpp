// The search for the data folder: the named folder alone when one is named, else the current
// folder's data/, the one beside the program and the installed one, in that order.
#include "resource/data_search.h"

#include <filesystem>

#include "resource_fixture.h"

namespace {

// Runs FindDataFolder over real folders of one-byte files and compares the result, the folder
// chosen and the text listing the places looked in. Fill makes a folder complete or partial by its
// count. The named folders are made once, while the three default places are rebuilt for each
// case. JoinDataPath is checked on strings alone, without the disk.
class DataSearchTest : public ResourceTest {
 protected:
  /// Makes folder (under the scratch folder) with the first count data files.
  static void Fill(const std::string& folder, int count = DataFileCount) {
    std::filesystem::create_directories(folder);
    for (int i = 0; i < count; ++i) Write((folder + "/" + DataFileNames[i]).c_str(), Bytes{1});
  }
};

TEST_F(DataSearchTest, NamedFolderAloneElseTheThreePlacesInOrder) {
  const std::string top = std::filesystem::current_path().string();
  // The installed folder is the program folder joined with ../share/kulo01: the step up takes off
  // /bin.
  const std::string bin = top + "/bin", beside = bin + "/data", installed = top + "/share/kulo01";
  std::filesystem::create_directories(bin);
  Fill("named");
  Fill("env/");
  Fill("partial", DataFileCount - 1);
  const std::string cwdLooked = "data (the current folder)";
  const std::string allLooked =
      cwdLooked + ", " + beside + " (beside the program), " + installed + " (installed)";
  struct Case {
    const char* name;
    // Four files make a folder complete. With 0 the folder still exists but is empty.
    int cwd, besideCount, installedCount;  // data files in each of the three places
    const char* option;
    const char* environment;
    bool knownProgram;
    bool found;
    std::string folder;
    std::string looked;
  };
  const Case cases[] = {
      {"all three: the current folder's", 4, 4, 4, nullptr, nullptr, true, true, "data", cwdLooked},
      {"a partial one is passed over", 3, 4, 4, nullptr, "", true, true, beside,
       cwdLooked + ", " + beside + " (beside the program)"},
      {"installed only", 0, 0, 4, "", nullptr, true, true, installed, allLooked},
      {"none", 1, 3, 0, nullptr, nullptr, true, false, "", allLooked},
      {"program unknown", 0, 4, 4, nullptr, nullptr, false, false, "", cwdLooked},
      {"--data, without its slash", 4, 4, 4, "named/", "env", true, true, "named",
       "named (--data)"},
      {"--data is not passed over", 4, 4, 4, "partial", nullptr, true, false, "",
       "partial (--data)"},
      {"KULO01_DATA", 4, 4, 4, nullptr, "env", true, true, "env", "env (KULO01_DATA)"},
      {"KULO01_DATA is not passed over", 4, 4, 4, nullptr, "nowhere", true, false, "",
       "nowhere (KULO01_DATA)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files left from an earlier case could make a partial folder look complete.
    std::filesystem::remove_all("data");
    std::filesystem::remove_all(beside);
    std::filesystem::remove_all(top + "/share");
    Fill("data", c.cwd);
    Fill(beside, c.besideCount);
    Fill(installed, c.installedCount);
    // Both later places are worked out from the program folder, so without it only the current
    // folder is searched, even when the other two are complete.
    DataSearchInputs in = {c.option, c.environment, c.knownProgram ? bin.c_str() : nullptr,
                           "../share/kulo01"};
    std::string folder = "unchanged", looked;
    EXPECT_EQ(FindDataFolder(in, &folder, &looked), c.found);
    // The folder is written only on success; after a failed search the caller's value stands.
    EXPECT_EQ(folder, c.found ? c.folder : "unchanged");
    EXPECT_EQ(looked, c.looked);
  }
  EXPECT_EQ(DataNotFoundLine("x (--data)"),
            "cannot find the game's data (ball.bin, fld.bin, common.bin, ascii8.tximlz); looked "
            "in x (--data)");
}

TEST(DataSearchPaths, RelativeStepsComeOffTheProgramFolder) {
  // Each ../ takes one folder off the end, and a trailing slash does not count as one. From
  // /a/b/c, ../../x drops c and b and gives /a/x; from /bin the step reaches the root, and the
  // result has a single leading slash.
  const struct {
    const char* folder;
    const char* relative;
    const char* joined;
  } cases[] = {
      {"/usr/bin", "../share/kulo01", "/usr/share/kulo01"},
      {"/opt/kulo01/bin/", "../share/kulo01", "/opt/kulo01/share/kulo01"},
      {"/bin", "../share/kulo01", "/share/kulo01"},
      {"/home/me/build", "data", "/home/me/build/data"},
      {"/a/b/c", "../../x", "/a/x"},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinDataPath(c.folder, c.relative), c.joined) << c.folder;
}

}  // namespace
