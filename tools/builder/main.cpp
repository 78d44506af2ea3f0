// kulo01-databuild: writes the game's data files into a folder.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "builder/content.h"
#include "format/archive_writer.h"

namespace {

void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: kulo01-databuild [--font FILE] OUTDIR\n"
               "Writes the game's data files into OUTDIR (created when missing):\n"
               "  ball.bin, fld.bin, common.bin, ascii8.tximlz\n"
               "  --font FILE  the font to rasterise (default %s)\n"
               "  --help       this text\n",
               DefaultFontPath);
}

void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + path.string() + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const bool closed = std::fclose(f) == 0;
  if (!ok || !closed) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  std::string outDir, fontPath = DefaultFontPath;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    if (arg == "--font") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "kulo01-databuild: --font needs a file\n");
        return 1;
      }
      fontPath = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "kulo01-databuild: unknown option %s\n", arg.c_str());
      Usage(stderr);
      return 1;
    } else if (outDir.empty()) {
      outDir = arg;
    } else {
      std::fprintf(stderr, "kulo01-databuild: only one output folder, got %s and %s\n",
                   outDir.c_str(), arg.c_str());
      return 1;
    }
  }
  if (outDir.empty()) {
    Usage(stderr);
    return 1;
  }
  try {
    const std::filesystem::path dir(outDir);
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + outDir + ": " + ec.message());
    const BallParts balls = BuildBalls();
    const FieldParts field = BuildField();
    const Bytes font = BuildFont(fontPath);
    WriteFile(dir / "ball.bin", WriteContainer({balls.meshes, balls.texture, balls.shadows}));
    WriteFile(dir / "fld.bin",
              WriteContainer({field.mesh, field.texture, field.collision, field.shadow}));
    WriteFile(dir / "common.bin", WriteContainer({BuildSoundBank(), BuildParticleTexture()}));
    WriteFile(dir / "ascii8.tximlz", font);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kulo01-databuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
