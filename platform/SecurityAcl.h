#pragma once
// Access-control lists in the binary form of Windows security descriptors:
// an 8-byte header (revision, size, entry count) followed by the entries,
// each a 4-byte header (type, flags, size), a 32-bit access mask and, for the
// basic entry types, the trustee's SID. Also the access rights and entry
// flags of files and folders and the mapping of generic rights onto them.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/SecuritySid.h"

namespace qel::platform {

inline constexpr std::uint8_t ACL_REVISION = 2;

// Entry types.
inline constexpr std::uint8_t ACCESS_ALLOWED_ACE_TYPE = 0;
inline constexpr std::uint8_t ACCESS_DENIED_ACE_TYPE = 1;
inline constexpr std::uint8_t SYSTEM_AUDIT_ACE_TYPE = 2;
inline constexpr std::uint8_t SYSTEM_ALARM_ACE_TYPE = 3;

// Entry flags.
inline constexpr std::uint8_t OBJECT_INHERIT_ACE = 0x01;
inline constexpr std::uint8_t CONTAINER_INHERIT_ACE = 0x02;
inline constexpr std::uint8_t NO_PROPAGATE_INHERIT_ACE = 0x04;
inline constexpr std::uint8_t INHERIT_ONLY_ACE = 0x08;
inline constexpr std::uint8_t INHERITED_ACE = 0x10;

// Access rights of files and folders.
inline constexpr std::uint32_t FILE_READ_DATA = 0x1;         // list folder
inline constexpr std::uint32_t FILE_WRITE_DATA = 0x2;        // add file
inline constexpr std::uint32_t FILE_APPEND_DATA = 0x4;       // add subfolder
inline constexpr std::uint32_t FILE_READ_EA = 0x8;
inline constexpr std::uint32_t FILE_WRITE_EA = 0x10;
inline constexpr std::uint32_t FILE_EXECUTE = 0x20;          // traverse
inline constexpr std::uint32_t FILE_DELETE_CHILD = 0x40;
inline constexpr std::uint32_t FILE_READ_ATTRIBUTES = 0x80;
inline constexpr std::uint32_t FILE_WRITE_ATTRIBUTES = 0x100;
inline constexpr std::uint32_t DELETE = 0x10000;
inline constexpr std::uint32_t READ_CONTROL = 0x20000;
inline constexpr std::uint32_t WRITE_DAC = 0x40000;
inline constexpr std::uint32_t WRITE_OWNER = 0x80000;
inline constexpr std::uint32_t SYNCHRONIZE = 0x100000;
inline constexpr std::uint32_t GENERIC_ALL = 0x10000000;
inline constexpr std::uint32_t GENERIC_EXECUTE = 0x20000000;
inline constexpr std::uint32_t GENERIC_WRITE = 0x40000000;
inline constexpr std::uint32_t GENERIC_READ = 0x80000000;

inline constexpr std::uint32_t FILE_GENERIC_READ =
    READ_CONTROL | SYNCHRONIZE | FILE_READ_DATA | FILE_READ_EA | FILE_READ_ATTRIBUTES;  // 0x120089
inline constexpr std::uint32_t FILE_GENERIC_WRITE =
    READ_CONTROL | SYNCHRONIZE | FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_WRITE_ATTRIBUTES;  // 0x120116
inline constexpr std::uint32_t FILE_GENERIC_EXECUTE =
    READ_CONTROL | SYNCHRONIZE | FILE_EXECUTE | FILE_READ_ATTRIBUTES;  // 0x1200A0
inline constexpr std::uint32_t FILE_ALL_ACCESS = 0x1F01FF;

// The mask with its generic rights replaced by the file rights they stand for.
[[nodiscard]] std::uint32_t MapGenericFileRights(std::uint32_t mask) noexcept;

struct TAce {
  std::uint8_t Type = ACCESS_ALLOWED_ACE_TYPE;
  std::uint8_t Flags = 0;
  std::uint32_t Mask = 0;
  TSid Sid;  // empty for entry types other than the four basic ones

  friend bool operator==(const TAce&, const TAce&) = default;
};

// The entries of a binary ACL in their order; 0, or ERROR_INVALID_ACL when
// the header does not describe the bytes. An entry that overruns the list
// ends it.
[[nodiscard]] std::uint32_t ParseAcl(std::span<const std::uint8_t> acl, std::vector<TAce>& entries);

// A binary ACL of revision 2 holding the entries in order; 0, or
// ERROR_INVALID_SID for an entry without a valid SID, or ERROR_INVALID_ACL
// for a type other than the four basic ones or a list too large for the format.
[[nodiscard]] std::uint32_t BuildAcl(std::span<const TAce> entries, std::vector<std::uint8_t>& acl);

}  // namespace qel::platform
