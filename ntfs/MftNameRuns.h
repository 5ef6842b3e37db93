#pragma once
// Names of an arena, taken in the order of their entries, grouped into runs
// of names that lie one after another in the arena, so that a name test
// reads each run's bytes in one pass (TNameMatcher::MatchesRun) instead of
// setting out afresh at each short name. The arena stores names in the order
// they were added, so entries kept in that order mostly name one stretch of
// it; a renamed entry's name lies elsewhere and starts a run of its own, as
// does a new block of the arena.

#include <cstdint>
#include <string_view>
#include <vector>

#include "filters/NameRun.h"
#include "ntfs/MftNameArena.h"

namespace qel {

class TMftNameRuns {
 public:
  // visit(first, run) for the names storedAt(0) .. storedAt(count - 1) (where
  // the arena keeps each), in order; name i of a run is name first + i.
  // The runs' offsets are 32 bits: count names must take less than 4 GiB.
  template <class TStoredAt, class TVisit>
  void ForEach(std::uint32_t count, TStoredAt&& storedAt, TVisit&& visit) {
    // Room taken once and written through plain pointers: members written by
    // push_back would go through memory at every name.
    if (fStarts.size() < count) {
      fStarts.resize(count);
      fEnds.resize(count);
    }
    std::uint32_t* const starts = fStarts.data();
    std::uint32_t* const ends = fEnds.data();
    const char* runData = nullptr;
    const char* expected = nullptr;
    std::uint32_t runFirst = 0;
    std::uint32_t inRun = 0;
    const auto flush = [&] {
      if (inRun == 0) return;
      visit(runFirst, TNameRun{runData, {starts, inRun}, {ends, inRun}});
      inRun = 0;
    };
    for (std::uint32_t i = 0; i < count; ++i) {
      const char* stored = storedAt(i);
      const std::string_view name = TMftNameArena::NameAt(stored);
      if (stored != expected) {
        flush();
        runData = stored;
        runFirst = i;
      }
      starts[inRun] = static_cast<std::uint32_t>(name.data() - runData);
      ends[inRun] = static_cast<std::uint32_t>(name.data() + name.size() - runData);
      ++inRun;
      expected = name.data() + name.size();
    }
    flush();
  }

 private:
  std::vector<std::uint32_t> fStarts;
  std::vector<std::uint32_t> fEnds;
};

}  // namespace qel
