// The user's folders by the freedesktop rules, which the SDL backend answers with: the settings
// file and the pictures folder from the variables, the desktop's user-dirs.dirs as its rules
// read it, and the backend's answers from the environment.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/common/user_folders.h"
#include "platform/platform_file.h"
#include "scratch_dir.h"

namespace {

// Checks the folder lookup in two layers. The first two tests call the path functions with literal
// strings, so no real folder or variable affects them: one covers the order of choice and its
// fallbacks, the other the parsing of the desktop's list. The last test goes through the platform
// calls, which combine these steps using the process environment and a scratch home. It changes
// HOME and the XDG variables for the whole process, so it records them first and puts them back at
// the end.
TEST(XdgFolders, SettingsFileAndPicturesFolder) {
  EXPECT_EQ(XdgSettingsFile("/x/cfg", "/home/u"), "/x/cfg/kulo01/settings");
  EXPECT_EQ(XdgSettingsFile("", "/home/u"), "/home/u/.config/kulo01/settings");
  // A relative XDG_CONFIG_HOME counts as unset, so the result is the same as for the empty string
  // above.
  EXPECT_EQ(XdgSettingsFile("relative", "/home/u"), "/home/u/.config/kulo01/settings");
  EXPECT_EQ(XdgSettingsFile(nullptr, nullptr), "");

  // These stand in for the check whether a folder can be used, which lets each fallback be reached
  // without touching the disk.
  auto only = [](const char* path) { return std::string(path) == "/home/u/Pictures"; };
  auto none = [](const char*) { return false; };
  auto all = [](const char*) { return true; };
  EXPECT_EQ(XdgPicturesFolder("/pics", "/home/u/Bilder", "/home/u", all), "/pics");
  EXPECT_EQ(XdgPicturesFolder("", "/home/u/Bilder", "/home/u", all), "/home/u/Bilder");
  // Both /pics and /home/u/Bilder are refused by the predicate, so the choice falls through to
  // Pictures under the home.
  EXPECT_EQ(XdgPicturesFolder("/pics", "/home/u/Bilder", "/home/u", only), "/home/u/Pictures");
  EXPECT_EQ(XdgPicturesFolder(nullptr, "", "/home/u", none), "");
  // Even with a predicate that accepts everything, there is no candidate left to offer without a
  // home.
  EXPECT_EQ(XdgPicturesFolder("", "", nullptr, all), "");
  EXPECT_EQ(UserDirsPath("/x/cfg", "/home/u"), "/x/cfg/user-dirs.dirs");
  EXPECT_EQ(UserDirsPath("relative", "/home/u"), "/home/u/.config/user-dirs.dirs");
  EXPECT_EQ(UserDirsPath(nullptr, nullptr), "");
}

TEST(XdgFolders, TheDesktopsPicturesFolderIsReadAsItsRulesSay) {
  struct Case {
    const char* text;
    const char* home;
    // An empty string means the text names no usable folder.
    const char* pictures;
  } cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/u", "/home/u/Bilder"},
      {"# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_PICTURES_DIR = \"/srv/pics\"\n",
       "/home/u", "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/u", "/home/u"},
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"", "/home/u", "/home/u/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"$HOME/A\"\nXDG_PICTURES_DIR=\"$HOME/B\"\n", "/home/u",
       "/home/u/B"},  // the last line counts
      {"XDG_PICTURES_DIR=\"$HOME/A\"\r\n", "/home/u", "/home/u/A"},
      {"#XDG_PICTURES_DIR=\"$HOME/A\"\n", "/home/u", ""},
      {"XDG_PICTURES_DIR=$HOME/A\n", "/home/u", ""},         // not quoted
      {"XDG_PICTURES_DIR=\"relative/A\"\n", "/home/u", ""},  // neither $HOME nor absolute
      {"XDG_PICTURES_DIR=\"$HOMEX/A\"\n", "/home/u", ""},
      {"XDG_PICTURES_DIR=\"$HOME/A\n", "/home/u", ""},  // unclosed
      {"XDG_PICTURES_DIR=\"$HOME/A\"\n", nullptr, ""},
      {"XDG_PICTURES_DIRS=\"/a\"\nXDG_MUSIC_DIR=\"/b\"\n", "/home/u", ""},
      {"", "/home/u", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PicturesFromUserDirs(c.text, c.home), c.pictures) << c.text;
}

// The backend reads the environment as it is when asked; the home's Pictures and the desktop's
// list are found, and no home names no folder.
TEST(XdgFolders, TheBackendAnswersFromTheEnvironment) {
  const std::filesystem::path home = MakeScratchDir("kulo01-xdg");
  ASSERT_FALSE(home.empty());
  const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_PICTURES_DIR"};
  std::string saved[3];
  // Keeps an unset variable apart from one set to an empty string, since saved holds "" for both.
  bool had[3];
  for (int i = 0; i < 3; ++i) {
    const char* v = std::getenv(names[i]);
    had[i] = v != nullptr;
    // Copied, because the pointer from getenv may not stay valid once setenv or unsetenv runs.
    saved[i] = v ? v : "";
  }
  setenv("HOME", home.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_PICTURES_DIR");
  char path[512];
  ASSERT_TRUE(PlatformSettingsFile(path, sizeof path));
  EXPECT_EQ(std::string(path), home.string() + "/.config/kulo01/settings");
  // The failure message prints path, which was filled by the settings call above.
  EXPECT_FALSE(PlatformPicturesFolder(path, sizeof path)) << "no Pictures folder yet: " << path;
  std::filesystem::create_directories(home / "Pictures");
  ASSERT_TRUE(PlatformPicturesFolder(path, sizeof path));
  EXPECT_EQ(std::string(path), (home / "Pictures").string());
  std::filesystem::create_directories(home / ".config");
  std::filesystem::create_directories(home / "Bilder");
  // The temporary stream closes at the end of this statement, so the list is on disk before the
  // next query. Pictures still exists, so getting Bilder shows that the list goes before the
  // default.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  ASSERT_TRUE(PlatformPicturesFolder(path, sizeof path));
  EXPECT_EQ(std::string(path), (home / "Bilder").string());
  unsetenv("HOME");
  EXPECT_FALSE(PlatformSettingsFile(path, sizeof path));
  for (int i = 0; i < 3; ++i) {
    if (had[i])
      setenv(names[i], saved[i].c_str(), 1);
    else
      unsetenv(names[i]);
  }
  std::filesystem::remove_all(home);
}

}  // namespace
