// The child process of RunProgram: posix_spawn on POSIX systems, CreateProcess on Windows.
#include "run_program.h"

#include "test_home.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// Both versions of RunProgram start a child whose standard output and error go to freshly
// truncated files, wait for it to end and return its exit status. The child's environment comes
// from MergeEnvironment and is then laid out as the platform takes it: one block of NUL-terminated
// strings on Windows, a null-terminated array of pointers on POSIX. The status starts at -1 and
// changes only once an exit code has been read.
extern char** environ;
#endif

#ifdef _WIN32

namespace {

/// One argument quoted so that the C runtime's command-line parser gives it back unchanged.
std::string Quoted(const std::string& arg) {
  // An empty argument needs quotes too, or it would vanish from the command line.
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      // A run of backslashes is held back until the next character shows how many to write: a\b
      // keeps its one, while a\"b gets three before the quote.
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are doubled and the quote escaped; elsewhere they stand.
    out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  // Backslashes at the end are doubled, or the last would escape the closing quote.
  out.append(2 * backslashes, '\\');
  out.push_back('"');
  return out;
}

HANDLE CreateOutput(const std::string& path) {
  // TRUE makes the handle inheritable, without which the child could not write to it.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

/// The environment of this process with env's variables applied, as CreateProcess takes it.
std::string EnvironmentBlock(const std::vector<std::string>& env) {
  std::vector<std::string> own;
  if (char* strings = GetEnvironmentStringsA()) {
    // An empty string ends the block; each step skips the string just copied and its NUL.
    for (const char* at = strings; *at; at += own.back().size() + 1) own.emplace_back(at);
    FreeEnvironmentStringsA(strings);
  }
  std::string block;
  for (const std::string& v : MergeEnvironment(own, env)) {
    block += v;
    block.push_back(0);
  }
  block.push_back(0);
  return block;
}

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, const std::string& outPath, const std::string& errPath,
               const std::vector<std::string>& env) {
  std::string line = Quoted(program);
  for (const std::string& a : args) line += " " + Quoted(a);
  HANDLE out = CreateOutput(outPath), err = CreateOutput(errPath);
  int status = -1;
  if (out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process = {};
    std::string environment = EnvironmentBlock(env);
    if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, environment.data(),
                       dir.c_str(), &startup, &process)) {
      DWORD code = 0;
      // The wait comes first, as a process still running has no final exit code to read.
      if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
          GetExitCodeProcess(process.hProcess, &code))
        status = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  return status;
}

#else

int RunProgram(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, const std::string& outPath, const std::string& errPath,
               const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // File actions run in the order added, so relative output paths are opened before the child
  // changes folder and resolve against this process's folder.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of all, which must stay unchanged until the spawn.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> own;
  for (char** e = environ; *e; ++e) own.emplace_back(*e);
  std::vector<std::string> variables = MergeEnvironment(own, env);
  std::vector<char*> envp;
  for (std::string& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
    int wstatus = 0;
    // A child killed by a signal fails WIFEXITED and so leaves -1.
    if (waitpid(pid, &wstatus, 0) == pid && WIFEXITED(wstatus)) status = WEXITSTATUS(wstatus);
  }
  posix_spawn_file_actions_destroy(&actions);
  return status;
}

#endif
