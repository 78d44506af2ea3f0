// kulo01-databuild: writes the game's data files into a folder.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#include "builder/content.h"
#include "format/archive_writer.h"

namespace {

// Command-line entry of the data builder. Arguments are parsed first, then the output folder is
// created and the parts are built in memory, and only after that does WriteFile replace the files
// one at a time. Standard exceptions from building or writing reach the single handler in main,
// which prints the message and returns 1.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: kulo01-databuild [--font FILE] OUTDIR\n"
               "Writes the game's data files into OUTDIR (created when missing):\n"
               "  ball.bin, fld.bin, common.bin, ascii8.tximlz\n"
               "  --font FILE  the font to rasterise (default %s)\n"
               "  --help       this text\n",
               DefaultFontPath);
}

/// Writes the file whole under a temporary name, then renames it, so that a failed run never
/// leaves a half-written file behind.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // The temporary file sits beside its target, so the rename does not have to cross file systems,
  // which can fail.
  const std::filesystem::path part = path.string() + ".part";
  std::FILE* f = std::fopen(part.string().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + part.string() + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes buffered bytes, so a full disk may show up only here. It runs even after a
  // short write, so that the handle is released.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (ok && closed) std::filesystem::rename(part, path, ec);
  if (!ok || !closed || ec) {
    // Reusing ec drops the result of the removal; the error thrown next is about the write itself.
    std::filesystem::remove(part, ec);
    throw std::runtime_error("cannot write " + path.string());
  }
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
      // Takes the next argument whatever it looks like, and steps past it so that it is not read
      // as the output folder.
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
    // Everything is made before anything is written.
    const Bytes font = BuildFont(fontPath);
    const BallParts balls = BuildBalls();
    const FieldParts field = BuildField();
    const Bytes ballFile = WriteContainer({balls.meshes, balls.texture, balls.shadows});
    const Bytes fieldFile =
        WriteContainer({field.mesh, field.texture, field.collision, field.shadow});
    const Bytes commonFile = WriteContainer({BuildSoundBank(), BuildParticleTexture()});
    // A failure from here on leaves the files already renamed in place, so the folder can hold a
    // mix of new and old ones.
    WriteFile(dir / "ball.bin", ballFile);
    WriteFile(dir / "fld.bin", fieldFile);
    WriteFile(dir / "common.bin", commonFile);
    WriteFile(dir / "ascii8.tximlz", font);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kulo01-databuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
