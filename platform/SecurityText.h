#pragma once
// Account and privilege names compare as Windows compares them: ignoring the
// case of ASCII letters.

#include <cstddef>
#include <string_view>

namespace qel::platform {

[[nodiscard]] constexpr bool SameSecurityName(std::string_view a, std::string_view b) noexcept {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

}  // namespace qel::platform
