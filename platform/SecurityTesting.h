#pragma once
// Byte forms of well-known SIDs that the security tests build structures from.

#include <cstdint>
#include <vector>

namespace qel::platform::testing {

using Bytes = std::vector<std::uint8_t>;

// S-1-5-18 and S-1-1-0 as Windows lays them out.
inline const Bytes kSystemSid{1, 1, 0, 0, 0, 0, 0, 5, 18, 0, 0, 0};
inline const Bytes kEveryoneSid{1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};

}  // namespace qel::platform::testing
