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
#include "field/field_compiler.h"
#include "format/archive_writer.h"

namespace {

// The caller picks the stream: stdout when help was asked for, stderr when the arguments were
// wrong.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: kulo01-databuild [--font FILE] OUTDIR\n"
               "       kulo01-databuild field IN.glb|IN.gltf -o OUT.bin\n"
               "Writes the game's data files into OUTDIR (created when missing):\n"
               "  ball.bin, fld.bin, common.bin, ascii8.tximlz\n"
               "or compiles a field authored as a glTF 2.0 scene into a field archive\n"
               "(see docs/fields.md)\n"
               "  --font FILE  the font to rasterise (default %s)\n"
               "  --help       this text\n",
               DefaultFontPath);
}

/// Writes the file whole under a temporary name, then renames it, so that a failed run never
/// leaves a half-written file behind.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
  // The temporary name only appends to the target's, so both lie in the same folder and the rename
  // need not move data between file systems.
  const std::filesystem::path part = path.string() + ".part";
  std::FILE* f = std::fopen(part.string().c_str(), "wb");
  if (!f) throw std::runtime_error("cannot create " + part.string() + ": " + std::strerror(errno));
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes what is still buffered, so a full disk may show up only here. It runs even
  // after a short write, so the handle is released either way.
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  // The overload with an error code does not throw, so a failed rename reaches the same cleanup as
  // a failed write.
  if (ok && closed) std::filesystem::rename(part, path, ec);
  if (!ok || !closed || ec) {
    // This overwrites ec, so a failed removal goes unreported and the write error is what the
    // caller sees.
    std::filesystem::remove(part, ec);
    throw std::runtime_error("cannot write " + path.string());
  }
}

/// kulo01-databuild field IN -o OUT: 0 when written, 1 with one line otherwise.
int CompileFieldCommand(int argc, char** argv) {
  std::string in, out;
  // Starts at 2 because argv[1] is the word "field" that main matched.
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // An -o with nothing after it fails this test and is reported below as an unknown option. If
    // -o is repeated, the last one wins.
    if (arg == "-o" && i + 1 < argc) {
      out = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "kulo01-databuild: field: unknown option %s\n", arg.c_str());
      return 1;
    } else if (in.empty()) {
      in = arg;
    } else {
      std::fprintf(stderr, "kulo01-databuild: field: one input file only\n");
      return 1;
    }
  }
  if (in.empty() || out.empty()) {
    std::fprintf(stderr, "usage: kulo01-databuild field IN.glb|IN.gltf -o OUT.bin\n");
    return 1;
  }
  try {
    FieldMends mends;
    // The archive is complete in memory before WriteFile runs, so a refused scene leaves an
    // existing output file untouched.
    const Bytes archive = FieldArchive(CompileField(in, &mends));
    for (const std::string& line : mends.lines)
      std::fprintf(stderr, "kulo01-databuild: %s: mended: %s\n", in.c_str(), line.c_str());
    WriteFile(out, archive);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kulo01-databuild: %s: %s\n", in.c_str(), e.what());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Only the first argument selects this mode, so an output folder of that name has to be given as
  // ./field.
  if (argc >= 2 && std::string(argv[1]) == "field") return CompileFieldCommand(argc, argv);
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
      // Takes the next argument as it stands, even one that begins with a dash.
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
    // A folder that already exists is no error but makes the call return false, so ec is tested
    // instead.
    std::filesystem::create_directories(dir, ec);
    if (ec) throw std::runtime_error("cannot create " + outDir + ": " + ec.message());
    // Everything is made before anything is written.
    const Bytes font = BuildFont(fontPath);
    const BallParts balls = BuildBalls();
    const FieldParts field = BuildField();
    const Bytes ballFile = WriteContainer({balls.meshes, balls.texture, balls.shadows});
    // Same part order as FieldArchive, so a compiled field has the layout of fld.bin.
    const Bytes fieldFile =
        WriteContainer({field.mesh, field.texture, field.collision, field.shadow});
    const Bytes commonFile = WriteContainer({BuildSoundBank(), BuildParticleTexture()});
    WriteFile(dir / "ball.bin", ballFile);
    WriteFile(dir / "fld.bin", fieldFile);
    WriteFile(dir / "common.bin", commonFile);
    // BuildFont already returns a compressed chain, so it is written without a container.
    WriteFile(dir / "ascii8.tximlz", font);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kulo01-databuild: %s\n", e.what());
    return 1;
  }
  return 0;
}
