#pragma once
// A file's owner, group, mode bits and POSIX ACLs (libacl).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace qel::platform {

enum class TPosixAclTag : std::uint8_t { UserObj, User, GroupObj, Group, Mask, Other };

inline constexpr std::uint8_t kPosixRead = 4;
inline constexpr std::uint8_t kPosixWrite = 2;
inline constexpr std::uint8_t kPosixExecute = 1;

struct TPosixAclEntry {
  TPosixAclTag Tag = TPosixAclTag::Other;
  std::uint32_t Id = 0;     // uid or gid of User and Group entries
  std::uint8_t Perms = 0;   // kPosixRead | kPosixWrite | kPosixExecute

  friend bool operator==(const TPosixAclEntry&, const TPosixAclEntry&) = default;
};

struct TUnixFileFacts {
  std::uint32_t Uid = 0;
  std::uint32_t Gid = 0;
  std::uint32_t Mode = 0;  // permission bits with set-id and sticky bits
  bool IsFolder = false;
};

// 0, or the program's error number (symbolic links followed).
[[nodiscard]] std::uint32_t ReadUnixFileFacts(std::string_view path, TUnixFileFacts& facts);

// The access ACL, or with defaultAcl a folder's default ACL. A file system
// without ACLs answers the entries of the mode bits (access) or none (default).
[[nodiscard]] std::uint32_t ReadPosixAcl(std::string_view path, bool defaultAcl, const TUnixFileFacts& facts,
                                         std::vector<TPosixAclEntry>& entries);

// Replaces the access ACL (which also sets the permission bits of the mode)
// or the default ACL; an empty default ACL removes it. ERROR_NOT_SUPPORTED
// when the file system has no ACLs.
[[nodiscard]] std::uint32_t WritePosixAcl(std::string_view path, bool defaultAcl,
                                          const std::vector<TPosixAclEntry>& entries);

[[nodiscard]] std::uint32_t ChangeFileMode(std::string_view path, std::uint32_t mode);
// Either id may be missing, which leaves it unchanged.
[[nodiscard]] std::uint32_t ChangeFileOwnership(std::string_view path, std::optional<std::uint32_t> uid,
                                                std::optional<std::uint32_t> gid);

// The same through a descriptor open on a file (not a folder: a default
// ACL has no descriptor form), sparing the path lookups; owner and mode of
// a descriptor are platform::ChangeOwner and platform::ChangeMode.
[[nodiscard]] std::uint32_t ReadUnixFileFacts(int handle, TUnixFileFacts& facts);
[[nodiscard]] std::uint32_t ReadPosixAcl(int handle, const TUnixFileFacts& facts,
                                         std::vector<TPosixAclEntry>& entries);
[[nodiscard]] std::uint32_t WritePosixAcl(int handle, const std::vector<TPosixAclEntry>& entries);

}  // namespace qel::platform
