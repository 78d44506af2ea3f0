// Which field the game plays on: the data folder's own fld.bin (the octagon), a field shipped
// in the data folder's fields/ folder, or a compiled field archive of the player's own; its
// name and the hash of its archive, which recordings keep.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/sim/sim_script.h"

/// The name of the data folder's own field (fld.bin).
inline constexpr const char* DefaultFieldName = "octagon";
/// The folder of the shipped fields inside the data folder (NAME.bin each).
inline constexpr const char* FieldsFolderName = "fields";
/// Longest field name.
inline constexpr size_t FieldNameCapacity = 48;

/// A field to play on.
struct FieldChoice {
  std::string name;      ///< "octagon", a shipped name, or a file's stem
  std::string path;      ///< the archive; empty for the data folder's fld.bin
  bool shipped = false;  ///< named by its name (the octagon or a shipped field), not a file
};

/// True when arg names a glTF scene (.glb or .gltf) to be compiled first.
bool IsGltfPath(const std::string& arg);

/// Resolves --field NAME|FILE against the data folder (SetDataFolder first): a name without a
/// '/', '\\' or '.' is a shipped field (or the octagon); anything else is an archive file,
/// named by its stem. False with a one-line reason in *error (a missing name lists the
/// shipped ones).
bool ResolveField(const std::string& arg, FieldChoice* out, std::string* error);

/// The shipped fields of the data folder: the octagon first, then fields/*.bin by name.
std::vector<std::string> ShippedFieldNames();

/// Makes choice the field the next load of the archives reads.
void UseField(const FieldChoice& choice);

/// The field in use (the octagon unless UseField chose another).
const FieldChoice& CurrentField();

/// The hash of the field archive at the choice's path (or fld.bin); false with a reason when
/// it cannot be read.
bool FieldArchiveHash(const FieldChoice& choice, uint64_t* hash, std::string* error);

/// The field a script or recording plays on. Without a field line: the given field, else the
/// octagon. With one: the given field, else the shipped field the line names; either way its
/// archive's hash must be the line's. False with a one-line reason (a missing field, another
/// hash).
bool FieldForScript(const ScriptEvent* line, const FieldChoice* given, FieldChoice* out,
                    std::string* error);

/// Keeps the field given on the command line (none: none was): the field list shows it when it
/// is a file, and a recording's switch to its name plays on it.
void SetGivenField(const FieldChoice* given);

/// Fills the menu's field list (MenuFields): the shipped fields, then the given field when it
/// is a file; the row of the field in use is the current one.
void PrepareFieldList();

/// The field list's pick of row index (the menu's applyField): the switch waits for the start
/// of the next tick (RunPendingFieldSwitch). The field in use, and every pick while a recording
/// plays (its own switch events switch it), are passed over.
void PickListedField(int32_t index);

/// Whether the menu's picks switch the field (false while a recording plays: its events do).
void SetFieldPicksSwitch(bool switches);

/// Before a tick's input latch: carries out the pick of the tick before, if any.
void RunPendingFieldSwitch();

/// Switches the running game to choice (SwitchFieldArchive), its hash checked against
/// *expectedHash when given, and records the switch. False with a one-line reason in *error
/// ("cannot play on the field 'NAME': REASON"), the current field still in play.
bool SwitchToField(const FieldChoice& choice, const uint64_t* expectedHash, std::string* error);

/// The field a recording's switch event names: the given field when the names agree, else the
/// shipped field of that name; its archive's hash must be the event's. False with a one-line
/// reason, as FieldForScript.
bool FieldForSwitch(const ScriptEvent& event, FieldChoice* out, std::string* error);

/// Checks every switch event of a script as FieldForScript checks its field line, so that a
/// recording that cannot be replayed is refused before it starts. False with the reason of the
/// first that fails.
bool CheckFieldSwitches(const std::vector<ScriptEvent>& events, std::string* error);

/// A script's switch event, as it is delivered: FieldForSwitch, then SwitchToField. False with
/// a one-line reason.
bool PlayFieldSwitch(const ScriptEvent& event, std::string* error);

/// The field a game starts on: the given one (none: none was given), else a replayed
/// recording's (its field line), else the remembered shipped field (empty: none), else the
/// octagon; keeps the given field (SetGivenField) and checks the recording's switch events. A
/// remembered field that has gone is passed over with one line in *note. False with a one-line
/// reason in *error.
bool StartingField(const FieldChoice* given, const std::vector<ScriptEvent>& recorded,
                   const std::string& remembered, FieldChoice* out, std::string* error,
                   std::string* note);
