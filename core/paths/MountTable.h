#pragma once
// The mount table as the path helpers see it: volume roots are mount
// points, and a mounted network share is reached under a URL. The table is
// read again only after the system reports a change.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/VolumeSource.h"

namespace qel {

using TMountEntries = std::vector<platform::TMountEntry>;

// The current mount table (shared, never changed once handed out).
[[nodiscard]] std::shared_ptr<const TMountEntries> CurrentMountTable();

// Makes `entries` the mount table of the path helpers until the object
// ends, for tests that stand in for mounts they cannot make.
class TScopedMountTable {
 public:
  explicit TScopedMountTable(TMountEntries entries);
  ~TScopedMountTable();
  TScopedMountTable(const TScopedMountTable&) = delete;
  TScopedMountTable& operator=(const TScopedMountTable&) = delete;

 private:
  std::shared_ptr<const TMountEntries> fPrevious;  // restored at the end
};

// The innermost mount whose mount point holds the absolute path (texts
// compared, no links resolved); of equal mount points the last, which is
// mounted on top. nullptr when none does. The volume layer's own search, so
// that paths and volumes agree on which mount holds a path.
using platform::FindMountOf;

// The URL of a network mount's root: cifs and smb3 give smb://host/share,
// nfs and nfs4 nfs://host/export, sshfs sftp://user@host/path (a path
// relative to the remote home as /~/path), a WebDAV mount its http(s)
// source. Empty for every other mount.
[[nodiscard]] std::string NetworkMountURL(const platform::TMountEntry& mount);

}  // namespace qel
