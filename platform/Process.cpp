#include "platform/Process.h"

#include <spawn.h>


#include "platform/OsError.h"

extern char** environ;

namespace qel::platform {

std::uint32_t StartProcess(const std::string& path, const std::vector<std::string>& arguments) {
  std::vector<std::string> strings;
  strings.reserve(arguments.size() + 1);
  strings.push_back(path);
  strings.insert(strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  argv.reserve(strings.size() + 1);
  for (std::string& text : strings) argv.push_back(text.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  return error == 0 ? 0 : WinErrorFromErrno(error);
}

}  // namespace qel::platform
