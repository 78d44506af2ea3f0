// Running kulo01-sim as the program it is, in a fresh folder per test, and reading what it wrote.
// The fixture field and the file helpers come from field_fixture.h.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/sim/field_fixture.h"
#include "run_program.h"
#include "scratch_dir.h"
#include "test_home.h"

/// A fresh folder under the temporary directory.
inline std::string MakeTempDir(const char* name) {
  return MakeScratchDir(std::string("kulo01_sim_") + name + "_").string();
}

struct RunResult {
  int status;       ///< exit status, or -1 when the program did not exit normally
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs kulo01-sim with args in the folder dir, with a home of its own under dir/.home and the
/// variables of env ("NAME=value") added to the environment, collecting both outputs; standard
/// output goes to outPath instead when one is given (and is not collected).
inline RunResult RunSim(const std::vector<std::string>& args, const std::string& dir,
                        const std::vector<std::string>& env = {}, std::string outPath = {}) {
  const bool collect = outPath.empty();
  if (collect) outPath = dir + "/stdout.txt";
  const std::string errPath = dir + "/stderr.txt";
  const TestHome home(dir + "/.home");
  RunResult result = {RunProgram(KULO01_SIM_PATH, args, dir, outPath, errPath,
                                 MergeEnvironment(home.Environment(), env)),
                      {},
                      {}};
  if (collect) result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
#ifdef _WIN32
  // Messages are text, whose lines end in "\r\n" there; the trace on standard output is bytes.
  for (size_t at; (at = result.err.find("\r\n")) != std::string::npos;) result.err.erase(at, 1);
#endif
  return result;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// A test with a fresh folder, kept when the test fails.
class SimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = MakeTempDir("run");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    // A failed test keeps its folder (runs, fixture, trace) to look at.
    if (HasFailure()) {
      std::printf("kept %s\n", dir.c_str());
    } else if (!dir.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
  }
  RunResult Run(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
    return RunSim(args, dir, env);
  }
  std::string dir;
};
