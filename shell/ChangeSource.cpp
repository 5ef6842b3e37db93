/*
 * Carries changes from their origin to the sink a notifier connects. Each source keeps numbered
 * registrations and joins a process-wide list on construction; a broadcast walks that list, and a
 * source with a matching registration queues the record for the main thread. Changes of the
 * program's own files enter as broadcasts, and two converters turn inotify and mount-table changes
 * into the same kind of record. Separate locks guard the source list, the registrations and the
 * sink, and no sink is called with the sink's lock held.
 */
#include "shell/ChangeSource.h"

#include <algorithm>
#include <utility>

#include "core/MainThreadQueue.h"
#include "core/files/File.h"
#include "core/paths/MountTable.h"
#include "enumerators/DriveEnumerator.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// The sources currently alive, without owning them: each adds itself on construction and takes
// itself out in Disconnect, under Lock.
struct TChangeSourceMembers {
  std::mutex Lock;
  std::vector<TChangeSourceBase*> Sources;
};

TChangeSourceMembers& ChangeSourceMembers() {
  // Created on first use, so it is ready however early the first source is constructed.
  static TChangeSourceMembers members;
  return members;
}

// Whether a watch of the folder sees a change of the path: the folder
// itself, a child, and with recursive anything below it.
bool ChangeSourceHolds(const std::string& folder, bool recursive, std::string_view path) {
  // An empty folder is the computer folder. Without this test its prefix would become "/" and a
  // recursive watch would hold every absolute path.
  if (folder.empty()) return false;
  if (path == folder) return true;
  // The closing slash keeps a watch of "/data" from holding "/database"; the root already ends in
  // one.
  const std::string prefix = folder == "/" ? folder : folder + "/";
  if (!path.starts_with(prefix) || path.size() == prefix.size()) return false;
  // For "/data" without recursion, "/data/a" is held and "/data/a/b" is not, as a slash follows
  // the prefix.
  return recursive || path.find('/', prefix.size()) == std::string_view::npos;
}

std::shared_ptr<IItemIdList> ChangeSourceItem(std::string_view path) {
  return TQelItemIdList::CreateSimpleIdList(path);
}

