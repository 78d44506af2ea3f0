// kulo01-sim --frames: the frames drawn on the real 3D device off screen leave the trace as it
// is, come out the same twice, follow a full-screen pick to the mode's size, show what the
// drawing rules put where the trace says (the display-mode list's scroll thumb before and after
// a drag, the menu box, the profiler's scale line), and a run without a usable 3D device says so.
#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

namespace fs = std::filesystem;

/// A decoded frame: RGB rows, top first.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = rgb.data() + 3 * (static_cast<size_t>(y) * width + x);
    return (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
  }
};

Picture ReadPicture(const std::string& path) {
  Picture picture;
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return picture;
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  picture.rgb = std::move(rgb);
  return picture;
}

/// The value of field in the index-th menu window of a trace line; -1 when absent.
int MenuField(const std::string& line, int index, const std::string& field) {
  size_t at = line.find("\"menu\":[");
  for (int i = 0; at != std::string::npos && i <= index; ++i) at = line.find('{', at + 1);
  if (at == std::string::npos) return -1;
  const size_t end = line.find('}', at);
  const size_t f = line.find("\"" + field + "\":", at);
  if (f == std::string::npos || f > end) return -1;
  return std::stoi(line.substr(f + field.size() + 3));
}

/// The rows y0 < y1 of the run of thumb-coloured pixels in column x, or {-1, -1}.
std::pair<int, int> ThumbRun(const Picture& p, int x) {
  constexpr uint32_t Thumb = 0x8080C0;
  int top = -1, bottom = -1;
  for (int y = 0; y < p.height; ++y) {
    if (p.At(x, y) != Thumb) continue;
    if (top < 0) top = y;
    bottom = y + 1;
  }
  return {top, bottom};
}

class FramesTest : public SimTest {
 protected:
  RunResult Sim(std::vector<std::string> args) {
    args.insert(args.begin(), {"--data", KULO01_TEST_DATA_DIR});
    return Run(args);
  }
  std::string Frame(const std::string& folder, int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame-%06d.png", tick);
    return dir + "/" + folder + name;
  }
};

TEST_F(FramesTest, FramesLeaveTheTraceAsItIsAndComeOutTheSameTwice) {
  const std::string script = std::string(KULO01_SIM_TEST_DIR) + "/golden_script.txt";
  const std::vector<std::string> args = {"--ticks", "150", "--script", script};
  RunResult plain = Sim(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  for (const char* folder : {"a", "b"}) {
    std::vector<std::string> drawn = args;
    drawn.insert(drawn.end(), {"--frames", dir + "/" + folder, "--every", "25"});
    RunResult r = Sim(drawn);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(r.out == plain.out) << "drawing frames changed the trace";
  }
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir + "/a")) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 6) << "frames after ticks 0, 25, ..., 125";
  for (int tick = 0; tick < 150; tick += 25) {
    const std::string a = ReadFile(Frame("a", tick));
    ASSERT_FALSE(a.empty()) << Frame("a", tick);
    EXPECT_TRUE(a == ReadFile(Frame("b", tick))) << "tick " << tick;
    const Picture p = ReadPicture(Frame("a", tick));
    EXPECT_EQ(p.width, 640);
    EXPECT_EQ(p.height, 480);
  }
}

