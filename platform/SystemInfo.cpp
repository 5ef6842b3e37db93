/*
 * Asks the kernel, procfs and the resolver about the running process and its host, keeping no
 * state between calls. Failed lookups come back as empty strings or lists, so an unreadable
 * command line looks the same as one without arguments. Splitting the command line is kept apart
 * from reading it and works on text from elsewhere too.
 */
#include "platform/SystemInfo.h"

#include <limits.h>
#include <netdb.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace qel::platform {

std::string ExecutableFilePath() {
  // readlink does not say whether it truncated, so grow until the answer fits.
  std::vector<char> buffer(PATH_MAX);
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length < 0) return {};
    // A result that exactly fills the buffer may have been cut, so only a shorter one counts: 4096
    // bytes in a buffer of 4096 lead to another try with 8192.
    if (static_cast<std::size_t>(length) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(length));
    buffer.resize(buffer.size() * 2);
  }
}

int CurrentProcessId() noexcept { return static_cast<int>(::getpid()); }

std::vector<std::string> ParseProcessCommandLine(std::string_view text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (start < text.size()) {
    const auto end = text.find('\0', start);
    fields.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    // A final NUL moves start to text.size(), which ends the loop without adding an empty field.
    start = end + 1;
  }
  return fields;
}

std::vector<std::string> OwnCommandLineArguments() {
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto arguments = ParseProcessCommandLine(text);
  // Erasing from an empty vector is undefined, hence the check.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::string KernelHostName() {
  char buffer[HOST_NAME_MAX + 1] = {};
  if (gethostname(buffer, sizeof buffer) != 0) return {};
  // A name cut by gethostname may lack its NUL.
  buffer[HOST_NAME_MAX] = '\0';
  return buffer;
}

std::string CanonicalHostName(const std::string& hostName) {
  if (hostName.empty()) return {};
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  // Frees the whole list on return, after the name has been copied out.
  const std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> owner(found, &freeaddrinfo);
  return found->ai_canonname != nullptr ? std::string(found->ai_canonname) : std::string();
}

std::uint64_t MonotonicMilliseconds() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

}  // namespace qel::platform
