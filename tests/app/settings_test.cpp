// The remembered settings and the screenshot names: where the files are, the settings text and
// its damage, a safe write, and putting a started game back as it was.
#include "app/settings.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "app/screenshot.h"
#include "app_fixture.h"
#include "platform/headless/headless_device.h"
#include "platform/platform_file.h"
#include "resource/archives.h"

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running at the same time out of each other's folders, and
// clearing first drops what an aborted run left behind. The caller removes the folder when it is
// done.
fs::path Scratch(const char* name) {
  fs::path dir = fs::temp_directory_path() /
                 (std::string("kulo01-settings-") + name + "-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

/// Settings with a window line.
GameSettings WindowAt(int32_t x, int32_t y, int32_t width, int32_t height) {
  GameSettings s;
  s.hasWindow = true;
  s.windowX = x;
  s.windowY = y;
  s.windowWidth = width;
  s.windowHeight = height;
  return s;
}

/// Hands every queued message to the window procedure.
void RunPendingMessages() {
  Message m = {};
  while (PlatformPeekMessage(&m)) PlatformDispatchMessage(&m);
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(Settings, FileAndPictureFolders) {
  // The headless system names neither folder: nothing a test runs is kept in the user's.
  char path[256];
  EXPECT_FALSE(PlatformSettingsFile(path, sizeof path));
  EXPECT_FALSE(PlatformPicturesFolder(path, sizeof path));

  auto none = [](const char*) { return false; };
  std::tm when = {};
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 7;
  when.tm_hour = 9;
  when.tm_min = 5;
  when.tm_sec = 3;
  const std::string p = std::string("/p") + PlatformPathSeparator;
  EXPECT_EQ(ScreenshotPath("/p", when, none), p + "kulo01-20240307-090503.png");
  static int taken = 0;
  taken = 2;  // two pictures in this second already
  auto twoTaken = [](const char*) { return taken-- > 0; };
  EXPECT_EQ(ScreenshotPath("/p", when, twoTaken), p + "kulo01-20240307-090503-3.png");
}

TEST(Settings, TextRoundTripsAndDamageIsNamed) {
  GameSettings s = WindowAt(-20, 40, 800, 600);
  s.fullScreen = true;
  s.modeWidth = 1024;
  s.modeHeight = 768;
  s.modeBits = 32;
  GameSettings back;
  std::string error;
  ASSERT_TRUE(ParseSettings(FormatSettings(s), &back, &error)) << error;
  EXPECT_TRUE(back.hasWindow && back.fullScreen);
  EXPECT_EQ(back.windowX, -20);
  EXPECT_EQ(back.windowHeight, 600);
  EXPECT_EQ(back.modeWidth, 1024);
  EXPECT_EQ(back.modeBits, 32);
  EXPECT_FALSE(back.maximised);
  s.maximised = true;
  ASSERT_TRUE(ParseSettings(FormatSettings(s), &back, &error)) << error;
  EXPECT_TRUE(back.maximised && back.fullScreen);
  EXPECT_EQ(back.windowWidth, 800);
  // A file from before the maximised line reads as it did.
  ASSERT_TRUE(
      ParseSettings("\n# only a comment\r\n  window 1 2 640 480  # trailing\n", &back, &error));
  EXPECT_TRUE(back.hasWindow);
  EXPECT_FALSE(back.fullScreen);
  // A file from before the player's choices reads with the first start's; they round-trip,
  // and only those that differ from it are written.
  EXPECT_TRUE(back.overlaysShown);
  EXPECT_EQ(back.volume, 10);
  EXPECT_FALSE(back.muted);
  EXPECT_EQ(FormatSettings(back).find("volume"), std::string::npos);
  back.overlaysShown = false;
  back.volume = 0;
  back.muted = true;
  const std::string chosen = FormatSettings(back);
  EXPECT_NE(chosen.find("\noverlays-hidden\nvolume 0\nmuted\n"), std::string::npos) << chosen;
  GameSettings again;
  ASSERT_TRUE(ParseSettings(chosen, &again, &error)) << error;
  EXPECT_FALSE(again.overlaysShown);
  EXPECT_EQ(again.volume, 0);
  EXPECT_TRUE(again.muted);
  EXPECT_FALSE(back.maximised);
  EXPECT_EQ(back.field, "");
  // The field line keeps a shipped field's name; the octagon, the default, needs none.
  s.field = "pillars";
  ASSERT_TRUE(ParseSettings(FormatSettings(s), &back, &error)) << error;
  EXPECT_EQ(back.field, "pillars");
  EXPECT_NE(FormatSettings(s).find("\nfield pillars\n"), std::string::npos);
  s.field = "octagon";
  EXPECT_EQ(FormatSettings(s).find("field"), std::string::npos);

  const struct {
    std::string text;
    const char* error;
  } damaged[] = {
      {"window 1 2 640\n", "line 1: 'window 1 2 640' is not a setting"},
      {"window 1 2 640 480 9\n", "line 1: 'window 1 2 640 480 9' is not a setting"},
      {"\nwindow 1 2 640 4x0\n", "line 2: 'window 1 2 640 4x0' is not a setting"},
      {"window 1 2 20 480\n", "line 1: 'window 1 2 20 480' is not a setting"},
      {"fullscreen 1024 768 64\n", "line 1: 'fullscreen 1024 768 64' is not a setting"},
      {"speed 3\n", "line 1: 'speed 3' is not a setting"},
      {"volume 11\n", "line 1: 'volume 11' is not a setting"},
      {"overlays-hidden 1\n", "line 1: 'overlays-hidden 1' is not a setting"},
      {"muted yes\n", "line 1: 'muted yes' is not a setting"},
      {"maximised 1\n", "line 1: 'maximised 1' is not a setting"},
      {"field\n", "line 1: 'field' is not a setting"},
      {"field a b\n", "line 1: 'field a b' is not a setting"},
      {"field ../x\n", "line 1: 'field ../x' is not a setting"},
      {"field " + std::string(49, 'f') + "\n",
       "line 1: 'field ffffffffffffffffffffffffffffffffff...' is not a setting"},
  };
  for (const auto& d : damaged) {
    EXPECT_FALSE(ParseSettings(d.text, &back, &error)) << d.text;
    EXPECT_EQ(error, d.error);
  }
}

TEST(Settings, LoadsWhatWasSavedAndPassesOverDamage) {
  fs::path dir = Scratch("files");
  const std::string path = (dir / "cfg" / "kulo01" / "settings").string();
  std::string note, error;
  GameSettings loaded = LoadSettings(path, &note);
  EXPECT_FALSE(loaded.hasWindow);
  EXPECT_EQ(note, "no settings in " + path + " yet: the window takes its first-run size");
  LoadSettings("", &note);
  EXPECT_EQ(note, "the system names no folder for the settings; nothing is kept");

  GameSettings s = WindowAt(5, 6, 320, 240);
  ASSERT_TRUE(SaveSettings(path, s, &error)) << error;  // makes the missing folders
  EXPECT_FALSE(fs::exists(path + ".new"));
  loaded = LoadSettings(path, &note);
  EXPECT_EQ(note, "");
  EXPECT_TRUE(loaded.hasWindow);
  EXPECT_EQ(loaded.windowWidth, 320);

  std::ofstream(path, std::ios::binary) << "window 5 6\n";
  loaded = LoadSettings(path, &note);
  EXPECT_FALSE(loaded.hasWindow);
  EXPECT_EQ(note, "ignoring the damaged settings in " + path +
                      " (line 1: 'window 5 6' is not a setting)");
  std::ofstream(path, std::ios::binary) << std::string(5000, '#');
  loaded = LoadSettings(path, &note);
  EXPECT_EQ(note, "ignoring the settings in " + path + ": cannot read them");

  // A file standing where the folder should be: the save fails and says why.
  fs::path blocked = dir / "blocked";
  std::ofstream(blocked) << "x";
  EXPECT_FALSE(SaveSettings((blocked / "settings").string(), s, &error));
  EXPECT_NE(error.find("cannot"), std::string::npos) << error;
  EXPECT_EQ(Read(path), std::string(5000, '#')) << "a failed save leaves other files alone";
  fs::remove_all(dir);
}

#if !defined(_WIN32)
TEST(Settings, GamesEndingTogetherAndPlantedNamesLeaveAWholeFile) {
  fs::path dir = Scratch("race");
  const std::string path = (dir / "settings").string();
  // Two games saving at the same moment, many times over: each write has its own temporary
  // file, so every file that takes the name is whole.
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      std::string error;
      GameSettings mine = WindowAt(10 + w, 10 + w, 640 + 160 * w, 480 + 120 * w);
      for (int i = 0; i < 200; ++i)
        if (!SaveSettings(path, mine, &error)) _exit(1);
      _exit(0);
    }
  }
  for (pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string note;
  GameSettings loaded = LoadSettings(path, &note);
  EXPECT_EQ(note, "");
  EXPECT_TRUE(loaded.windowWidth == 640 || loaded.windowWidth == 800) << Read(path);
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.path() != path;
  EXPECT_EQ(files, 0) << "no temporary file is left";

  // A link planted under the old temporary name redirects nothing; a FIFO there holds nothing.
  const fs::path victim = dir / "victim";
  std::ofstream(victim) << "keep";
  fs::create_symlink(victim, path + ".new");
  std::string error;
  ASSERT_TRUE(SaveSettings(path, WindowAt(1, 2, 320, 240), &error)) << error;
  EXPECT_EQ(Read(victim), "keep");
  EXPECT_EQ(LoadSettings(path, &note).windowWidth, 320);
  fs::remove(path + ".new");
  ASSERT_EQ(mkfifo((path + ".new").c_str(), 0600), 0);
  ASSERT_TRUE(SaveSettings(path, WindowAt(1, 2, 400, 300), &error)) << error;
  EXPECT_EQ(LoadSettings(path, &note).windowWidth, 400);
  // And a FIFO in place of the file itself is not read (nor waited on).
  fs::remove(path);
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  EXPECT_FALSE(LoadSettings(path, &note).hasWindow);
  EXPECT_NE(note, "");
  fs::remove_all(dir);
}
#endif

// Each test gets a game started on the generated data with a 1280 by 1024 desktop, so that window
// places and display modes have known limits.
class SettingsGameTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    SetDataFolder(KULO01_TEST_DATA_DIR);
    HeadlessSetDesktopSize(1280, 1024);
    // The context is one shared object, so it is destroyed and built again in place. This has to
    // come after the desktop size is set, which the constructor reads, and before AppStart uses
    // the context.
    GetD3DContext()->~CD3DContext();
    new (GetD3DContext()) CD3DContext();  // the windowed size from this desktop
    ASSERT_TRUE(AppStart()) << LastFailure();
  }
  void TearDown() override {
    // The base class finishes first, while the data folder is still set; clearing it afterwards
    // keeps it from reaching later tests.
    AppTest::TearDown();
    SetDataFolder(nullptr);
  }
};

