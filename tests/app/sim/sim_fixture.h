// Running kulo01-sim as the program it is, in a fresh folder per test, and reading what it wrote.
#pragma once
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

/// A fresh folder under the test's temporary directory.
inline std::string MakeTempDir(const char* name) {
  std::string tmp = ::testing::TempDir();
  if (tmp.empty() || tmp.back() != '/') tmp += '/';
  std::string path = tmp + "kulo01_sim_" + name + "_XXXXXX";
  std::vector<char> buffer(path.begin(), path.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

struct RunResult {
  int status;       ///< exit status, or -1 when the program did not exit normally
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// Runs kulo01-sim with args in the folder dir, with the variables of env ("NAME=value") added
/// to the environment, collecting both outputs.
inline RunResult RunSim(const std::vector<std::string>& args, const std::string& dir,
                        const std::vector<std::string>& env = {}) {
  const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> all = {KULO01_SIM_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variables = env;
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) envp.push_back(*e);
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  RunResult result = {-1, {}, {}};
  if (posix_spawn(&pid, KULO01_SIM_PATH, &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus))
      result.status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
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
