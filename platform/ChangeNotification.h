#pragma once
// Change notification of a folder tree over inotify. inotify watches single
// folders, so a recursive watch sets one watch per folder, found by walking
// the tree when it starts, and gives every folder that appears later its
// watch at once; the entries such a folder held before its watch existed are
// reported as added. The two halves of a move are paired by their cookie
// into one rename, also across folders and across reads; a half without its
// partner is a move out of the tree (removed) or into it (added). The walk
// stays on the watched folder's file system.
//
// A folder may be renamed before its creation is read: its watch cannot be
// set under the name the event gives. Such a folder is remembered by that
// name and followed through the renames read after it; under the name it has
// then, it gets its watch and what it holds is reported as added. A renamed
// folder's watch is checked against its new name in the same way, so that a
// name taken again at once by another folder does not keep the wrong watch.
//
// The watch ends when the watched folder itself goes: deleted, moved or
// renamed (also through a folder above it), or unmounted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/ChangeNotificationFolders.h"
#include "platform/ChangeNotificationMasks.h"

namespace qel::platform {

enum class TChangeKind : std::uint8_t {
  Added,
  Removed,
  Modified,
  // Only the attributes (permissions, owner, times set by hand) changed.
  AttributesChanged,
  // Path is the new name, OldPath the old one.
  Renamed,
  // The kernel's queue overflowed and changes were lost; Path is the watched
  // folder.
  Overflow,
};

struct TChangeRecord {
  TChangeKind Kind = TChangeKind::Modified;
  std::string Path;
  std::string OldPath;
  bool Folder = false;
  friend bool operator==(const TChangeRecord&, const TChangeRecord&) = default;
};

enum class TChangeWatchState : std::uint8_t {
  NotStarted,
  Watching,
  // The notify mask has no members: no watch is set, nothing is reported.
  NothingToWatch,
  // The watched folder cannot be watched (missing, no folder, no access).
  CannotOpen,
  // The kernel refused a further watch (max_user_watches, or
  // max_user_instances for the first): the watch has ended, as a watch that
  // misses folders would miss their changes silently.
  LimitReached,
  // The watched folder went away (deleted, moved, renamed, unmounted: the
  // error is ERROR_FILE_NOT_FOUND), or reading failed.
  Ended,
};

// Sets the watch of one folder on an inotify descriptor: the watch
// descriptor, or the negated errno value.
using TWatchAdder = std::function<int(int inotifyHandle, const std::string& path, std::uint32_t mask)>;
// inotify_add_watch.
[[nodiscard]] int AddInotifyWatch(int inotifyHandle, const std::string& path, std::uint32_t mask);

class TChangeWatch {
 public:
  // The read buffer holds at least one event with the longest name.
  static constexpr std::size_t kMinimumBufferBytes = 16 + 256;

  // notifyMask: bits of notify_filter.
  TChangeWatch(std::string folder, std::uint32_t notifyMask, bool recursive, TWatchAdder adder = AddInotifyWatch);
  ~TChangeWatch();
  TChangeWatch(const TChangeWatch&) = delete;
  TChangeWatch& operator=(const TChangeWatch&) = delete;

  // Sets the watches; answers the state that follows.
  TChangeWatchState Start();
  // Waits up to the timeout for changes, reads one buffer of them and
  // appends their records. One call is one wake-up: an old name whose
  // partner has not come by the end of the next wake-up was moved out of the
  // tree. When nothing is watched the call only waits.
  void Wait(std::chrono::milliseconds timeout, std::vector<TChangeRecord>& records);
  // Ends the watch (also done by the destructor).
  void Close() noexcept;

