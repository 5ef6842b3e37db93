#pragma once
// Names laid one after another in one buffer, each behind the same gap
// bytes, as a store lays them out for a test of the whole run.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "filters/NameRun.h"

namespace qel::testing {

class TNameRunBuilder {
 public:
  explicit TNameRunBuilder(std::string gap = {}) : fGap(std::move(gap)) {}
  TNameRunBuilder(const std::vector<std::string>& names, std::string gap) : fGap(std::move(gap)) {
    for (const auto& name : names) Add(name);
  }

  void Add(std::string_view name) {
    fBytes += fGap;
    fStarts.push_back(static_cast<std::uint32_t>(fBytes.size()));
    fBytes += name;
    fEnds.push_back(static_cast<std::uint32_t>(fBytes.size()));
  }
  [[nodiscard]] std::size_t Count() const noexcept { return fStarts.size(); }
  // Valid until the next Add.
  [[nodiscard]] TNameRun Run() const { return TNameRun{fBytes.data(), fStarts, fEnds}; }

 private:
  std::string fGap;
  std::string fBytes;
  std::vector<std::uint32_t> fStarts;
  std::vector<std::uint32_t> fEnds;
};

}  // namespace qel::testing
