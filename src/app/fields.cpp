// Choosing the field: names, files and the hash of a field's archive.
#include "app/fields.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "app/game.h"
#include "app/recorder.h"
#include "app/sim/sim_options.h"
#include "overlay/menu.h"
#include "platform/failure.h"
#include "resource/archives.h"
#include "resource/file_loader.h"
#include "scene/frame_render.h"

// Names accepted here go to the recorder and come back in script events, so both sides must allow
// the same length.
static_assert(FieldNameCapacity == ScriptFieldNameCapacity);

namespace {

// The field in use. An empty path stands for the default archive of the data folder, here and in
// each other FieldChoice.
FieldChoice Current = {DefaultFieldName, "", true};
// The field named at the start; it means something only while HaveGiven is true.
FieldChoice Given;
bool HaveGiven = false;

/// The field list's rows and the names the menu shows.
std::vector<FieldChoice> Listed;
// Pointers into the strings of Listed, handed on to the menu: changing Listed leaves them dangling
// until PrepareFieldList fills them again.
std::vector<const char*> ListedNames;
// A row of Listed waiting for RunPendingFieldSwitch, or -1 for none.
int32_t PendingPick = -1;
/// How long a field that did not load is said on screen: four seconds.
constexpr int32_t FieldNoticeTicks = 240;
bool PicksSwitch = true;

/// The row of the field in use, -1 when it is not listed.
int32_t CurrentRow() {
  // Name and path must both match, since a file given by path may have the same name as a shipped
  // field.
  for (size_t i = 0; i < Listed.size(); ++i)
    if (Listed[i].name == Current.name && Listed[i].path == Current.path)
      return static_cast<int32_t>(i);
  return -1;
}

bool EndsWith(const std::string& s, const char* tail) {
  const std::string t = tail;
  if (s.size() < t.size()) return false;
  // Only the end of the string is lowered, so tail must be given in lower case: "A.GLB" matches
  // ".glb".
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
    // With the error code, a folder that cannot be opened gives an empty walk instead of an
    // exception, and the default field is still listed.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      const std::filesystem::path p = entry.path();
      const std::string stem = p.stem().string();
      // A stem with a dot or a slash is left out because ResolveField would take it for a file.
      // The default name is skipped here, as it is added below.
      if (p.extension() == ".bin" && stem != DefaultFieldName && stem.size() <= FieldNameCapacity &&
          stem.find_first_of("./\\ ") == std::string::npos)
        names.push_back(stem);
    }
  }
  // Directory order is unspecified, hence the sort; the default goes in afterwards so that it
  // stays first whatever its name.
  std::sort(names.begin(), names.end());
  names.insert(names.begin(), DefaultFieldName);
  return names;
}

