#pragma once
// Fixtures for the tests of the security module: running a tool, installing a
// security provider for the length of a test, and a provider that counts
// writes or refuses reads.

#include <spawn.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/SecurityProvider.h"

extern char** environ;

namespace qel::testing {

// The tool's exit status; -1 when it could not be started.
inline int RunTool(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// getfacl's listing without its header line: the oracle for what a copy or a
// new folder was given.
inline std::string FaclListing(const std::string& path) {
  const std::string command = "getfacl -c '" + path + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return "popen failed";
  std::string listing;
  char buffer[512];
  while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe.get())) listing.append(buffer, read);
  return listing;
}

class TScopedSecurityProvider {
 public:
  explicit TScopedSecurityProvider(std::shared_ptr<const platform::TSecurityProvider> provider) {
    platform::SetSecurityProvider(std::move(provider));
  }
  ~TScopedSecurityProvider() { platform::SetSecurityProvider(nullptr); }
  TScopedSecurityProvider(const TScopedSecurityProvider&) = delete;
  TScopedSecurityProvider& operator=(const TScopedSecurityProvider&) = delete;
};

// The real provider, counting the writes it passes on; with a read error set,
// every read fails with it.
class TCountingSecurityProvider : public platform::TSecurityProvider {
 public:
  explicit TCountingSecurityProvider(std::uint32_t readError = 0) : fReadError(readError) {}

  platform::TSecurityStatus ReadFileSecurity(std::string_view path, std::uint32_t information,
                                             platform::TSecurityDescriptor& descriptor) const override {
    if (fReadError != 0) return {fReadError, {}};
    return TSecurityProvider::ReadFileSecurity(path, information, descriptor);
  }
  platform::TSecurityStatus WriteFileSecurity(std::string_view path, std::uint32_t information,
                                              const platform::TSecurityDescriptor& descriptor) const override {
    ++fWrites;
    return TSecurityProvider::WriteFileSecurity(path, information, descriptor);
  }
  [[nodiscard]] int Writes() const noexcept { return fWrites.load(); }

 private:
  std::uint32_t fReadError;
  mutable std::atomic<int> fWrites{0};
};

}  // namespace qel::testing