// The window comes back at its size and place, a full-screen mode through the menu's path;
// what is not possible any more (a mode gone, a place off the desktop) is left as it was.
TEST_F(SettingsGameTest, AStartedGameIsPutBackAsRemembered) {
  CD3DContext* context = GetD3DContext();
  ASSERT_EQ(context->Width, 640);
  GameSettings s = WindowAt(100, 50, 800, 600);
  ApplySettings(s);
  EXPECT_EQ(context->Kind, WindowKindWindowed);
  EXPECT_EQ(context->Width, 800);
  EXPECT_EQ(context->Height, 600);
  EXPECT_EQ(context->WindowX, 100);
  EXPECT_EQ(context->WindowY, 50);
  GameSettings kept = SettingsFromContext(*context);
  // Comparing the formatted text checks every stored setting at once, not just the fields read
  // above.
  EXPECT_EQ(FormatSettings(kept), FormatSettings(s));

  s.windowX = 5000;  // off the desktop: the size comes back, the place does not
  s.windowWidth = 400;
  s.windowHeight = 300;
  ApplySettings(s);
  EXPECT_EQ(context->Width, 400);
  // The 100 is left from the first ApplySettings, while the width has already changed to 400: size
  // and place are judged separately.
  EXPECT_EQ(context->WindowX, 100);

  s.fullScreen = true;
  s.modeWidth = 1234;  // not a mode the display lists
  s.modeHeight = 567;
  s.modeBits = 32;
  ApplySettings(s);
  EXPECT_EQ(context->Kind, WindowKindWindowed);

  s.modeWidth = 1024;
  s.modeHeight = 768;
  // A key is marked as held beforehand so that the switch to full screen has something to clear.
  InputHeld = InputUp;
  ApplySettings(s);
  EXPECT_EQ(context->Kind, WindowKindFullScreen);
  EXPECT_EQ(context->Width, 1024);
  EXPECT_EQ(InputHeld, 0u) << "the menu's path forgets held keys";
  kept = SettingsFromContext(*context);
  EXPECT_TRUE(kept.fullScreen);
  EXPECT_EQ(kept.modeWidth, 1024);
  // In full screen Width is the mode's 1024, so the size to remember for the window has to come
  // from WindowedWidth instead.
  EXPECT_EQ(kept.windowWidth, context->WindowedWidth) << "the menu's way back to a window";
  EXPECT_EQ(kept.windowX, 100);
}

