// A glTF scene given to --field compiled on the spot with the data builder's field compiler,
// into a temporary archive that lives as long as the program.
#pragma once
#include <string>

#include "app/fields.h"

/// Compiles the .glb or .gltf file into a temporary field archive; its path in *archive.
/// False with the compiler's one line in *error (a build without the compiler says so).
bool CompileFieldOnTheSpot(const std::string& scene, std::string* archive, std::string* error);

/// Removes the temporary archives made so far (at exit; harmless when repeated).
void RemoveCompiledFields();

/// The field --field arg names: a glTF scene compiled first, or what ResolveField finds. False
/// with a one-line reason.
bool ChooseField(const std::string& arg, FieldChoice* out, std::string* error);