// "/data/a" gives "/data", "/a" gives "/", and a path without a slash gives an empty string.
std::string ChangeSourceParent(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace

TChangeSourceBase::TChangeSourceBase() : fSink(std::make_shared<TSinkHolder>()) {
  TChangeSourceMembers& members = ChangeSourceMembers();
  const std::scoped_lock lock(members.Lock);
  members.Sources.push_back(this);
  fMember = true;
}

TChangeSourceBase::~TChangeSourceBase() { Disconnect(); }

// May run more than once: a derived destructor calls it first and the base destructor again.
// Taking the list's lock waits for a broadcast in progress, after which no new one reaches this
// source; clearing the sink then makes records still queued go nowhere.
void TChangeSourceBase::Disconnect() noexcept {
  {
    TChangeSourceMembers& members = ChangeSourceMembers();
    const std::scoped_lock lock(members.Lock);
    if (fMember) std::erase(members.Sources, this);
    fMember = false;
  }
  const std::scoped_lock lock(fSink->Lock);
  fSink->Sink = nullptr;
}

void TChangeSourceBase::Connect(TChangeSink sink) {
  const std::scoped_lock lock(fSink->Lock);
  fSink->Sink = std::move(sink);
}

// Checks the item, starts the watch and only then stores the registration, so a failed watch
// leaves nothing to undo. Numbers start at 1, which leaves 0 free to mean failure.
std::uint64_t TChangeSourceBase::Register(const std::shared_ptr<IItemIdList>& item, bool recursive,
                                          std::uint32_t eventCodes) {
  if (item == nullptr || item->IsInvalid()) return 0;
  TRegistration registration;
  registration.Recursive = recursive;
  registration.EventCodes = eventCodes;
  // The computer folder has no file path and keeps Path empty; any other item must have an
  // absolute one. Trailing slashes are cut below, so "/data/" is stored as "/data" and compares
  // equal to the paths of changes.
  if (!item->IsSpecialFolder(TQelShellFolder::SF_DRIVES)) {
    registration.Path = item->Path();
    if (!registration.Path.starts_with('/')) return 0;
    while (registration.Path.size() > 1 && registration.Path.ends_with('/')) registration.Path.pop_back();
  }
  std::uint64_t number = 0;
  {
    // The lock is released before StartWatch, so an override runs without it. A number whose watch
    // fails is not used again.
    const std::scoped_lock lock(fLock);
    number = fNextNumber++;
  }
  if (!StartWatch(number, registration)) return 0;
  const std::scoped_lock lock(fLock);
  fRegistrations.emplace(number, std::move(registration));
  return number;
}

void TChangeSourceBase::Deregister(std::uint64_t number) {
  {
    const std::scoped_lock lock(fLock);
    // An unknown number, or one deregistered before, ends here, so StopWatch runs once for each
    // registration.
    if (fRegistrations.erase(number) == 0) return;
  }
  StopWatch(number);
}

std::size_t TChangeSourceBase::RegistrationCount() const {
  const std::scoped_lock lock(fLock);
  return fRegistrations.size();
}

std::vector<std::string> TChangeSourceBase::WatchedPaths() const {
  const std::scoped_lock lock(fLock);
  std::vector<std::string> paths;
  // The map is sorted by number and numbers only grow, which gives the order of registration.
  for (const auto& [number, registration] : fRegistrations) paths.push_back(registration.Path);
  return paths;
}

bool TChangeSourceBase::StartWatch(std::uint64_t /*number*/, const TRegistration& /*registration*/) { return true; }

void TChangeSourceBase::StopWatch(std::uint64_t /*number*/) {}

void TChangeSourceBase::Raise(TShellChangeRecord record) {
  // The weak pointer lets a queued record outlive its source: once the holder is gone the call
  // does nothing. The sink is looked up on delivery, so a later Connect also applies to records
  // already queued.
  QueueToMainThread([weakSink = std::weak_ptr<TSinkHolder>(fSink), record = std::move(record)] {
    const std::shared_ptr<TSinkHolder> holder = weakSink.lock();
    if (holder == nullptr) return;
    TChangeSink sink;
    {
      const std::scoped_lock lock(holder->Lock);
      // Copied so that the call happens outside the lock; a sink that calls Connect or Disconnect
      // would otherwise lock the same mutex twice.
      sink = holder->Sink;
    }
    if (sink) sink(record);
  });
}

// Posts the record at most once for a source, however many of its registrations match.
void TChangeSourceBase::ReceiveBroadcast(const TShellChangeRecord& record, std::string_view path) {
  bool wanted = false;
  {
    const std::scoped_lock lock(fLock);
    for (const auto& [number, registration] : fRegistrations) {
      if ((registration.EventCodes & record.EventCode) == 0) continue;
      // Free space belongs to a whole mount, whose mount point can lie above the watched folder: a
      // watch of "/data/x" does not hold "/". The path is therefore not compared, and the receiver
      // decides by the mount points in the record.
      if (record.EventCode == shcne::kFreeSpace ||
          ChangeSourceHolds(registration.Path, registration.Recursive, path)) {
        wanted = true;
        break;
      }
    }
  }
  if (wanted) Raise(record);
}

void BroadcastShellChange(const TShellChangeRecord& record, std::string_view path) {
  TChangeSourceMembers& members = ChangeSourceMembers();
  // Held through the whole loop, so no source can finish Disconnect while it is being called.
  const std::scoped_lock lock(members.Lock);
  for (TChangeSourceBase* source : members.Sources) source->ReceiveBroadcast(record, path);
}

// A change of "/data/a.txt" sends kUpdateDir for "/data" and then kFreeSpace for the mount that
// holds the file. Relative paths are ignored, and without a mount table or a matching mount the
// second record is left out.
void BroadcastOwnFileChange(std::string_view path) {
  if (!path.starts_with('/')) return;
  const std::string folder = ChangeSourceParent(path);
  if (!folder.empty()) {
    TShellChangeRecord update;
    update.EventCode = shcne::kUpdateDir;
    update.Item1 = ChangeSourceItem(folder);
    BroadcastShellChange(update, folder);
  }
  // Keeps the table alive while the entry found in it is used.
  const std::shared_ptr<const TMountEntries> mounts = CurrentMountTable();
  if (mounts != nullptr) {
    if (const platform::TMountEntry* mount = FindMountOf(path, *mounts); mount != nullptr) {
      TShellChangeRecord space;
      space.EventCode = shcne::kFreeSpace;
      space.MountPoints.push_back(mount->MountPoint);
      BroadcastShellChange(space, mount->MountPoint);
    }
  }
}

void InstallShellChangeNotifier() {
  TFile::SetShellChangeNotifier([](std::string_view path) { BroadcastOwnFileChange(path); });
}

// Gives one record per change. The Folder flag picks between file and folder codes for additions,
// removals and renames; the other kinds do not look at it.
std::vector<TShellChangeRecord> ShellRecordsOfChange(const platform::TChangeRecord& change) {
  std::vector<TShellChangeRecord> records;
  TShellChangeRecord record;
  switch (change.Kind) {
    case platform::TChangeKind::Added:
      record.EventCode = change.Folder ? shcne::kMkDir : shcne::kCreate;
      record.Item1 = ChangeSourceItem(change.Path);
      break;
    case platform::TChangeKind::Removed:
      record.EventCode = change.Folder ? shcne::kRmDir : shcne::kDelete;
      record.Item1 = ChangeSourceItem(change.Path);
      break;
    case platform::TChangeKind::Modified:
      record.EventCode = shcne::kUpdateItem;
      record.Item1 = ChangeSourceItem(change.Path);
      break;
    case platform::TChangeKind::AttributesChanged:
      record.EventCode = shcne::kAttributes;
      record.Item1 = ChangeSourceItem(change.Path);
      break;
    case platform::TChangeKind::Renamed:
      record.EventCode = change.Folder ? shcne::kRenameFolder : shcne::kRenameItem;
      // A rename is the one kind that fills both items: the old name first, then the new one.
      record.Item1 = ChangeSourceItem(change.OldPath);
      record.Item2 = ChangeSourceItem(change.Path);
      break;
    case platform::TChangeKind::Overflow:
      // The single changes are lost after an overflow, so the folder as a whole is reported as
      // updated.
      record.EventCode = shcne::kUpdateDir;
      record.Item1 = ChangeSourceItem(change.Path);
      break;
  }
  records.push_back(std::move(record));
  return records;
}

// Compares the two tables in both directions. Removals are listed before additions, so a device
// replaced at the same mount point is reported as gone before its successor appears.
std::vector<TShellChangeRecord> ShellRecordsOfMountChange(
    const std::vector<platform::TMountEntry>& before, const std::vector<platform::TMountEntry>& after,
    const std::function<bool(const platform::TMountEntry&)>& removable) {
  const auto isVolume = [](const platform::TMountEntry& entry) {
    return TDriveEnumerator::IsVolumeMount(entry.FileSystemType, entry.MountPoint);
  };
  const auto holds = [](const std::vector<platform::TMountEntry>& entries, const platform::TMountEntry& entry) {
    return std::any_of(entries.begin(), entries.end(), [&](const platform::TMountEntry& other) {
      // The device numbers count as well as the place: if 8:17 at "/media/usb" gives way to 8:33,
      // the result is one removal and one addition.
      return other.MountPoint == entry.MountPoint && other.Major == entry.Major && other.Minor == entry.Minor;
    });
  };
  std::vector<TShellChangeRecord> records;
  const auto add = [&](const platform::TMountEntry& entry, std::uint32_t driveCode, std::uint32_t mediaCode) {
    TShellChangeRecord record;
    // An empty removable function is allowed and makes every volume a drive.
    record.EventCode = removable && removable(entry) ? mediaCode : driveCode;
    record.Item1 = ChangeSourceItem(entry.MountPoint);
    records.push_back(std::move(record));
  };
  for (const platform::TMountEntry& entry : before) {
    if (isVolume(entry) && !holds(after, entry)) add(entry, shcne::kDriveRemoved, shcne::kMediaRemoved);
  }
  for (const platform::TMountEntry& entry : after) {
    if (isVolume(entry) && !holds(before, entry)) add(entry, shcne::kDriveAdd, shcne::kMediaInserted);
  }
  return records;
}

}  // namespace qel
