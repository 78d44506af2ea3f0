// The resources of kulo01.exe as Windows reads them: the window class's icon is the game's
// (icon 102, linked into this test as into the game), and the game's own file holds that icon
// at every size from 16 to 256 pixels, its version information and its manifest.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/win32_internal.h"
// After windows.h.
#include <winver.h>

#include "platform/message_recording.h"

namespace {

// Looks resources up through the Win32 calls and compares them with what the build should have
// linked in. The window class's icon is checked in the test's own module, while the icon group,
// manifest and version block come from the file at KULO01_GAME_PATH, which is mapped as data and
// never run. ResourceBytes and VersionText copy what they find into strings, so the checks do not
// depend on how long the module or the version block stays loaded.
constexpr int GameIcon = 102;

TEST(Win32Resources, TheWindowClassShowsTheGamesIcon) {
  ASSERT_TRUE(PlatformRegisterWindowClass("Kulo01IconClass", RecordingProc));
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  ASSERT_TRUE(GetClassInfoExA(Win32Instance(), "Kulo01IconClass", &wc));
  HICON game = LoadIconA(Win32Instance(), MAKEINTRESOURCEA(GameIcon));
  ASSERT_NE(game, nullptr) << "no icon 102 in the module";
  // LoadIconA hands out one shared handle per icon resource of a module, so loading icon 102 again
  // gives the handle the class holds and the handles can be compared directly.
  EXPECT_EQ(wc.hIcon, game);
  EXPECT_NE(wc.hIcon, LoadIconA(nullptr, IDI_APPLICATION));
}

#pragma pack(push, 2)
// The fields take 14 bytes. Without the 2-byte packing the DWORD would pad the struct to 16, and
// the size check and the entry offsets below would be wrong.
struct IconGroupEntry {  // GRPICONDIRENTRY
  BYTE width, height, colours, reserved;
  WORD planes, bits;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

/// A resource's bytes in module, or none.
std::string ResourceBytes(HMODULE module, LPCSTR name, LPCSTR type) {
  // Each step runs only if the one before it succeeded, so a missing resource ends as an empty
  // string.
  HRSRC found = FindResourceA(module, name, type);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(module, found)) : "";
}

/// A text of the game's version information.
std::string VersionText(const std::vector<char>& info, const char* name) {
  char* value = nullptr;
  UINT length = 0;
  std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
  if (!VerQueryValueA(info.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      length == 0)
    return "";
  return std::string(value, std::strlen(value));
}

TEST(Win32Resources, TheGameHoldsItsIconVersionAndManifest) {
  HMODULE game = LoadLibraryExA(KULO01_GAME_PATH, nullptr,
                                LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  ASSERT_NE(game, nullptr) << KULO01_GAME_PATH;

  std::string group = ResourceBytes(game, MAKEINTRESOURCEA(GameIcon), RT_GROUP_ICON);
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  // The group starts with three WORDs, the last of them the entry count at offset 4. Seven icons
  // make 6 + 7 * 14 = 104 bytes.
  std::memcpy(&count, group.data() + 4, 2);
  ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    IconGroupEntry e;
    std::memcpy(&e, group.data() + 6 + i * sizeof e, sizeof e);
    // A width of 256 does not fit in a BYTE, so the format stores it as 0.
    sizes.push_back(e.width == 0 ? 256 : e.width);
    EXPECT_EQ(e.width, e.height);
    EXPECT_EQ(e.bits, 32) << "an icon with its alpha";
  }
  EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 64, 128, 256}));

  std::string manifest = ResourceBytes(game, MAKEINTRESOURCEA(1), RT_MANIFEST);
  for (const char* part :
       {"<dpiAwareness", ">PerMonitorV2<", "Microsoft.Windows.Common-Controls",
        "version=\"6.0.0.0\"", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "asInvoker"})
    EXPECT_NE(manifest.find(part), std::string::npos) << part;
  FreeLibrary(game);

  DWORD handle = 0;
  DWORD size = GetFileVersionInfoSizeA(KULO01_GAME_PATH, &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(KULO01_GAME_PATH, 0, size, info.data()));
  EXPECT_EQ(VersionText(info, "ProductName"), "Kulo01");
  EXPECT_EQ(VersionText(info, "ProductVersion"), KULO01_VERSION);
  EXPECT_EQ(VersionText(info, "FileVersion"), KULO01_VERSION);
  EXPECT_EQ(VersionText(info, "OriginalFilename"), "kulo01.exe");
  EXPECT_NE(VersionText(info, "LegalCopyright").find("MIT License"), std::string::npos);
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof *fixed);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileType, DWORD{VFT_APP});
  char numbers[64];
  // The high and low words are split out: 0x00010002 and 0x00030000 print as "1.2.3". The fourth
  // part is left out.
  std::snprintf(numbers, sizeof numbers, "%lu.%lu.%lu", fixed->dwFileVersionMS >> 16,
                fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16);
  EXPECT_STREQ(numbers, KULO01_VERSION);
}

}  // namespace
