#pragma once
// Security descriptors in their self-relative binary form (what NTFS stores
// and ntfs-3g hands out as the extended attribute "system.ntfs_acl"): a
// 20-byte header (revision 1, control word, offsets of owner, group, SACL
// and DACL) followed by the parts.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/SecuritySid.h"

namespace qel::platform {

// The parts a read or write concerns.
inline constexpr std::uint32_t OWNER_SECURITY_INFORMATION = 1;
inline constexpr std::uint32_t GROUP_SECURITY_INFORMATION = 2;
inline constexpr std::uint32_t DACL_SECURITY_INFORMATION = 4;
inline constexpr std::uint32_t SACL_SECURITY_INFORMATION = 8;

// Control bits.
inline constexpr std::uint16_t SE_OWNER_DEFAULTED = 0x0001;
inline constexpr std::uint16_t SE_GROUP_DEFAULTED = 0x0002;
inline constexpr std::uint16_t SE_DACL_PRESENT = 0x0004;
inline constexpr std::uint16_t SE_DACL_DEFAULTED = 0x0008;
inline constexpr std::uint16_t SE_SACL_PRESENT = 0x0010;
inline constexpr std::uint16_t SE_SACL_DEFAULTED = 0x0020;
inline constexpr std::uint16_t SE_SELF_RELATIVE = 0x8000;

struct TSecurityDescriptor {
  // The control bits other than the presence of the lists and the form,
  // which follow from the fields below.
  std::uint16_t Control = 0;
  TSid Owner;  // empty: no owner
  TSid Group;  // empty: no primary group
  // The binary DACL; nothing for a descriptor without DACL, which grants
  // everyone full access (an empty list denies everyone).
  std::optional<std::vector<std::uint8_t>> Dacl;
  std::optional<std::vector<std::uint8_t>> Sacl;

  friend bool operator==(const TSecurityDescriptor&, const TSecurityDescriptor&) = default;
};

// 0, or ERROR_INVALID_SECURITY_DESCR when the bytes are no self-relative
// descriptor or a part lies outside them.
[[nodiscard]] std::uint32_t ParseSecurityDescriptor(std::span<const std::uint8_t> bytes,
                                                    TSecurityDescriptor& descriptor);

// The self-relative form: header, owner, group, SACL, DACL.
[[nodiscard]] std::vector<std::uint8_t> ToSelfRelative(const TSecurityDescriptor& descriptor);

// The descriptor with the parts that `information` names taken from `parts`.
[[nodiscard]] TSecurityDescriptor ReplaceDescriptorParts(const TSecurityDescriptor& descriptor,
                                                         const TSecurityDescriptor& parts,
                                                         std::uint32_t information);

}  // namespace qel::platform
