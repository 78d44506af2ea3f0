// Compares the frames two runners drew of the same ticks (one folder of frame-NNNNNN.png from
// the OpenGL device, one from the Direct3D 7 device) with the trace of the run, and fails
// unless every pair agrees within the tolerance below:
//   kulo01-frame-compare OPENGL_DIR DIRECT3D_DIR TRACE
//
// The tolerance. Both devices rasterise with the same rules (pixel centres on integer
// coordinates, the top-left fill rule) and, on these machines, on the same software
// rasteriser, so most pixels come out identical; what differs is
//  - texture filtering, by a level or two: the fixed-function stages run as different shaders
//    (the OpenGL backend's and Wine's translation of Direct3D's), whose interpolated texture
//    coordinates differ in the last bits;
//  - edges, by a one-pixel step: transformed vertices are snapped to the pixel grid through
//    different viewport arithmetic, so a pixel an edge passes through may be covered in one
//    picture and not in the other, and the odd crack where two of the field's polygons meet
//    in a T shows the background in only one of them.
// So, for each pair:
//  1. at least 85% of the pixels are identical and at least 98% within 2 levels per channel
//     (measured on the script of compare_frames.sh: 87% to 91%, and 98.9% to 99.5%);
//  2. every pixel lies within 32 levels of some pixel at most one pixel away in the other
//     picture, both ways, but for at most 64 pixels, the cracks (measured: 4 to 20);
//  3. the overlay is in the same pixels: in the caption, the frame rate and every open menu
//     window (its rectangle from the trace), each text pixel (all channels at least 0xE0 in
//     either picture) and each pixel of a window's two-pixel border is within 16 levels of the
//     same pixel of the other picture, with no one-pixel slack. The overlay is drawn with
//     screen-space vertices on both devices; only its glyphs' filtering may differ (measured:
//     within 15).
// The shadow tint (black at alpha 0x60 over the stencil) keeps exactly 159/255 on both devices
// (the devices' shared pixel tests); shadowed field pixels are among the identical ones here.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double IdenticalShare = 0.85;
constexpr double NearShare = 0.98;
constexpr int NearLevels = 2;
constexpr int StepLevels = 32;
constexpr int StepOutliers = 64;
constexpr int OverlayLevels = 16;
constexpr int TextLevel = 0xE0;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* At(int x, int y) const {
    return rgb.data() + 3 * (static_cast<size_t>(y) * static_cast<size_t>(width) + x);
  }
};

bool Read(const std::string& path, Picture* out) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  out->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, out->rgb.data(), 0, nullptr)) return false;
  out->width = static_cast<int>(image.width);
  out->height = static_cast<int>(image.height);
  return true;
}

int Distance(const uint8_t* a, const uint8_t* b) {
  int d = 0;
  for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(int{a[k]} - int{b[k]}));
  return d;
}

/// The distance from a's pixel (x, y) to the nearest colour of b within one pixel.
int StepDistance(const Picture& a, const Picture& b, int x, int y) {
  int best = 255;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int u = x + dx, v = y + dy;
      if (u >= 0 && v >= 0 && u < b.width && v < b.height)
        best = std::min(best, Distance(a.At(x, y), b.At(u, v)));
    }
  return best;
}

struct Rect {
  int x0, y0, x1, y1;  ///< right and bottom exclusive
  bool window;         ///< a menu window: its border counts too
};

/// The menu windows of each tick of the trace.
std::map<int, std::vector<Rect>> MenuWindows(const std::string& path) {
  std::map<int, std::vector<Rect>> windows;
  std::ifstream in(path);
  std::string line;
  auto field = [](const std::string& s, size_t from, const char* name) {
    size_t at = s.find(std::string("\"") + name + "\":", from);
    return at == std::string::npos ? -1 : std::atoi(s.c_str() + at + std::string(name).size() + 3);
  };
  while (std::getline(in, line)) {
    int tick = field(line, 0, "tick");
    size_t at = line.find("\"menu\":[");
    if (tick < 0 || at == std::string::npos) continue;
    for (at = line.find('{', at); at != std::string::npos; at = line.find('{', at + 1)) {
      int x = field(line, at, "x"), y = field(line, at, "y");
      windows[tick].push_back(
          Rect{x, y, x + field(line, at, "width"), y + field(line, at, "height"), true});
    }
  }
  return windows;
}

