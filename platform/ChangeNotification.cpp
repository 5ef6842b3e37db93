#include "platform/ChangeNotification.h"

#include <errno.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <utility>

#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel::platform {

namespace {

std::string WatchedFolderWithoutDelimiter(std::string folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

// Sub-folders are watched as they are, never through a link; inode events
// of files that were unlinked while open (temporary files) are left out.
constexpr std::uint32_t kSubFolderWatchFlags = IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;
constexpr std::uint32_t kModifiedEvents = IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE | IN_ACCESS;
// The watched folder tells when it is moved itself; a move of a folder above
// it is found by looking at its path now and then.
constexpr std::uint32_t kWatchedFolderFlags = IN_ONLYDIR | IN_EXCL_UNLINK | IN_MOVE_SELF;
constexpr std::chrono::milliseconds kFolderCheckInterval{500};

}  // namespace

int AddInotifyWatch(int inotifyHandle, const std::string& path, std::uint32_t mask) {
  const int descriptor = ::inotify_add_watch(inotifyHandle, path.c_str(), mask);
  return descriptor >= 0 ? descriptor : -errno;
}

TChangeWatch::TChangeWatch(std::string folder, std::uint32_t notifyMask, bool recursive, TWatchAdder adder)
    : fFolder(WatchedFolderWithoutDelimiter(std::move(folder))),
      fMasks(TChangeMasks::FromNotifyMask(notifyMask, recursive)),
      fRecursive(recursive),
      fAdder(std::move(adder)) {}

TChangeWatch::~TChangeWatch() { Close(); }

void TChangeWatch::SetBufferSize(std::size_t bytes) {
  fBufferBytes = bytes < kMinimumBufferBytes ? kMinimumBufferBytes : bytes;
  fBuffer.reset();
}

TChangeWatchState TChangeWatch::Start() {
  if (fState != TChangeWatchState::NotStarted) return fState;
  if (fMasks.Watch == 0) {
    fState = TChangeWatchState::NothingToWatch;
    return fState;
  }
  TFileStatus status;
  if (const auto error = QueryFileStatus(fFolder, true, status); error != 0 || !status.IsFolder()) {
    End(TChangeWatchState::CannotOpen, error != 0 ? error : winerror::ERROR_DIRECTORY);
    return fState;
  }
  fDevice = status.Device;
  fInode = status.Inode;
  fHandle = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fHandle < 0) {
    const int error = errno;
    End(error == EMFILE ? TChangeWatchState::LimitReached : TChangeWatchState::Ended, WinErrorFromErrno(error));
    return fState;
  }
  fState = TChangeWatchState::Watching;
  const int root = fAdder(fHandle, fFolder, fMasks.Watch | kWatchedFolderFlags);
  if (root < 0) {
    End(-root == ENOSPC ? TChangeWatchState::LimitReached : TChangeWatchState::CannotOpen, WinErrorFromErrno(-root));
    return fState;
  }
  fRootWatch = root;
  fFolders.Set(root, fFolder);
  fNextFolderCheck = std::chrono::steady_clock::now() + kFolderCheckInterval;
  if (fRecursive) WatchTree(fFolder, nullptr, nullptr);
  return fState;
}

