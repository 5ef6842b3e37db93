#pragma once
// A chain of folders nested deeper than a path may be long (PATH_MAX), made
// a level at a time relative to the folder above (mkdirat, openat), since no
// path reaches its lower levels.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qel::testing {

// Below base, levels folders of nameLength characters nested in one another,
// each holding a file "file-<level>" of level bytes; the deepest also holds
// an empty folder "bottom" and a link "up" to its parent folder. Answers the path
// of the deepest folder relative to base. Raises std::runtime_error.
inline std::string MakeDeepFolderChain(const std::string& base, int levels, std::size_t nameLength) {
  int folder = -1;
  const auto fail = [&folder](const std::string& what) {
    const std::string reason = std::strerror(errno);
    if (folder >= 0) ::close(folder);
    throw std::runtime_error("deep folder chain: " + what + ": " + reason);
  };
  folder = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) fail("open " + base);
  std::string relative;
  for (int level = 1; level <= levels; ++level) {
    std::string name = std::to_string(level) + "-";
    name.resize(nameLength, static_cast<char>('a' + level % 26));
    if (::mkdirat(folder, name.c_str(), 0755) != 0) fail("mkdirat " + name);
    const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (child < 0) fail("openat " + name);
    ::close(folder);
    folder = child;
    relative += (relative.empty() ? "" : "/") + name;
    const std::string file = "file-" + std::to_string(level);
    const std::string content(static_cast<std::size_t>(level), 'x');
    const int written = ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    const bool complete = written >= 0 && ::write(written, content.data(), content.size()) == level;
    if (written >= 0) ::close(written);
    if (!complete) fail("write " + file);
  }
  if (::mkdirat(folder, "bottom", 0755) != 0 || ::symlinkat("..", folder, "up") != 0) fail("bottom of " + base);
  ::close(folder);
  return relative;
}

}  // namespace qel::testing
