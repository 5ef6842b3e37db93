#pragma once
// The security descriptor of a file on a Unix file system: owner and group
// from its uid and gid, the DACL from its mode bits and POSIX ACLs; written
// back as ownership, mode bits and ACL entries.

#include <cstdint>
#include <string_view>

#include "platform/SecurityDescriptor.h"
#include "platform/SecurityProvider.h"

namespace qel::platform {

[[nodiscard]] TSecurityStatus ReadUnixFileSecurity(std::string_view path, std::uint32_t information,
                                                   TSecurityDescriptor& descriptor);
[[nodiscard]] TSecurityStatus WriteUnixFileSecurity(std::string_view path, std::uint32_t information,
                                                    const TSecurityDescriptor& descriptor);

}  // namespace qel::platform