bool TChangeWatch::WatchTree(const std::string& top, std::vector<TChangeRecord>* records,
                             std::unordered_set<int>* seen) {
  std::vector<std::string> folders{top};
  while (!folders.empty()) {
    const std::string folder = std::move(folders.back());
    folders.pop_back();
    TDirectoryHandle handle;
    // A folder that vanished or cannot be listed has nothing to watch below.
    // Renamed since its watch was set, it is listed when the rename is read.
    if (const std::uint32_t error = handle.Open(folder, false); error != 0) {
      if (records != nullptr && (error == winerror::ERROR_FILE_NOT_FOUND || error == winerror::ERROR_PATH_NOT_FOUND))
        fUnlisted.insert(folder);
      continue;
    }
    TDirectoryReader reader(handle.Get());
    TDirectoryEntry entry;
    while (reader.Next(entry) == 0) {
      TFileStatus status;
      bool isFolder = entry.Type == TDirectoryEntryType::Folder;
      const bool statusRead = (isFolder || entry.Type == TDirectoryEntryType::Unknown) &&
                              QueryFileStatusAt(handle.Get(), entry.Name, status) == 0;
      if (entry.Type == TDirectoryEntryType::Unknown) isFolder = statusRead && status.IsFolder();
      std::string path = JoinWatchedPath(folder, entry.Name);
      if (records != nullptr && fMasks.Reports(IN_CREATE, isFolder))
        Emit(*records, {TChangeKind::Added, path, {}, isFolder});
      // Other file systems mounted inside the tree are not part of it.
      if (!isFolder || !statusRead || status.Device != fDevice || status.MountRoot) continue;
      const int descriptor = fAdder(fHandle, path, fMasks.Watch | kSubFolderWatchFlags);
      if (descriptor < 0) {
        if (-descriptor == ENOSPC) {
          End(TChangeWatchState::LimitReached, WinErrorFromErrno(ENOSPC));
          return false;
        }
        // Renamed since it was listed: the rename, read later, sets its watch.
        if (-descriptor == ENOENT || -descriptor == ENOTDIR) fUnwatched.insert(std::move(path));
        continue;
      }
      if (seen != nullptr) seen->insert(descriptor);
      fFolders.Set(descriptor, path);
      folders.push_back(std::move(path));
    }
  }
  return true;
}

void TChangeWatch::Wait(std::chrono::milliseconds timeout, std::vector<TChangeRecord>& records) {
  const std::uint64_t wakeUp = ++fWakeUps;
  const int waitMs = static_cast<int>(timeout.count());
  if (fState != TChangeWatchState::Watching) {
    ::poll(nullptr, 0, waitMs);
    return;
  }
  pollfd request{fHandle, POLLIN, 0};
  if (::poll(&request, 1, waitMs) > 0)
    ReadOnce(records);
  else
    CheckWatchedFolder(records);
  // The partner of an old name read in an earlier wake-up would have been
  // read by now.
  if (fPendingMove && fPendingMove->WakeUp < wakeUp) FlushPendingMove(records);
}

void TChangeWatch::CheckWatchedFolder(std::vector<TChangeRecord>& records) {
  const auto now = std::chrono::steady_clock::now();
  if (now < fNextFolderCheck) return;
  fNextFolderCheck = now + kFolderCheckInterval;
  TFileStatus status;
  if (QueryFileStatus(fFolder, true, status) == 0 && status.Device == fDevice && status.Inode == fInode) return;
  // A folder above it was moved or renamed, or another folder took its
  // place: changes read from now on would be told under a path that names
  // another folder, or nothing.
  FlushPendingMove(records);
  End(TChangeWatchState::Ended, winerror::ERROR_FILE_NOT_FOUND);
}

void TChangeWatch::ReadOnce(std::vector<TChangeRecord>& records) {
  if (!fBuffer) fBuffer = std::make_unique<std::uint64_t[]>((fBufferBytes + 7) / 8);
  const ssize_t read = ::read(fHandle, fBuffer.get(), fBufferBytes);
  if (read < 0) {
    const int error = errno;
    if (error != EAGAIN && error != EINTR) End(TChangeWatchState::Ended, WinErrorFromErrno(error));
    return;
  }
  const auto* bytes = reinterpret_cast<const char*>(fBuffer.get());
  std::size_t offset = 0;
  while (offset + sizeof(inotify_event) <= static_cast<std::size_t>(read) && fState == TChangeWatchState::Watching) {
    inotify_event header;
    std::memcpy(&header, bytes + offset, sizeof(header));
    const char* name = bytes + offset + sizeof(header);
    // The kernel pads the name with zero bytes.
    const std::string nameText(name, ::strnlen(name, header.len));
    HandleEvent(header.wd, header.mask, header.cookie, nameText, records);
    offset += sizeof(header) + header.len;
  }
}

