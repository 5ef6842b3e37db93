#pragma once
// Matching identifiers against file-name masks as Windows path specs do:
// "*" and "?" without regard to case, ";"-separated alternatives, and a mask
// ending in "." ("*.") matching only names without a dot.

#include <string_view>

namespace qel {

[[nodiscard]] bool MatchesIdentifierMask(std::string_view identifier, std::string_view masks);

}  // namespace qel
