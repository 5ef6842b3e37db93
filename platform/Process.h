#pragma once
// Starting another program without waiting for it (the update installer runs
// after the program has stored its options). No shell is involved: the
// arguments reach the program exactly as given.

#include <cstdint>
#include <string>
#include <vector>

namespace qel::platform {

// Starts the program at path (an absolute path, not searched in PATH) with the
// arguments. Returns 0 or the program's error number of the failure.
[[nodiscard]] std::uint32_t StartProcess(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace qel::platform
