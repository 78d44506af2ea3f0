// The game's command line: the table's options, values in either form, and the errors.
#include "app/game_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GameOptions, ParsesTheTableAndRejectsTheRest) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    std::string dataDir;
    bool help, version;
    std::string error;
  };
  // "--data" as the last argument has no value to take, while "--data=" carries an empty one, so
  // the two fail with different messages. Flags add up: --version followed by --help sets both.
  const Case cases[] = {
      {{}, true, "", false, false, ""},
      {{"--data", "/srv/k"}, true, "/srv/k", false, false, ""},
      {{"--data=/srv/k"}, true, "/srv/k", false, false, ""},
      {{"-h"}, true, "", true, false, ""},
      {{"--version", "--help"}, true, "", true, true, ""},
      {{"--data"}, false, "", false, false, "--data needs DIR"},
      {{"--data="}, false, "", false, false, "--data needs a folder"},
      {{"--help=yes"}, false, "", false, false, "--help takes no value"},
      {{"--fast"}, false, "", false, false, "unknown option '--fast' (try --help)"},
      {{"data"}, false, "", false, false, "unknown option 'data' (try --help)"},
  };
  for (const Case& c : cases) {
    // Entry 0 stands for the program name, which the parser passes over: with nothing after it the
    // parse succeeds.
    std::vector<std::string> all = {"kulo01"};
    all.insert(all.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    // The pointers reach into the strings of all, so all must be complete before this loop;
    // growing it later could leave them dangling.
    for (std::string& a : all) argv.push_back(a.data());
    GameOptions options;
    std::string error;
    SCOPED_TRACE(all.size() > 1 ? all[1] : "(none)");
    ASSERT_EQ(ParseGameOptions(static_cast<int>(argv.size()), argv.data(), &options, &error), c.ok);
    EXPECT_EQ(error, c.error);
    // After a failure only the message is checked; the contents of options are left open.
    if (!c.ok) continue;
    EXPECT_EQ(options.dataDir, c.dataDir);
    EXPECT_EQ(options.help, c.help);
    EXPECT_EQ(options.version, c.version);
  }
}

TEST(GameOptions, UsageListsEveryOptionAndTheControls) {
  std::string usage = GameUsage();
  // Walking the table itself means an option added there but not named in the usage text fails
  // here.
  for (int k = 0; k < GameOptionCount; ++k)
    EXPECT_NE(usage.find(GameOptionTable[k].name), std::string::npos) << GameOptionTable[k].name;
  for (const char* word : {"Escape", "F12", "KULO01_DATA", "KULO01_DEBUG", "settings"})
    EXPECT_NE(usage.find(word), std::string::npos) << word;
}

}  // namespace
