#pragma once
// Security identifiers (platform/SecuritySid.h) and the functions that turn
// them into account names and back. SIDs are values: copying one is
// duplicating it, and nothing has to be freed.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/SecuritySid.h"

namespace qel {

using platform::TSid;
using platform::TSidHash;

// Both SIDs are valid and the same.
[[nodiscard]] bool SidsEqual(const TSid& a, const TSid& b) noexcept;

// True when the text (S-1-...) converts; sid is the SID then.
[[nodiscard]] bool TryStringToSid(TSid& sid, std::string_view text);
// The text form; empty when the SID is not valid.
[[nodiscard]] std::string SidToString(const TSid& sid);

// The account name of the SID through the name cache, shown in the default
// format; EArgumentNilException for an empty SID.
[[nodiscard]] std::string SidToAccountName(const TSid& sid);
// The SID of an account name; EOSError when there is none.
[[nodiscard]] TSid AccountNameToSid(std::string_view userName);

// The SID of the account the process acts as. A Linux process has no linked
// token, so both answers are the same.
[[nodiscard]] TSid GetProcessUserSid(bool ownToken);

// Equality of SIDs (SidsEqual) and a hash consistent with it.
class TSidEqualityComparer {
 public:
  [[nodiscard]] bool Equals(const TSid& left, const TSid& right) const noexcept { return SidsEqual(left, right); }
  // Left equals the SID of the authority with the one sub-authority 0 (the
  // world authority gives Everyone, S-1-1-0).
  [[nodiscard]] bool Equals(const TSid& left, std::uint64_t authority) const;
  [[nodiscard]] std::size_t GetHashCode(const TSid& sid) const noexcept { return TSidHash()(sid); }

  bool operator()(const TSid& left, const TSid& right) const noexcept { return Equals(left, right); }
};

}  // namespace qel
