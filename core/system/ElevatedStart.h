#pragma once
// Starting a program elevated (as administrator, through pkexec): the
// application services install it at start-up; until then nothing is started
// and the answer is false. An empty function brings that default back.

#include <functional>
#include <string_view>

namespace qel {

// program: empty for this program itself. True when the program started.
using TElevatedStart = std::function<bool(std::string_view program, std::string_view parameters)>;

void SetElevatedStart(TElevatedStart start);

[[nodiscard]] bool StartElevated(std::string_view program, std::string_view parameters);

}  // namespace qel