// The full-screen key goes to the desktop's own mode and back to the window the player had,
// through the menu's path.
TEST_F(SettingsGameTest, TheFullScreenKeySwitchesToTheDesktopsModeAndBack) {
  CD3DContext* context = GetD3DContext();
  ApplySettings(WindowAt(100, 50, 800, 600));
  ASSERT_TRUE(ToggleFullScreen());
  EXPECT_EQ(context->Kind, WindowKindFullScreen);
  EXPECT_EQ(context->Width, 1280);
  EXPECT_EQ(context->Height, 1024);
  EXPECT_EQ(context->BitsPerPixel, 32);
  ASSERT_TRUE(ToggleFullScreen());
  EXPECT_EQ(context->Kind, WindowKindWindowed);
  EXPECT_EQ(context->Width, 800) << "the window the player had";
  EXPECT_EQ(context->Height, 600);
  EXPECT_EQ(context->WindowX, 100);
}

TEST_F(SettingsGameTest, TheOverlaysVolumeAndMuteComeBackAndAreKept) {
  GameSettings s = WindowAt(100, 50, 800, 600);
  s.overlaysShown = false;
  s.volume = 4;
  s.muted = true;
  ApplySettings(s);
  EXPECT_FALSE(FrameOverlaysShown);
  EXPECT_EQ(GetSoundSystem()->masterVolume, 4);
  EXPECT_TRUE(GetSoundSystem()->muted);
  EXPECT_EQ(FormatSettings(SettingsFromContext(*GetD3DContext())), FormatSettings(s));
}

