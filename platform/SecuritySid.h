#pragma once
// Security identifiers as Windows security descriptors hold them: one byte of
// revision (1), one byte counting the sub-authorities (at most 15), the
// identifier authority as 48 bits big-endian, then the sub-authorities as
// 32-bit little-endian numbers. Text form: S-1-<authority>-<sub>-<sub>...
//
// Unix accounts get SIDs the way Samba gives them: S-1-22-1-<uid> for users,
// S-1-22-2-<gid> for groups.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qel::platform {

inline constexpr std::uint64_t kNullAuthority = 0;
inline constexpr std::uint64_t kWorldAuthority = 1;
inline constexpr std::uint64_t kCreatorAuthority = 3;
inline constexpr std::uint64_t kNtAuthority = 5;
inline constexpr std::uint64_t kUnixAuthority = 22;
inline constexpr std::uint32_t kUnixUsersSubAuthority = 1;
inline constexpr std::uint32_t kUnixGroupsSubAuthority = 2;
inline constexpr std::size_t kMaxSubAuthorities = 15;

class TSid {
 public:
  // No SID at all (what a descriptor without owner holds).
  TSid() = default;

  [[nodiscard]] static TSid FromParts(std::uint64_t authority, std::span<const std::uint32_t> subAuthorities);
  [[nodiscard]] static TSid FromParts(std::uint64_t authority, std::initializer_list<std::uint32_t> subAuthorities) {
    return FromParts(authority, std::span<const std::uint32_t>(subAuthorities.begin(), subAuthorities.size()));
  }
  // The SID at the start of bytes, as long as its sub-authority count says;
  // kept as it is even when it is not valid. Empty when the bytes are too short.
  [[nodiscard]] static TSid FromBytes(std::span<const std::uint8_t> bytes);
  // "S-1-5-32-544" (the "S" in either case; an authority of 2^32 or more also
  // as "0x" and twelve hex digits). Nothing for any other text.
  [[nodiscard]] static std::optional<TSid> Parse(std::string_view text);

  [[nodiscard]] static TSid Everyone() { return FromParts(kWorldAuthority, {0}); }
  [[nodiscard]] static TSid UnixUser(std::uint32_t uid) { return FromParts(kUnixAuthority, {kUnixUsersSubAuthority, uid}); }
  [[nodiscard]] static TSid UnixGroup(std::uint32_t gid) {
    return FromParts(kUnixAuthority, {kUnixGroupsSubAuthority, gid});
  }

  [[nodiscard]] bool Empty() const noexcept { return fBytes.empty(); }
  // Revision 1, at most 15 sub-authorities and exactly the bytes they need.
  [[nodiscard]] bool IsValid() const noexcept;
  [[nodiscard]] std::uint64_t Authority() const noexcept;
  [[nodiscard]] std::size_t SubAuthorityCount() const noexcept;
  [[nodiscard]] std::uint32_t SubAuthority(std::size_t index) const noexcept;
  [[nodiscard]] std::span<const std::uint8_t> Bytes() const noexcept { return fBytes; }
  [[nodiscard]] std::size_t Length() const noexcept { return fBytes.size(); }

  // The text form; empty for an empty or invalid SID.
  [[nodiscard]] std::string ToString() const;

  // The uid of an S-1-22-1 SID, the gid of an S-1-22-2 SID.
  [[nodiscard]] std::optional<std::uint32_t> UnixUserId() const noexcept;
  [[nodiscard]] std::optional<std::uint32_t> UnixGroupId() const noexcept;

  friend bool operator==(const TSid&, const TSid&) = default;

 private:
  std::vector<std::uint8_t> fBytes;
};

struct TSidHash {
  std::size_t operator()(const TSid& sid) const noexcept;
};

}  // namespace qel::platform
