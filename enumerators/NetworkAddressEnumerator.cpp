/*
 * Generates addresses by counting and matching each number's decimal text against the pattern. The
 * counter is the only state of a listing: Next moves it, and the name, the full path and the child
 * are worked out from it on demand. It rests at 1 before the first Next and after the end, and 1
 * is not a listed address, so an item may be read only after Next has returned true.
 */
#include "enumerators/NetworkAddressEnumerator.h"

#include "core/Core.h"
#include "core/text/PatternMatching.h"
#include "core/text/TextCompare.h"
#include "enumerators/EnumeratorFactory.h"
#include "enumerators/NetworkPaths.h"
#include "enumerators/NetworkShareEnumerator.h"

namespace qel {
namespace {

constexpr std::uint32_t kAddressFolderAttribute = 0x10;
constexpr std::uint32_t kAddressFirstCounter = 1;
// One past the last address handed out (.255 is the broadcast address).
constexpr std::uint32_t kAddressEndCounter = 255;

std::string AddressPatternOfPath(std::string_view path) {
  // The scheme goes first, so that backslashes behind it are stripped too; forward slashes are
  // removed only at the end.
  if (StartsTextAscii(path, kSmbScheme)) path.remove_prefix(kSmbScheme.size());
  while (path.starts_with('\\')) path.remove_prefix(1);
  while (path.ends_with('\\') || path.ends_with('/')) path.remove_suffix(1);
  return std::string(path);
}

}  // namespace

TIpV4ClassCNetEnumerator::TIpV4ClassCNetEnumerator(const std::string& network, THierarchicalEnumeratorOptions options)
    : TBaseHierarchicalEnumerator(std::move(options)) {
  const auto lastDot = network.rfind('.');
  fLastPart = lastDot == std::string::npos ? network : network.substr(lastDot + 1);
  fNetworkPrefix = lastDot == std::string::npos ? std::string() : network.substr(0, lastDot + 1);
  fCounter = kAddressFirstCounter;
}

std::shared_ptr<TIpV4ClassCNetEnumerator> TIpV4ClassCNetEnumerator::CreateForPath(
    const std::string& path, const THierarchicalEnumeratorOptions& options) {
  const std::string pattern = AddressPatternOfPath(path);
  if (pattern.find_first_of("*?") == std::string::npos || !IsIpV4WildcardAddress(pattern)) return nullptr;
  return New<TIpV4ClassCNetEnumerator>(pattern, options);
}

std::string TIpV4ClassCNetEnumerator::GetEnumeratedPath() const {
  return std::string(kSmbScheme) + fNetworkPrefix + fLastPart;
}

bool TIpV4ClassCNetEnumerator::Next() {
  // Counts before it matches, so the first number tried is 2. With the pattern "1?" the calls stop
  // at 10 to 19, then one call runs on to 255, which ends the loop without being matched.
  do {
    ++fCounter;
  } while (fCounter < kAddressEndCounter && !MatchesFileSpec(std::to_string(fCounter), fLastPart));
  if (fCounter < kAddressEndCounter) return true;
  fCounter = kAddressFirstCounter;
  return false;
}

void TIpV4ClassCNetEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseHierarchicalEnumerator::Reset(flags);
  fCounter = kAddressFirstCounter;
}

std::shared_ptr<IHierarchicalEnumerator> TIpV4ClassCNetEnumerator::GetChildHierarchicalEnumerator() {
  return New<TShareEnumerator>(GetObjectName(), GetChildOptions());
}

std::string TIpV4ClassCNetEnumerator::GetObjectName() const { return fNetworkPrefix + std::to_string(fCounter); }

std::string TIpV4ClassCNetEnumerator::GetFullPath() const { return std::string(kSmbScheme) + GetObjectName(); }

TAttributes TIpV4ClassCNetEnumerator::GetAttributes() const { return TAttributes::FromBits(kAddressFolderAttribute); }

}  // namespace qel
