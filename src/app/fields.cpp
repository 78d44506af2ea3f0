// Choosing the field: names, files and the hash of a field's archive.
#include "app/fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/sim/sim_options.h"
#include "resource/archives.h"
#include "resource/file_loader.h"

static_assert(FieldNameCapacity == ScriptFieldNameCapacity);

namespace {

FieldChoice Current = {DefaultFieldName, ""};

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  std::string end = s.substr(s.size() - t.size());
  std::transform(end.begin(), end.end(), end.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == t;
}

std::string FieldsFolder() {
  char path[DataPathCapacity];
  return DataFilePath(FieldsFolderName, path) ? path : "";
}

}  // namespace

bool IsGltfPath(const std::string& arg) { return EndsWith(arg, ".glb") || EndsWith(arg, ".gltf"); }

std::vector<std::string> ShippedFieldNames() {
  std::vector<std::string> names;
  std::error_code ec;
  const std::string folder = FieldsFolder();
  if (!folder.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::filesystem::path p = entry.path();
      const std::string stem = p.stem().string();
      if (p.extension() == ".bin" && stem != DefaultFieldName && stem.size() <= FieldNameCapacity &&
          stem.find_first_of("./\\ ") == std::string::npos)
        names.push_back(stem);
    }
  }
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), DefaultFieldName);
  return names;
}

bool ResolveField(const std::string& arg, FieldChoice* out, std::string* error) {
  if (arg.empty()) {
    *error = "--field needs a name or a file";
    return false;
  }
  if (arg.find_first_of("./\\") == std::string::npos) {
    if (arg == DefaultFieldName) {
      *out = FieldChoice{DefaultFieldName, ""};
      return true;
    }
    const std::vector<std::string> names = ShippedFieldNames();
    if (arg.size() <= FieldNameCapacity &&
        std::find(names.begin(), names.end(), arg) != names.end()) {
      *out = FieldChoice{arg, FieldsFolder() + "/" + arg + ".bin"};
      return true;
    }
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    *error = "there is no field " + Quoted(arg) + " (the fields are " + list + ")";
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(arg, ec)) {
    *error = "there is no field file " + Shown(arg, ShownPathChars);
    return false;
  }
  std::string name = std::filesystem::path(arg).stem().string();
  if (name.empty() || name.size() > FieldNameCapacity ||
      name.find_first_of(" \t\r\n#") != std::string::npos)
    name = "field";
  *out = FieldChoice{name, arg};
  return true;
}

void UseField(const FieldChoice& choice) {
  Current = choice;
  SetFieldArchivePath(choice.path.c_str());
}

const FieldChoice& CurrentField() { return Current; }

bool FieldArchiveHash(const FieldChoice& choice, uint64_t* hash, std::string* error) {
  char path[DataPathCapacity];
  const bool named = choice.path.empty() ? DataFilePath(ArchiveNames[FieldArchiveIndex], path)
                                         : choice.path.size() < sizeof path;
  if (named && !choice.path.empty()) std::snprintf(path, sizeof path, "%s", choice.path.c_str());
  LoadedFile file = {};
  if (!named || !ReadWholeFile(path, 16, &file)) {
    *error = "cannot read the field " + Quoted(choice.name);
    return false;
  }
  *hash = FieldHash(file.Data, file.Size);
  FreeLoadedFile(&file);
  return true;
}

bool FieldForScript(const ScriptEvent* line, const FieldChoice* given, FieldChoice* out,
                    std::string* error) {
  if (!line) {
    *out = given ? *given : FieldChoice{DefaultFieldName, ""};
    return true;
  }
  const std::string name = line->fieldName;
  if (given) {
    *out = *given;
  } else if (!ResolveField(name, out, error)) {
    *error = "the recording was played on the field " + Quoted(name) +
             ", which is not here (give its archive or scene with --field)";
    return false;
  }
  uint64_t hash = 0;
  if (!FieldArchiveHash(*out, &hash, error)) return false;
  if (hash != line->fieldHash) {
    char text[80];
    std::snprintf(text, sizeof text, "%016llx, not %016llx", static_cast<unsigned long long>(hash),
                  static_cast<unsigned long long>(line->fieldHash));
    *error = "the field " + Quoted(out->name) + " is not the one the recording was played on " +
             "(its hash is " + text + ")";
    return false;
  }
  return true;
}
