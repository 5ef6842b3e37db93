// Feeds arbitrary bytes to the mapping-pair decoder and checks what it
// accepts. Built and run for a few seconds by ./test (the fuzz configuration).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "platform/VolumeLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  std::int64_t lowestVcn;
  std::memcpy(&lowestVcn, data, sizeof lowestVcn);
  lowestVcn &= 0x0000FFFFFFFFFFFF;
  // Only the pairs' own bytes, so that the sanitizer sees any read past them.
  const std::vector<std::byte> pairs(reinterpret_cast<const std::byte*>(data + 8),
                                     reinterpret_cast<const std::byte*>(data + size));

  std::vector<qel::platform::TNtfsRun> runs{{0, 7, 1}};
  if (!qel::platform::DecodeMappingPairs(pairs, lowestVcn, runs)) {
    // A refusal leaves what was there.
    if (runs.size() != 1) std::abort();
    return 0;
  }
  std::int64_t vcn = lowestVcn;
  for (std::size_t i = 1; i < runs.size(); ++i) {
    const auto& run = runs[i];
    if (run.Vcn != vcn || run.Length <= 0 || run.Lcn < qel::platform::TNtfsRun::kSparseLcn) std::abort();
    vcn += run.Length;
  }
  return 0;
}
