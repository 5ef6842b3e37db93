#pragma once
// Access rights and entry flags as the model of access-control lists holds
// them (32-bit masks: bit i of TAccessRights is bit i of the Windows access
// mask, bit i of TInheritance bit i of an entry's flags byte), and their texts.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "platform/SecurityAcl.h"

namespace qel {

QEL_ENUM(TAccessElementType, aetAccessAllowed, aetAccessDenied, aetNoEffectiveAccess);
using TAccessElementTypes = EnumSet<TAccessElementType>;

using TAccessRights = std::uint32_t;
using TInheritance = std::uint32_t;

// Which entries a view takes.
QEL_ENUM(TAclInheritance, aiAll, aiInheritedOnly, aiNonInheritedOnly);
// How much one entry grants compared with another.
QEL_ENUM(TPrivilegeRelation, prEqual, prHigher, prLower, prDifferent);
// How rights are written as text.
QEL_ENUM(TAclStringFormat, UnixEnhanced, BitVector);

inline constexpr TInheritance kObjectInherit = platform::OBJECT_INHERIT_ACE;
inline constexpr TInheritance kContainerInherit = platform::CONTAINER_INHERIT_ACE;
inline constexpr TInheritance kInherited = platform::INHERITED_ACE;
// Object and container inherit, and inherited.
inline constexpr TInheritance kDirectoryDefaultInheritance = 0x13;
// Every right of a file or folder: what the permission text shows as "full".
inline constexpr TAccessRights kFullFileAccess = platform::FILE_ALL_ACCESS;

// The setting rights are written with; initially UnixEnhanced.
[[nodiscard]] TAclStringFormat AclStringFormat() noexcept;
void SetAclStringFormat(TAclStringFormat format) noexcept;

// The name of the right of one bit (0 to 31); empty for bits without a name.
[[nodiscard]] std::string AccessRightToString(unsigned bit);
// EUnknownEnumException for a value outside the type.
[[nodiscard]] std::string AccessElementTypeToString(TAccessElementType type);
[[nodiscard]] std::string AclInheritanceToString(TAclInheritance inheritance);
// UnixEnhanced: prefix + "r", prefix + "w", prefix + "x" for the rights to read
// data, write data and execute; BitVector: prefix and the 32 bits of the
// mask. Empty for no rights.
[[nodiscard]] std::string RightsToString(TAccessRights rights, std::string_view prefix);
[[nodiscard]] std::string RightsToString(TAccessRights rights, std::string_view prefix, TAclStringFormat format);
// The lowest width bits as "1" and "0", highest first; empty for a mask of 0.
[[nodiscard]] std::string AccessMaskToBitString(std::uint32_t mask, unsigned width);

}  // namespace qel
