/*
 * Builds an argv that borrows the caller's strings and passes it to posix_spawn with the current
 * environment.
 */
#include "contextmenu/ProcessSpawn.h"

#include <spawn.h>
#include <sys/types.h>

#include <vector>

extern char** environ;

namespace qel::contextmenu {

int SpawnProgram(const std::string& program, std::span<const std::string> arguments) {
  std::vector<char*> argv;
  // Two more than the arguments: the program's name and the closing null pointer.
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  return ::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
}

}  // namespace qel::contextmenu