bool ResolveField(const std::string& arg, FieldChoice* out, std::string* error) {
  if (arg.empty()) {
    *error = "--field needs a name or a file";
    return false;
  }
  // A dot or a slash makes the argument a file: "abc" is looked up among the shipped names,
  // "abc.bin" or "./abc" on the disk. On failure *out is left as it was, which StartingField
  // relies on.
  if (arg.find_first_of("./\\") == std::string::npos) {
    if (arg == DefaultFieldName) {
      *out = FieldChoice{DefaultFieldName, "", true};
      return true;
    }
    const std::vector<std::string> names = ShippedFieldNames();
    if (arg.size() <= FieldNameCapacity &&
        std::find(names.begin(), names.end(), arg) != names.end()) {
      *out = FieldChoice{arg, FieldsFolder() + "/" + arg + ".bin", true};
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
  // A stem that is empty, too long or holds blanks or '#' is replaced: "my field.bin" gets the
  // name "field", while its path is kept unchanged.
  if (name.empty() || name.size() > FieldNameCapacity ||
      name.find_first_of(" \t\r\n#") != std::string::npos)
    name = "field";
  *out = FieldChoice{name, arg};
  return true;
}

// Only notes the choice and the path for the next load; SwitchToField is what changes the archive
// in a running game.
void UseField(const FieldChoice& choice) {
  Current = choice;
  SetFieldArchivePath(choice.path.c_str());
}

const FieldChoice& CurrentField() { return Current; }

bool FieldArchiveHash(const FieldChoice& choice, uint64_t* hash, std::string* error) {
  char path[DataPathCapacity];
  // The chosen path must fit the buffer with its closing zero, hence the strict comparison; a
  // longer one is refused rather than cut.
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

// Without a field line the given field or the default is taken unchecked. With one, the archive
// must have the recorded hash; a given field may then have another name, as only its content is
// compared. *out may be filled even when the result is false.
bool FieldForScript(const ScriptEvent* line, const FieldChoice* given, FieldChoice* out,
                    std::string* error) {
  if (!line) {
    *out = given ? *given : FieldChoice{DefaultFieldName, "", true};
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

void SetGivenField(const FieldChoice* given) {
  HaveGiven = given != nullptr;
  Given = given ? *given : FieldChoice{};
}

// Call it after SetGivenField and UseField: the list takes in the given field, and the marked row
// comes from the current one.
void PrepareFieldList() {
  Listed.clear();
  ListedNames.clear();
  for (const std::string& name : ShippedFieldNames()) {
    FieldChoice choice;
    std::string ignored;
    if (ResolveField(name, &choice, &ignored)) Listed.push_back(choice);
  }
  // A shipped field that was given is already among the names above.
  if (HaveGiven && !Given.shipped) Listed.push_back(Given);
  // Taken only once Listed is complete, because a growing vector moves its strings and would
  // invalidate the pointers.
  for (const FieldChoice& f : Listed) ListedNames.push_back(f.name.c_str());
  MenuFields =
      MenuFieldList{ListedNames.data(), static_cast<int32_t>(ListedNames.size()), CurrentRow()};
  PendingPick = -1;
}

void PickListedField(int32_t index) {
  // Only notes the pick, replacing an earlier one; the switch itself waits for
  // RunPendingFieldSwitch.
  if (!PicksSwitch || index < 0 || static_cast<size_t>(index) >= Listed.size() ||
      index == CurrentRow())
    return;
  PendingPick = index;
}

void SetFieldPicksSwitch(bool switches) {
  PicksSwitch = switches;
  // A pick made under the former setting is dropped.
  PendingPick = -1;
}

void RunPendingFieldSwitch() {
  if (PendingPick < 0) return;
  const FieldChoice choice = Listed[static_cast<size_t>(PendingPick)];
  // Cleared before the attempt, so that a field that fails is tried once and not again at each
  // call.
  PendingPick = -1;
  std::string error;
  if (!SwitchToField(choice, nullptr, &error)) {
    // One line, on standard error and for a few seconds on screen.
    std::fprintf(stderr, "kulo01: %s\n", error.c_str());
    ShowFrameNotice(error.c_str(), FieldNoticeTicks);
  }
}

bool SwitchToField(const FieldChoice& choice, const uint64_t* expectedHash, std::string* error) {
  // Old failure notes go first, so that LastFailure below can only speak of this attempt.
  ClearFailure();
  SetFieldArchivePath(choice.path.c_str());
  uint64_t hash = 0;
  if (!SwitchFieldArchive(expectedHash, &hash)) {
    // Current has not changed yet, so it still holds the path to go back to.
    SetFieldArchivePath(Current.path.c_str());
    const char* why = LastFailure();
    *error = "cannot play on the field " + Quoted(choice.name) + ": " +
             (why[0] ? std::string(why) : std::string("it does not load"));
    ClearFailure();
    return false;
  }
  // Current must be set before CurrentRow is asked, or the menu would go on marking the former
  // field.
  UseField(choice);
  MenuFields.current = CurrentRow();
  RecorderFieldSwitch(choice.name.c_str(), hash);
  return true;
}

bool FieldForSwitch(const ScriptEvent& event, FieldChoice* out, std::string* error) {
  // The given field stands in only for switches to its own name, as a recording may switch between
  // several fields; others are looked up by name.
  const bool given = HaveGiven && Given.name == event.fieldName;
  return FieldForScript(&event, given ? &Given : nullptr, out, error);
}

// Each switch's field is found and its hash compared ahead of play, so that a missing or different
// field is refused at the start and not midway.
bool CheckFieldSwitches(const std::vector<ScriptEvent>& events, std::string* error) {
  for (const ScriptEvent& e : events) {
    FieldChoice choice;
    if (e.kind == ScriptKind::FieldSwitch && !FieldForSwitch(e, &choice, error)) {
      *error = "script line " + std::to_string(e.line) + ": " + *error;
      return false;
    }
  }
  return true;
}

bool PlayFieldSwitch(const ScriptEvent& event, std::string* error) {
  FieldChoice choice;
  // The recorded hash is passed on, so the archive is held to it again when it is loaded.
  return FieldForSwitch(event, &choice, error) && SwitchToField(choice, &event.fieldHash, error);
}

bool StartingField(const FieldChoice* given, const std::vector<ScriptEvent>& recorded,
                   const std::string& remembered, FieldChoice* out, std::string* error,
                   std::string* note) {
  note->clear();
  const ScriptEvent* line = ScriptField(recorded);
  if (!FieldForScript(line, given, out, error)) return false;
  // Must come before CheckFieldSwitches, which reaches the given field through FieldForSwitch.
  SetGivenField(given);
  if (!CheckFieldSwitches(recorded, error)) return false;
  std::string why;
  // The remembered name counts only when neither the caller nor the recording names a field. If it
  // no longer resolves, *out keeps the default set by FieldForScript, and the start goes on with a
  // note instead of an error.
  if (!given && !line && !remembered.empty() && !ResolveField(remembered, out, &why))
    *note = "the remembered field is gone, the octagon is played: " + why;
  return true;
}