// Full screen and back: the windowed entry is the window the player had (its size, its place,
// maximised or not), the list says that size, and that is what is remembered.
TEST_F(SettingsGameTest, FullScreenAndBackReturnsToTheWindowThePlayerHad) {
  CD3DContext* context = GetD3DContext();
  ApplySettings(WindowAt(100, 50, 800, 600));
  ASSERT_EQ(context->GetMode(0)->Width, 640) << "a window not yet in full screen keeps the entry";
  ASSERT_TRUE(ApplyDisplayMode(1024, 768, 32, WindowKindFullScreen));
  const DisplayMode* entry = context->GetMode(0);
  EXPECT_EQ(entry->Width, 800);
  EXPECT_EQ(entry->Height, 600);
  GameSettings kept = SettingsFromContext(*context);
  EXPECT_EQ(kept.windowWidth, 800);
  EXPECT_EQ(kept.windowX, 100);
  ASSERT_TRUE(ApplyDisplayMode(entry->Width, entry->Height, entry->BitsPerPixel, entry->Kind));
  EXPECT_EQ(context->Kind, WindowKindWindowed);
  EXPECT_EQ(context->Width, 800);
  EXPECT_EQ(context->Height, 600);
  EXPECT_EQ(context->WindowX, 100);
  EXPECT_EQ(context->WindowY, 50);
  EXPECT_FALSE(SettingsFromContext(*context).maximised);

  // A maximised window: remembered so, through full screen, and maximised again on the way
  // back; the settings say so and a start from them maximises it.
  PlatformMaximiseWindow(context->Window);
  RunPendingMessages();
  EXPECT_EQ(context->WindowMaximised, 1);
  const int32_t maxW = context->Width, maxH = context->Height;
  EXPECT_GT(maxW, 800);
  EXPECT_TRUE(SettingsFromContext(*context).maximised);
  ASSERT_TRUE(ApplyDisplayMode(1024, 768, 32, WindowKindFullScreen));
  EXPECT_EQ(context->GetMode(0)->Width, maxW);
  kept = SettingsFromContext(*context);
  EXPECT_TRUE(kept.maximised && kept.fullScreen);
  ASSERT_TRUE(ApplyDisplayMode(maxW, maxH, 32, WindowKindWindowed));
  RunPendingMessages();
  EXPECT_EQ(context->WindowMaximised, 1);
  EXPECT_EQ(context->Width, maxW);

  // A plain resize ends the maximised state.
  ApplySettings(WindowAt(100, 50, 640, 480));
  Message size = {};
  size.kind = MessageKind::Size;
  size.sizeKind = SizeRestored;
  size.width = 640;
  size.height = 480;
  PlatformSendMessage(context->Window, &size);
  EXPECT_EQ(context->WindowMaximised, 0);
  GameSettings s = WindowAt(100, 50, 640, 480);
  s.maximised = true;
  ApplySettings(s);
  RunPendingMessages();
  EXPECT_EQ(context->WindowMaximised, 1);
  EXPECT_EQ(context->Width, maxW);
}

}  // namespace
