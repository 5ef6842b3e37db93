#include "platform/ProcessAsUser.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>

#include "platform/FileDescriptor.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/ProcessReaper.h"

extern char** environ;

namespace qel::platform {
namespace {

// What the child needs, all gathered before the fork: after it only calls
// that are safe between fork and exec in a process with threads remain.
struct TUserStart {
  uid_t UserId = 0;
  gid_t GroupId = 0;
  std::vector<gid_t> Groups;
  std::vector<std::string> Strings;  // program, arguments
  std::vector<std::string> Environment;
  std::string WorkingFolder;
};

bool ReadAccount(const std::uint32_t userId, TUserStart& start, std::string& name, std::string& home) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  while (::getpwuid_r(userId, &entry, buffer.data(), buffer.size(), &found) == ERANGE && buffer.size() < (1u << 20))
    buffer.resize(buffer.size() * 2);
  if (found == nullptr) return false;
  start.UserId = found->pw_uid;
  start.GroupId = found->pw_gid;
  name = found->pw_name;
  home = found->pw_dir;
  // The groups initgroups(3) would set, read here rather than in the child.
  int count = 16;
  for (;;) {
    start.Groups.resize(static_cast<std::size_t>(count));
    int asked = count;
    if (::getgrouplist(name.c_str(), start.GroupId, start.Groups.data(), &asked) >= 0) {
      start.Groups.resize(static_cast<std::size_t>(asked));
      return true;
    }
    if (asked <= count) return false;
    count = asked;
  }
}

bool IsReplacedVariable(const std::string_view entry) {
  for (const std::string_view name : {"HOME=", "USER=", "LOGNAME=", "XDG_RUNTIME_DIR=", "PKEXEC_UID="})
    if (entry.starts_with(name)) return true;
  return false;
}

std::vector<std::string> UserEnvironment(const TUserStart& start, const std::string& name, const std::string& home) {
  std::vector<std::string> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    if (!IsReplacedVariable(*entry)) environment.emplace_back(*entry);
  environment.push_back("HOME=" + home);
  environment.push_back("USER=" + name);
  environment.push_back("LOGNAME=" + name);
  const std::string runtime = "/run/user/" + std::to_string(start.UserId);
  struct stat status {};
  if (::stat(runtime.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == start.UserId)
    environment.push_back("XDG_RUNTIME_DIR=" + runtime);
  return environment;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  pointers.reserve(strings.size() + 1);
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// The child's part: drop to the user, check that nothing of root is left,
// then run the program. Failures go back through the pipe as errno.
[[noreturn]] void RunAsUser(const TUserStart& start, char* const* argv, char* const* envp, const int report) {
  int failure = 0;
  uid_t realUser = 0, effectiveUser = 0, savedUser = 0;
  gid_t realGroup = 0, effectiveGroup = 0, savedGroup = 0;
  if (::setgroups(start.Groups.size(), start.Groups.data()) != 0 ||
      ::setresgid(start.GroupId, start.GroupId, start.GroupId) != 0 ||
      ::setresuid(start.UserId, start.UserId, start.UserId) != 0) {
    failure = errno;
  } else if (::getresuid(&realUser, &effectiveUser, &savedUser) != 0 ||
             ::getresgid(&realGroup, &effectiveGroup, &savedGroup) != 0) {
    failure = errno;
  } else if (realUser != start.UserId || effectiveUser != start.UserId || savedUser != start.UserId ||
             realGroup != start.GroupId || effectiveGroup != start.GroupId || savedGroup != start.GroupId) {
    failure = EPERM;
  } else if (!start.WorkingFolder.empty() && ::chdir(start.WorkingFolder.c_str()) != 0) {
    failure = errno;
  } else {
    ::execve(argv[0], argv, envp);
    failure = errno;
  }
  while (::write(report, &failure, sizeof failure) == -1 && errno == EINTR) {
  }
  ::_exit(127);
}

}  // namespace

bool StartedThroughPkexec() noexcept { return ::geteuid() == 0 && std::getenv("PKEXEC_UID") != nullptr; }

std::optional<std::uint32_t> PkexecCallerId() {
  const char* const value = std::getenv("PKEXEC_UID");
  if (value == nullptr) return std::nullopt;
  const std::string_view text(value);
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || id == 0) return std::nullopt;
  if (!UserNameOf(id)) return std::nullopt;
  return id;
}

std::uint32_t StartProcessAsUser(const std::uint32_t userId, const std::string& path,
                                 const std::vector<std::string>& arguments, const std::string& workingFolder,
                                 int* processId) {
  TUserStart start;
  std::string name, home;
  if (userId == 0 || !ReadAccount(userId, start, name, home)) return winerror::ERROR_INVALID_ACCOUNT_NAME;
  start.WorkingFolder = workingFolder;
  start.Strings.push_back(path);
  start.Strings.insert(start.Strings.end(), arguments.begin(), arguments.end());
  start.Environment = UserEnvironment(start, name, home);
  std::vector<char*> argv = Pointers(start.Strings);
  std::vector<char*> envp = Pointers(start.Environment);

  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return LastOSError();
  TFileDescriptor reportRead(ends[0]);
  TFileDescriptor reportWrite(ends[1]);
  const pid_t pid = ::fork();
  if (pid < 0) return LastOSError();
  if (pid == 0) RunAsUser(start, argv.data(), envp.data(), reportWrite.Get());
  reportWrite.Close();
  // The pipe closes unread at the program's exec; a failure arrives as errno.
  int failure = 0;
  ssize_t read = 0;
  while ((read = ::read(reportRead.Get(), &failure, sizeof failure)) == -1 && errno == EINTR) {
  }
  ReapStartedProcess(pid);
  if (read == static_cast<ssize_t>(sizeof failure)) return WinErrorFromErrno(failure);
  if (processId) *processId = pid;
  return 0;
}

}  // namespace qel::platform