  [[nodiscard]] TChangeWatchState State() const noexcept { return fState; }
  // The program's error number behind CannotOpen, LimitReached or Ended.
  [[nodiscard]] std::uint32_t Error() const noexcept { return fError; }
  // The watched folder, without trailing delimiter.
  [[nodiscard]] const std::string& Folder() const noexcept { return fFolder; }
  [[nodiscard]] std::size_t WatchCount() const noexcept { return fFolders.Count(); }
  [[nodiscard]] std::size_t BufferSize() const noexcept { return fBufferBytes; }
  // Bytes taken by one read from now on; raised to kMinimumBufferBytes.
  void SetBufferSize(std::size_t bytes);

 private:
  struct TPendingMove {
    std::uint32_t Cookie = 0;
    std::string Path;
    bool Folder = false;
    std::uint64_t WakeUp = 0;
  };

  void ReadOnce(std::vector<TChangeRecord>& records);
  void HandleEvent(int descriptor, std::uint32_t mask, std::uint32_t cookie, const std::string& name,
                   std::vector<TChangeRecord>& records);
  void HandleMovedTo(const std::string& path, bool folder, std::uint32_t cookie, std::vector<TChangeRecord>& records);
  // A new entry (created or moved in); a folder gets its watches, and what
  // it holds already is reported as added.
  void Appeared(const std::string& path, bool folder, std::uint32_t event, std::vector<TChangeRecord>& records);
  // The waiting old name was moved out of the tree.
  void FlushPendingMove(std::vector<TChangeRecord>& records);
  // Sets the watch of a folder that appeared, and reports what it holds as
  // added. A folder gone from that name already is remembered, so that its
  // rename sets the watch.
  void WatchFolder(const std::string& path, std::vector<TChangeRecord>& records);
  // After the rename of a folder (oldWatched: a watch stood for the old
  // name): the watch and the remembered folders below it follow the new name.
  void FollowRenamedFolder(const std::string& oldPath, const std::string& newPath, bool oldWatched,
                           std::vector<TChangeRecord>& records);
  // The remembered folders at or below the path; taken out of the list.
  [[nodiscard]] static std::vector<std::string> TakeAtOrBelow(std::set<std::string>& remembered,
                                                              const std::string& path);
  // Ends the watch when the watched folder's path no longer names the folder
  // the watch was set on; looked at now and then while nothing is read (the
  // watched folder's own move, deletion or unmount is told by its watch).
  void CheckWatchedFolder(std::vector<TChangeRecord>& records);
  // Sets a watch on the folder and on every folder below it. With records,
  // the entries found are reported as added; with seen, the descriptors are
  // collected. False when the kernel refused a watch and the watch ended.
  bool WatchTree(const std::string& top, std::vector<TChangeRecord>* records, std::unordered_set<int>* seen);
  // After an overflow: folders that came or went unseen get their watches
  // set or dropped, moved ones their new paths.
  void Resynchronize();
  void Emit(std::vector<TChangeRecord>& records, TChangeRecord record) const;
  void End(TChangeWatchState state, std::uint32_t error) noexcept;

  const std::string fFolder;
  const TChangeMasks fMasks;
  const bool fRecursive;
  const TWatchAdder fAdder;
  int fHandle = -1;
  int fRootWatch = -1;
  std::uint64_t fDevice = 0;
  std::uint64_t fInode = 0;
  std::chrono::steady_clock::time_point fNextFolderCheck;
  TChangeWatchState fState = TChangeWatchState::NotStarted;
  std::uint32_t fError = 0;
  TWatchedFolders fFolders;
  // Folders reported as added whose watch could not be set because the name
  // was gone already (renamed before their creation was read), by that name.
  std::set<std::string> fUnwatched;
  // Folders whose watch was set but whose listing found the name gone
  // (renamed right after the watch): what they held before the watch is
  // listed when their rename is read.
  std::set<std::string> fUnlisted;
  std::optional<TPendingMove> fPendingMove;
  std::uint64_t fWakeUps = 0;
  std::size_t fBufferBytes = 64 * 1024;
  // 8-byte words keep the events' headers aligned as the kernel lays them out.
  std::unique_ptr<std::uint64_t[]> fBuffer;
};

}  // namespace qel::platform