/// Checks one pair; prints what it found; false when it is outside the tolerance.
bool Compare(const std::string& name, const Picture& gl, const Picture& d3d,
             const std::vector<Rect>& windows) {
  if (gl.width != d3d.width || gl.height != d3d.height || gl.width == 0) {
    std::printf("%s: sizes %dx%d and %dx%d\n", name.c_str(), gl.width, gl.height, d3d.width,
                d3d.height);
    return false;
  }
  const int w = gl.width, h = gl.height;
  long identical = 0, nearby = 0, outliers = 0;
  int worstStep = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int d = Distance(gl.At(x, y), d3d.At(x, y));
      identical += d == 0;
      nearby += d <= NearLevels;
      if (d <= StepLevels) continue;
      int step = std::max(StepDistance(gl, d3d, x, y), StepDistance(d3d, gl, x, y));
      worstStep = std::max(worstStep, step);
      outliers += step > StepLevels;
    }
  // The overlay's places, from the virtual 640 x 480 screen to this size.
  auto scaled = [&](int x0, int y0, int x1, int y1) {
    return Rect{x0 * w / 640, y0 * h / 480, x1 * w / 640, y1 * h / 480, false};
  };
  std::vector<Rect> overlay = {scaled(20, 396, 200, 446), scaled(516, 4, 640, 34)};
  for (const Rect& r : windows) overlay.push_back(r);
  int worstOverlay = 0;
  for (const Rect& r : overlay)
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, h); ++y)
      for (int x = std::max(r.x0, 0); x < std::min(r.x1, w); ++x) {
        const uint8_t *a = gl.At(x, y), *b = d3d.At(x, y);
        bool text =
            std::min({a[0], a[1], a[2]}) >= TextLevel || std::min({b[0], b[1], b[2]}) >= TextLevel;
        bool border = r.window && (x < r.x0 + 2 || y < r.y0 + 2 || x >= r.x1 - 2 || y >= r.y1 - 2);
        if (text || border) worstOverlay = std::max(worstOverlay, Distance(a, b));
      }
  const double all = static_cast<double>(w) * h;
  bool ok = identical >= IdenticalShare * all && nearby >= NearShare * all &&
            outliers <= StepOutliers && worstOverlay <= OverlayLevels;
  std::printf(
      "%s: %.2f%% identical, %.2f%% within %d, %ld pixels beyond %d a step away (worst "
      "%d), overlay within %d%s\n",
      name.c_str(), 100.0 * identical / all, 100.0 * nearby / all, NearLevels, outliers, StepLevels,
      worstStep, worstOverlay, ok ? "" : ": OUTSIDE THE TOLERANCE");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: kulo01-frame-compare OPENGL_DIR DIRECT3D_DIR TRACE\n");
    return 2;
  }
  const std::map<int, std::vector<Rect>> windows = MenuWindows(argv[3]);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::string name = entry.path().filename().string();
    if (name.rfind("frame-", 0) == 0 && entry.path().extension() == ".png") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    std::printf("no frames in %s\n", argv[1]);
    return 1;
  }
  bool ok = true;
  for (const std::string& name : names) {
    Picture gl, d3d;
    if (!Read(std::string(argv[1]) + "/" + name, &gl) ||
        !Read(std::string(argv[2]) + "/" + name, &d3d)) {
      std::printf("%s: cannot read both pictures\n", name.c_str());
      ok = false;
      continue;
    }
    int tick = std::atoi(name.c_str() + 6);
    auto found = windows.find(tick);
    ok = Compare(name, gl, d3d, found == windows.end() ? std::vector<Rect>{} : found->second) && ok;
  }
  std::printf("%zu frames %s\n", names.size(), ok ? "within the tolerance" : "NOT all within it");
  return ok ? 0 : 1;
}
