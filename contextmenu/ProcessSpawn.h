#pragma once
// Starts a program with an argument vector (posix_spawn, no shell, no
// waiting): what a path holds never becomes a switch or a shell word.

#include <span>
#include <string>

namespace qel::contextmenu {

// 0 when the program was started, else the error number.
[[nodiscard]] int SpawnProgram(const std::string& program, std::span<const std::string> arguments);

}  // namespace qel::contextmenu