TEST_F(FramesTest, TheListsThumbFollowsADragAndAFullScreenPickSizesTheFrames) {
  // Pause, open the display-mode list, drag its thumb down by two rows, pick the row then at
  // the top (800 x 600) and so go full screen.
  const std::string script = dir + "/list.txt";
  WriteFile(script,
            "0 move 320 240\n2 rdown\n3 rup\n5 move 100 90\n6 ldown\n7 lup\n"
            "10 move 280 150\n11 ldown\n13 move 280 181\n15 lup\n"
            "18 move 120 116\n19 ldown\n20 lup\n");
  RunResult r = Sim({"--ticks", "25", "--script", script, "--frames", dir + "/f", "--every", "3"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> trace = Lines(r.out);
  ASSERT_EQ(trace.size(), 25u);

  for (int tick : {9, 15}) {
    const std::string& line = trace[static_cast<size_t>(tick)];
    const int x = MenuField(line, 1, "x"), y = MenuField(line, 1, "y");
    const int width = MenuField(line, 1, "width"), height = MenuField(line, 1, "height");
    const int rows = MenuField(line, 1, "rows"), visible = MenuField(line, 1, "visible");
    const int scroll = MenuField(line, 1, "scroll");
    ASSERT_EQ(rows, 8) << "the seven 32-bit modes behind the window";
    ASSERT_EQ(visible, 6);
    EXPECT_EQ(scroll, tick == 9 ? 0 : 2);
    const Picture p = ReadPicture(Frame("f", tick));
    ASSERT_EQ(p.width, 640);
    // The thumb spans the visible rows' share of the track (right - 20 .. right, from 34 below
    // the window's origin to 10 above its bottom); the client area is the overlay's 640 x 480.
    const double top = y + 34, length = height - 44;
    const auto [thumbTop, thumbBottom] = ThumbRun(p, x + width - 10);
    EXPECT_NEAR(thumbTop, top + length * scroll / rows, 3) << "tick " << tick;
    EXPECT_NEAR(thumbBottom, top + length * (scroll + visible) / rows, 3) << "tick " << tick;
    // The half-transparent blue box of the pause menu, left of its rows.
    const uint32_t box = p.At(MenuField(line, 0, "x") + 4, MenuField(line, 0, "y") + 88);
    EXPECT_GE(box & 0xFF, 0x7Fu);
    EXPECT_LT(box >> 16, 0x81u);
    // The profiler's scale line, drawn after the scene: white at half alpha over x 32..607.
    for (int lx = 40; lx < 600; lx += 40) {
      const uint32_t c = p.At(lx, 472);
      EXPECT_TRUE((c >> 16) >= 0x7F && ((c >> 8) & 0xFF) >= 0x7F && (c & 0xFF) >= 0x7F)
          << std::hex << c << " at x " << std::dec << lx;
    }
  }
  const Picture before = ReadPicture(Frame("f", 18)), after = ReadPicture(Frame("f", 21));
  EXPECT_EQ(before.width, 640);
  EXPECT_EQ(after.width, 800);
  EXPECT_EQ(after.height, 600);
}

TEST_F(FramesTest, WithoutAUsable3DDeviceOrFolderTheRunSaysSo) {
  RunResult noDevice = Run({"--data", KULO01_TEST_DATA_DIR, "--ticks", "3", "--frames", dir + "/f"},
                           {"__EGL_VENDOR_LIBRARY_FILENAMES=" + dir + "/none.json"});
  EXPECT_EQ(noDevice.status, 1);
  EXPECT_EQ(noDevice.err.rfind("kulo01-sim: cannot draw frames: ", 0), 0u) << noDevice.err;
  EXPECT_EQ(Lines(noDevice.err).size(), 1u) << noDevice.err;
  EXPECT_EQ(noDevice.out, "");

  WriteFile(dir + "/taken", "a file");
  RunResult notAFolder = Run({"--data", KULO01_TEST_DATA_DIR, "--frames", dir + "/taken"});
  EXPECT_EQ(notAFolder.status, 2);
  EXPECT_EQ(notAFolder.err, "kulo01-sim: --frames: " + dir + "/taken is not a folder\n");
}

// A frame that cannot be written ends the run with one line of ours that says why, and none of
// the PNG library's own.
TEST_F(FramesTest, AFrameThatCannotBeWrittenSaysWhyInOneLine) {
  // A full disk: the first frame's name leads to /dev/full.
  ASSERT_TRUE(fs::create_directory(dir + "/full"));
  fs::create_symlink("/dev/full", Frame("full", 0));
  RunResult full = Sim({"--ticks", "3", "--frames", dir + "/full"});
  EXPECT_NE(full.status, 0);
  EXPECT_EQ(full.err, "kulo01-sim: cannot write the picture " + Frame("full", 0) +
                          ": No space left on device\n");
  // A folder where no file can be made (sysfs takes none, even from root).
  if (fs::is_directory("/sys")) {
    RunResult locked = Sim({"--ticks", "3", "--frames", "/sys"});
    EXPECT_NE(locked.status, 0);
    const std::string said = "kulo01-sim: cannot write the picture /sys/frame-000000.png: ";
    EXPECT_EQ(locked.err.rfind(said, 0), 0u) << locked.err;
    EXPECT_GT(locked.err.size(), said.size() + 1) << "a reason follows";
    EXPECT_EQ(Lines(locked.err).size(), 1u) << locked.err;
  }
}

}  // namespace
