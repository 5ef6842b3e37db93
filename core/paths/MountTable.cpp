/*
 * Hands out snapshots of the mount table and turns network mounts into URLs. One shared state
 * holds the table last read and an optional override, both guarded by its lock. A reread replaces
 * the pointer, not the table behind it, so a caller can go on using the snapshot it holds.
 * TScopedMountTable sets the override and puts the previous one back.
 */
#include "core/paths/MountTable.h"

#include <mutex>
#include <optional>
#include <utility>

#include "core/text/StringUtils.h"
#include "platform/PathsMountWatch.h"

namespace qel {
namespace {

struct TMountTableState {
  std::mutex Lock;
  platform::TMountTableWatch Watch;
  std::shared_ptr<const TMountEntries> Table;
  std::shared_ptr<const TMountEntries> Override;
};

// Never destroyed: a folder fill still running on a pool worker may read the
// mount table while the program's statics are torn down at exit.
TMountTableState& State() {
  static auto* const state = new TMountTableState();
  return *state;
}

// A lone slash is kept, so the root does not turn into empty text.
std::string WithoutTrailingSlashes(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// "host:/path" of nfs and sshfs; a bracketed IPv6 host keeps its brackets.
bool SplitHostAndPath(std::string_view source, std::string_view& host, std::string_view& path) {
  std::size_t searchFrom = 0;
  if (source.find('[') != std::string_view::npos) {
    // Skips the colons inside the brackets: in [fe80::1]:/x the search starts at the closing
    // bracket and finds the colon at index 9.
    searchFrom = source.find(']');
    if (searchFrom == std::string_view::npos) return false;
  }
  const auto colon = source.find(':', searchFrom);
  if (colon == std::string_view::npos || colon == 0) return false;
  host = source.substr(0, colon);
  path = source.substr(colon + 1);
  return true;
}

}  // namespace

std::shared_ptr<const TMountEntries> CurrentMountTable() {
  auto& state = State();
  std::lock_guard lock(state.Lock);
  if (state.Override) return state.Override;
  // The watch is asked first, so it is queried even when no table has been read yet.
  if (state.Watch.HasChanged() || !state.Table)
    state.Table = std::make_shared<const TMountEntries>(platform::ReadMountInfo());
  return state.Table;
}

TScopedMountTable::TScopedMountTable(TMountEntries entries) {
  auto& state = State();
  std::lock_guard lock(state.Lock);
  // The previous override may be null. Nested objects must end in reverse order, or an older table
  // would be put back.
  fPrevious = std::exchange(state.Override, std::make_shared<const TMountEntries>(std::move(entries)));
}

TScopedMountTable::~TScopedMountTable() {
  auto& state = State();
  std::lock_guard lock(state.Lock);
  state.Override = std::move(fPrevious);
}

std::string NetworkMountURL(const platform::TMountEntry& mount) {
  const std::string_view type = mount.FileSystemType;
  const std::string_view source = mount.Source;
  if (type == "cifs" || type == "smb3" || type == "smbfs") {
    if (!source.starts_with("//") || source.size() <= 2) return {};
    // The source already begins with two slashes, so putting smb: in front completes the URL.
    return WithoutTrailingSlashes("smb:" + StringReplace(source, "\\", "/", {TReplaceFlag::rfReplaceAll}));
  }
  std::string_view host, path;
  if (type == "nfs" || type == "nfs4") {
    if (!SplitHostAndPath(source, host, path) || !path.starts_with('/')) return {};
    return WithoutTrailingSlashes("nfs://" + std::string(host) + std::string(path));
  }
  if (type == "fuse.sshfs") {
    if (!SplitHostAndPath(source, host, path)) return {};
    std::string url = "sftp://" + std::string(host);
    if (path.starts_with('/'))
      url += path;
    else
      url += path.empty() ? "/~" : "/~/" + std::string(path);
    return WithoutTrailingSlashes(url);
  }
  // Other fuse mounts, such as a mounted image file, have no web address as their source and give
  // an empty result.
  if ((type == "davfs" || type.starts_with("fuse")) &&
      (StartsTextAscii(source, "http://") || StartsTextAscii(source, "https://")))
    return WithoutTrailingSlashes(std::string(source));
  return {};
}

}  // namespace qel
