// Runs a program as a child process with its standard output and error sent to files.
#pragma once
#include <string>
#include <vector>

/// Runs program with args (not counting the program itself) in the folder dir, standard output
/// written to outPath and standard error to errPath, with the variables of env applied to this
/// process's environment ("NAME=value" sets, a bare "NAME" removes); the exit status, or -1 when
/// the program could not be started or did not exit normally.
int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, const std::string& outPath, const std::string& errPath,
               const std::vector<std::string>& env = {});
