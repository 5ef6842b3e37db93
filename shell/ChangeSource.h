#pragma once
// Where the change notifier's raw records come from: a change source watches
// items (folders through the recursive inotify layer, the computer folder
// through the mount table) and posts each change to the main thread as a raw
// record (the shell's event code and two items), where the notifier decodes
// it. The program's own file operations reach every live source through an
// in-process broadcast, which each source hands on for the items it watches.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ChangeNotification.h"
#include "platform/VolumeSource.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

struct TShellChangeRecord {
  std::uint32_t EventCode = 0;
  // The changed item (for a rename the old name); nullptr: none.
  std::shared_ptr<IItemIdList> Item1;
  // The new name of a rename; nullptr: none.
  std::shared_ptr<IItemIdList> Item2;
  // A free-space record: the mount points whose free space changed.
  std::vector<std::string> MountPoints;
};

// Receives the records on the main thread.
using TChangeSink = std::function<void(const TShellChangeRecord& record)>;

// The bookkeeping every source shares: the registrations, the broadcast
// membership and the posting to the main thread. Register and Deregister are
// called on the main thread; records may be raised on any thread.
class TChangeSourceBase {
 public:
  TChangeSourceBase();
  virtual ~TChangeSourceBase();
  TChangeSourceBase(const TChangeSourceBase&) = delete;
  TChangeSourceBase& operator=(const TChangeSourceBase&) = delete;

  // Where records go from now on; records posted before and still queued
  // go to the sink as well.
  void Connect(TChangeSink sink);
  // Starts watching the item for the codes; the registration number, or 0
  // when the item cannot be watched.
  std::uint64_t Register(const std::shared_ptr<IItemIdList>& item, bool recursive, std::uint32_t eventCodes);
  void Deregister(std::uint64_t number);
  [[nodiscard]] std::size_t RegistrationCount() const;
  // The paths watched ("" for the computer folder), in registration order.
  [[nodiscard]] std::vector<std::string> WatchedPaths() const;

  // Posts a record to the sink on the main thread. Records that arrive after
  // the source ended are dropped.
  void Raise(TShellChangeRecord record);

 protected:
  struct TRegistration {
    std::string Path;  // "" for the computer folder
    bool Recursive = false;
    std::uint32_t EventCodes = 0;
  };
  // Sets up the system's watch; false when it cannot be set.
  virtual bool StartWatch(std::uint64_t number, const TRegistration& registration);
  virtual void StopWatch(std::uint64_t number);
  // Ends the source's membership of the broadcast and drops queued records;
  // derived sources call it first in their destructor, before their watches
  // stop.
  void Disconnect() noexcept;

 private:
  friend void BroadcastShellChange(const TShellChangeRecord& record, std::string_view path);
  void ReceiveBroadcast(const TShellChangeRecord& record, std::string_view path);

  struct TSinkHolder {
    std::mutex Lock;
    TChangeSink Sink;
  };
  std::shared_ptr<TSinkHolder> fSink;
  mutable std::mutex fLock;
  std::map<std::uint64_t, TRegistration> fRegistrations;
  std::uint64_t fNextNumber = 1;
  bool fMember = false;
};

// A source over the system: folders through inotify, the computer folder
// through the mount table. adder stands in for the kernel's inotify_add_watch
// (tests).
[[nodiscard]] std::unique_ptr<TChangeSourceBase> CreateSystemChangeSource(
    platform::TWatchAdder adder = platform::AddInotifyWatch);

// Hands a record about the path to every live source, which posts it when
// it watches a folder holding the path (a free-space record: any source that
// registered free-space changes). May be called on any thread.
void BroadcastShellChange(const TShellChangeRecord& record, std::string_view path);
// The program changed the file or folder at the path: its folder is updated
// and the free space of its mount changed.
void BroadcastOwnFileChange(std::string_view path);
// Makes TFile tell the shell of the files it creates and touches
// (BroadcastOwnFileChange); the program calls it once at start-up.
void InstallShellChangeNotifier();

// The shell records of one change of the inotify layer: creations, deletions
// and renames of files and folders, updates, and an update of the watched
// folder after the kernel's queue overflowed.
[[nodiscard]] std::vector<TShellChangeRecord> ShellRecordsOfChange(const platform::TChangeRecord& change);
// The records of a change of the mount table: drives (media for removable
// devices) removed, then added, for the mounts that are volumes.
[[nodiscard]] std::vector<TShellChangeRecord> ShellRecordsOfMountChange(
    const std::vector<platform::TMountEntry>& before, const std::vector<platform::TMountEntry>& after,
    const std::function<bool(const platform::TMountEntry&)>& removable);

}  // namespace qel