void TChangeWatch::HandleEvent(int descriptor, std::uint32_t mask, std::uint32_t cookie, const std::string& name,
                               std::vector<TChangeRecord>& records) {
  if ((mask & IN_Q_OVERFLOW) != 0) {
    FlushPendingMove(records);
    records.push_back({TChangeKind::Overflow, fFolder, {}, true});
    Resynchronize();
    return;
  }
  if ((mask & IN_IGNORED) != 0) {
    fFolders.Forget(descriptor);
    if (descriptor == fRootWatch) {
      FlushPendingMove(records);
      End(TChangeWatchState::Ended, winerror::ERROR_FILE_NOT_FOUND);
    }
    return;
  }
  if (descriptor == fRootWatch && (mask & IN_MOVE_SELF) != 0) {
    FlushPendingMove(records);
    End(TChangeWatchState::Ended, winerror::ERROR_FILE_NOT_FOUND);
    return;
  }
  // Events of a folder itself (its attributes, its deletion) are told by its
  // parent's watch.
  if (name.empty()) return;
  const bool movedTo = (mask & IN_MOVED_TO) != 0;
  // Both halves of a rename are queued one after the other; anything else
  // in between means that the old name left the tree. Reporting its removal
  // first keeps the records in the order of the changes, and drops the
  // watches below a folder that left before their events are read.
  if (!movedTo) FlushPendingMove(records);
  const std::string* folder = fFolders.PathOf(descriptor);
  // A watch already dropped tells nothing.
  if (folder == nullptr) return;
  const std::string path = JoinWatchedPath(*folder, name);
  const bool isFolder = (mask & IN_ISDIR) != 0;
  if (movedTo) {
    HandleMovedTo(path, isFolder, cookie, records);
    return;
  }
  if ((mask & IN_MOVED_FROM) != 0)
    fPendingMove = TPendingMove{cookie, path, isFolder, fWakeUps};
  else if ((mask & IN_CREATE) != 0)
    Appeared(path, isFolder, IN_CREATE, records);
  else if ((mask & IN_DELETE) != 0) {
    if (isFolder) {
      (void)TakeAtOrBelow(fUnwatched, path);
      (void)TakeAtOrBelow(fUnlisted, path);
    }
    if (fMasks.Reports(IN_DELETE, isFolder)) Emit(records, {TChangeKind::Removed, path, {}, isFolder});
  } else if (fMasks.Reports(mask & kModifiedEvents, isFolder)) {
    const bool attributesOnly = (mask & kModifiedEvents) == IN_ATTRIB;
    Emit(records, {attributesOnly ? TChangeKind::AttributesChanged : TChangeKind::Modified, path, {}, isFolder});
  }
}

void TChangeWatch::HandleMovedTo(const std::string& path, bool folder, std::uint32_t cookie,
                                 std::vector<TChangeRecord>& records) {
  if (!fPendingMove || fPendingMove->Cookie != cookie) {
    FlushPendingMove(records);
    Appeared(path, folder, IN_MOVED_TO, records);
    return;
  }
  const std::string oldPath = std::move(fPendingMove->Path);
  fPendingMove.reset();
  const bool oldWatched = folder && fFolders.Holds(oldPath);
  if (folder) fFolders.Move(oldPath, path);
  if (fMasks.Reports(IN_MOVED_TO, folder)) Emit(records, {TChangeKind::Renamed, path, oldPath, folder});
  if (folder && fRecursive) FollowRenamedFolder(oldPath, path, oldWatched, records);
}

void TChangeWatch::FollowRenamedFolder(const std::string& oldPath, const std::string& newPath, bool oldWatched,
                                       std::vector<TChangeRecord>& records) {
  std::vector<std::string> unwatched;
  for (const auto& folder : TakeAtOrBelow(fUnwatched, oldPath))
    if (folder != oldPath) unwatched.push_back(newPath + folder.substr(oldPath.size()));
  std::vector<std::string> unlisted;
  for (const auto& folder : TakeAtOrBelow(fUnlisted, oldPath))
    unlisted.push_back(newPath + folder.substr(oldPath.size()));
  const int descriptor = fAdder(fHandle, newPath, fMasks.Watch | kSubFolderWatchFlags);
  if (descriptor < 0) {
    if (-descriptor == ENOSPC) {
      End(TChangeWatchState::LimitReached, WinErrorFromErrno(ENOSPC));
      return;
    }
    // Renamed again already: that rename, read later, sets the watch.
    if (-descriptor == ENOENT || -descriptor == ENOTDIR) fUnwatched.insert(newPath);
  } else {
    // The watch that followed the old name normally answers to the new one.
    const std::string* watched = fFolders.PathOf(descriptor);
    const bool followed = oldWatched && watched != nullptr && *watched == newPath;
    if (!followed) {
      // The old name was taken by another folder before its watch was set:
      // what was told under it is taken back.
      if (oldWatched) {
        if (fMasks.Reports(IN_DELETE, true)) Emit(records, {TChangeKind::Removed, newPath, {}, true});
        if (fMasks.Reports(IN_CREATE, true)) Emit(records, {TChangeKind::Added, newPath, {}, true});
      }
      // Unwatched until now (or listed under the new name before the rename
      // replaced it): what it holds is reported after the rename.
      fFolders.Set(descriptor, newPath);
      if (!WatchTree(newPath, &records, nullptr)) return;
    }
  }
  for (const auto& folder : unwatched)
    if (fState == TChangeWatchState::Watching) WatchFolder(folder, records);
  for (const auto& folder : unlisted)
    if (fState == TChangeWatchState::Watching && !WatchTree(folder, &records, nullptr)) return;
}

