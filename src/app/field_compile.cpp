// Compiling a field on the spot: the builder's own compiler, its refusal line passed on.
#include "app/field_compile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#ifdef KULO01_FIELD_COMPILER
#include <unistd.h>

#include "field/field_compiler.h"
#endif

namespace {

// Folders made by this process, one per compiled field. The count also numbers the next folder, so
// two scenes with the same stem do not overwrite each other: the first goes to a folder ending in
// -0, the second to one ending in -1.
std::vector<std::string> Made;

}  // namespace

bool CompileFieldOnTheSpot(const std::string& scene, std::string* archive, std::string* error) {
#ifdef KULO01_FIELD_COMPILER
  // The compiler and the filesystem calls without an error code report by exception; the catch
  // below turns that into the one line the caller expects.
  try {
    FieldMends mends;
    const Bytes bytes = FieldArchive(CompileField(scene, &mends));
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
    if (ec) {
      *error = "no folder for temporary files: " + ec.message();
      return false;
    }
    const std::string stem = std::filesystem::path(scene).stem().string();
    // The archive keeps the scene's name (a recording names its field by it), in a folder
    // of this process's own.
    const std::filesystem::path folder =
        dir / ("kulo01-field-" + std::to_string(static_cast<long>(getpid())) + "-" +
               std::to_string(Made.size()));
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / (stem + ".bin")).string();
    std::FILE* f = ec ? nullptr : std::fopen(path.c_str(), "wb");
    const bool written = f && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only at the close, so a failed close counts as a failed
    // write: the null pointer makes the test below refuse the archive.
    if (f && std::fclose(f) != 0) f = nullptr;
    // Noted before the result is looked at, so that a folder left by a failed write is removed
    // too.
    Made.push_back(folder.string());
    if (!written || !f) {
      *error = "cannot write the compiled field " + path;
      return false;
    }
    *archive = path;
    return true;
  } catch (const std::exception& e) {
    *error = scene + ": " + e.what();
    return false;
  }
#else
  *error = scene +
           ": this build cannot compile glTF scenes; compile it with kulo01-databuild "
           "field IN.glb -o OUT.bin and give OUT.bin";
  (void)archive;
  return false;
#endif
}

void RemoveCompiledFields() {
  std::error_code ec;
  for (const std::string& folder : Made) std::filesystem::remove_all(folder, ec);
  Made.clear();
}

bool ChooseField(const std::string& arg, FieldChoice* out, std::string* error) {
  if (!IsGltfPath(arg)) return ResolveField(arg, out, error);
  std::string archive;
  // The archive's path holds a dot, so ResolveField takes it as a file and names the field by its
  // stem, which is the scene's own.
  return CompileFieldOnTheSpot(arg, &archive, error) && ResolveField(archive, out, error);
}
