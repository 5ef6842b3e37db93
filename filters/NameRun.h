#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qel {

// Names that lie one after another in one buffer, as a store keeps them,
// with whatever the store keeps between them (such as length headers):
// name i is the bytes from Starts[i] to Ends[i] of Data, and no name ends
// after the next one starts. A test of the whole run reads its
// bytes in one pass instead of setting out afresh at each short name.
struct TNameRun {
  const char* Data = nullptr;
  std::span<const std::uint32_t> Starts;
  std::span<const std::uint32_t> Ends;

  [[nodiscard]] std::size_t Count() const noexcept { return Starts.size(); }
  // The bytes from the first name's start to the last name's end.
  [[nodiscard]] std::size_t Size() const noexcept { return Ends.empty() ? 0 : Ends.back(); }
  [[nodiscard]] std::string_view Name(std::size_t i) const noexcept {
    return {Data + Starts[i], Ends[i] - Starts[i]};
  }
};

}  // namespace qel