std::vector<std::string> TChangeWatch::TakeAtOrBelow(std::set<std::string>& remembered, const std::string& path) {
  std::vector<std::string> taken;
  if (const auto self = remembered.find(path); self != remembered.end()) {
    taken.push_back(*self);
    remembered.erase(self);
  }
  const std::string below = JoinWatchedPath(path, "");
  for (auto it = remembered.lower_bound(below); it != remembered.end() && it->starts_with(below);) {
    taken.push_back(*it);
    it = remembered.erase(it);
  }
  return taken;
}

void TChangeWatch::Appeared(const std::string& path, bool folder, std::uint32_t event,
                            std::vector<TChangeRecord>& records) {
  if (fMasks.Reports(event, folder)) Emit(records, {TChangeKind::Added, path, {}, folder});
  if (folder && fRecursive) WatchFolder(path, records);
}

void TChangeWatch::WatchFolder(const std::string& path, std::vector<TChangeRecord>& records) {
  // The watch comes before the listing, so that nothing made in between is
  // missed; an entry made in between may be reported twice.
  const int descriptor = fAdder(fHandle, path, fMasks.Watch | kSubFolderWatchFlags);
  if (descriptor < 0) {
    if (-descriptor == ENOSPC)
      End(TChangeWatchState::LimitReached, WinErrorFromErrno(ENOSPC));
    else if (-descriptor == ENOENT || -descriptor == ENOTDIR)
      fUnwatched.insert(path);
    return;
  }
  fFolders.Set(descriptor, path);
  WatchTree(path, &records, nullptr);
}

void TChangeWatch::FlushPendingMove(std::vector<TChangeRecord>& records) {
  if (!fPendingMove) return;
  TPendingMove moved = std::move(*fPendingMove);
  fPendingMove.reset();
  if (moved.Folder) {
    for (const int descriptor : fFolders.TakeSubtree(moved.Path)) ::inotify_rm_watch(fHandle, descriptor);
    (void)TakeAtOrBelow(fUnwatched, moved.Path);
    (void)TakeAtOrBelow(fUnlisted, moved.Path);
  }
  if (fMasks.Reports(IN_MOVED_FROM, moved.Folder))
    Emit(records, {TChangeKind::Removed, std::move(moved.Path), {}, moved.Folder});
}

void TChangeWatch::Resynchronize() {
  if (!fRecursive) return;
  // The walk finds every folder under the name it has now.
  fUnwatched.clear();
  fUnlisted.clear();
  std::unordered_set<int> seen{fRootWatch};
  if (!WatchTree(fFolder, nullptr, &seen)) return;
  for (const int descriptor : fFolders.KeepOnly(seen)) ::inotify_rm_watch(fHandle, descriptor);
}

void TChangeWatch::Emit(std::vector<TChangeRecord>& records, TChangeRecord record) const {
  // A write is told as a modification and again as the close after it.
  if (record.Kind == TChangeKind::Modified && !records.empty() && records.back() == record) return;
  records.push_back(std::move(record));
}

void TChangeWatch::End(TChangeWatchState state, std::uint32_t error) noexcept {
  Close();
  fState = state;
  fError = error;
}

void TChangeWatch::Close() noexcept {
  if (fHandle >= 0) ::close(fHandle);
  fHandle = -1;
  fRootWatch = -1;
  fFolders.Clear();
  fUnwatched.clear();
  fUnlisted.clear();
  fPendingMove.reset();
  if (fState == TChangeWatchState::Watching) fState = TChangeWatchState::Ended;
}

}  // namespace qel::platform
