#pragma once
// Helpers for the tests of core/files: a fresh folder, file contents, and
// running a check as an unprivileged user (the tests may run as root, who
// is never denied access).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "core/Exceptions.h"
#include "core/files/File.h"
#include "tests/PathsTesting.h"

namespace qel::testing {

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// The error number of the EOSError the action raises; 0 when it raises none.
inline std::uint32_t OSErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EOSError& error) {
    return error.ErrorCode();
  }
  return 0;
}

// Little-endian fields of hand-made binary records.
inline void Put16(std::string& bytes, std::uint16_t value) {
  bytes += static_cast<char>(value & 0xFF);
  bytes += static_cast<char>(value >> 8);
}

inline void Put32(std::string& bytes, std::uint32_t value) {
  Put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
  Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

inline bool PathExists(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0;
}

inline unsigned ModeOf(const std::string& path) {
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status.st_mode & 07777;
}

// Sleeps nothing and counts the retries of TFile's transient-error loop.
class TRetrySleepRecorder {
 public:
  TRetrySleepRecorder() {
    TFile::SetRetrySleep([this](unsigned milliseconds) { fSleeps.push_back(milliseconds); });
  }
  ~TRetrySleepRecorder() { TFile::SetRetrySleep({}); }
  TRetrySleepRecorder(const TRetrySleepRecorder&) = delete;
  TRetrySleepRecorder& operator=(const TRetrySleepRecorder&) = delete;
  [[nodiscard]] const std::vector<unsigned>& Sleeps() const { return fSleeps; }

 private:
  std::vector<unsigned> fSleeps;
};

// Runs check in a child process as user "nobody" (65534) when the tests run
// as root, else as the current user; the child's answer (0 for success,
// anything else as a failure number) comes back as the result.
inline int RunUnprivileged(const std::function<int()>& check) {
  std::cout.flush();
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0) {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(200);
    }
    int result = 201;
    try {
      result = check();
    } catch (...) {
      result = 202;
    }
    ::_exit(result);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 203;
}

}  // namespace qel::testing
