#pragma once
// Runs a peer program (grep and the like) beside a benchmark: its exact
// command as one would type it, its wall and CPU time and its output.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/BenchSupport.h"

extern char** environ;

namespace bench {

// A null-terminated array of pointers to the strings, as exec and
// posix_spawn take their arguments and environment; it owns the strings.
class TCStringArray {
 public:
  explicit TCStringArray(std::vector<std::string> strings) : fStrings(std::move(strings)) {
    for (std::string& each : fStrings) fPointers.push_back(each.data());
    fPointers.push_back(nullptr);
  }
  TCStringArray(const TCStringArray&) = delete;
  TCStringArray& operator=(const TCStringArray&) = delete;

  [[nodiscard]] char** Data() noexcept { return fPointers.data(); }

 private:
  std::vector<std::string> fStrings;
  std::vector<char*> fPointers;
};

inline bool ProgramOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    const std::size_t end = std::min(folders.find(':'), folders.size());
    const std::string candidate = std::string(folders.substr(0, end)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    folders.remove_prefix(std::min(end + 1, folders.size()));
  }
  return false;
}

// $'...' quoting, for arguments with line ends or single quotes.
inline std::string AnsiQuoted(const std::string& argument) {
  std::string text = "$'";
  for (const char c : argument) {
    if (c == '\n') text += "\\n";
    else if (c == '\'' || c == '\\') text += std::string("\\") + c;
    else text += c;
  }
  return text + "'";
}

// One word of a POSIX shell's command line: as it is when plain, quoted otherwise.
inline std::string ShellWord(const std::string& argument) {
  const bool plain = !argument.empty() && std::all_of(argument.begin(), argument.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("-_./=:").find(c) != std::string_view::npos;
  });
  if (plain) return argument;
  if (argument.find_first_of("\n'") == std::string::npos) return "'" + argument + "'";
  return AnsiQuoted(argument);
}

struct TPeerCommand {
  std::string Locale;  // LC_ALL of the child
  std::vector<std::string> Arguments;

  // As one would type it in a POSIX shell.
  [[nodiscard]] std::string ToString() const {
    std::string text = "LC_ALL=" + Locale;
    for (const std::string& argument : Arguments) text += " " + ShellWord(argument);
    return text;
  }
};

struct TPeerRun {
  double Wall = 0;
  double Cpu = 0;
  int ExitStatus = 0;
  std::string Output;
};

// Runs the command with its standard output in a pipe and waits for it.
inline TPeerRun RunPeer(const TPeerCommand& command) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);

  std::vector<std::string> environment{"LC_ALL=" + command.Locale};
  for (char** each = environ; *each != nullptr; ++each)
    if (!std::string_view(*each).starts_with("LC_ALL=")) environment.emplace_back(*each);
  TCStringArray envp(std::move(environment));
  TCStringArray argv(command.Arguments);

  TPeerRun run;
  const double cpuBefore = bench::ChildrenCpuSeconds();
  const auto started = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int error = ::posix_spawnp(&child, argv.Data()[0], &actions, nullptr, argv.Data(), envp.Data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (error != 0) {
    ::close(ends[0]);
    throw std::system_error(error, std::generic_category(), "cannot start " + command.Arguments[0]);
  }
  // Large reads: a peer may list a million paths.
  std::vector<char> chunk(1 << 16);
  ssize_t got = 0;
  while ((got = ::read(ends[0], chunk.data(), chunk.size())) > 0 || (got < 0 && errno == EINTR))
    if (got > 0) run.Output.append(chunk.data(), static_cast<std::size_t>(got));
  ::close(ends[0]);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  run.Wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.Cpu = bench::ChildrenCpuSeconds() - cpuBefore;
  run.ExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace bench
