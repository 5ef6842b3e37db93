#pragma once
// The security that copies and moves with "keep security" carry from source
// to target: the POSIX access ACL, a folder's default ACL and, on an NTFS
// volume mounted with ntfs-3g, the file's Windows security descriptor.

#include <memory>

#include "core/files/File.h"

namespace qel {

// A transfer of the group, the mode bits and the ACLs. Where the target's
// file system keeps no ACLs it falls back to the group and the mode bits.
[[nodiscard]] std::shared_ptr<IFileSecurityTransfer> CreateAclFileSecurityTransfer();

// Installs that transfer for TFile's copies and moves (start-up).
void InstallFileSecurityTransfer();

}  // namespace qel
