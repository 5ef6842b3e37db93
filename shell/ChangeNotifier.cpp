/*
 * Keeps a list of watched items registered with a change source and turns the source's records
 * into events. Adding an item stores an entry and, while enabled, registers it; number 0 marks an
 * entry without a registration. A record goes through MessageHandler, which decodes and filters
 * it, to HandleNotification, which reloads the items, drops duplicates and raises the path event
 * before the item event. fListLock guards the entries and fDuplicationLock the memory for
 * duplicates; both are released before the handlers run.
 */
#include "shell/ChangeNotifier.h"

#include <chrono>
#include <exception>
#include <utility>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/MainThreadQueue.h"
#include "core/logging/DebugLog.h"
#include "shell/ItemQueries.h"
#include "shell/QelItemIdList.h"

namespace qel {

namespace {

// A steady clock does not jump when the system time is set, so differences between two readings
// are real elapsed time.
std::uint64_t ChangeNotifierSteadyTicks() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

// The events that PassesDuplicateCheck compares with the one before; other events pass it and
// clear its memory.
bool ChangeNotifierDuplicateProne(TNotificationEvent event) {
  return event == TNotificationEvent::neFileDelete || event == TNotificationEvent::neDriveAdd ||
         event == TNotificationEvent::neDriveRemove || event == TNotificationEvent::neMediaInsert;
}

std::string ChangeNotifierPathOf(const std::shared_ptr<IItemIdList>& item) {
  return item == nullptr ? std::string() : item->Path();
}

}  // namespace

TQelShellChangeNotifier::TQelShellChangeNotifier(bool checkForDuplicates, std::unique_ptr<TChangeSourceBase> source)
    : fSource(source != nullptr ? std::move(source) : CreateSystemChangeSource()),
      fTicks(ChangeNotifierSteadyTicks),
      fCheckForDuplicates(checkForDuplicates) {
  // The callback holds a bare this pointer, so the destructor has to disconnect it before the
  // members go.
  fSource->Connect([this](const TShellChangeRecord& record) { MessageHandler(record); });
}

TQelShellChangeNotifier::~TQelShellChangeNotifier() {
  // Cancelled first, so that adds still waiting in the main thread's queue see it and return
  // without touching the notifier.
  fCancellationToken.Cancel();
  // The records still queued are dropped with the source's connection; the
  // watches go with their entries, so nothing stays registered.
  fSource->Connect(nullptr);
  const std::scoped_lock lock(fListLock);
  for (TEntry& entry : fEntries) DeregisterEntry(entry);
  fEntries.clear();
}

// The default item is kept in fDefaultItemIdList so that AddItemIdList can recognise it later and
// take it out again. The add already registers it while enabled, and StartAll then passes over it
// because its number is set.
void TQelShellChangeNotifier::Loaded() {
  if (Count() == 0 && fRecursive) {
    fDefaultItemIdList = TQelItemIdList::CreateForSpecialFolder(TQelShellFolder::SF_DRIVES, true);
    AddItemIdList(fDefaultItemIdList, TNotificationEvents{});
  }
  if (fEnabled) StartAll();
}

// Matches the same object or an item that compares equal by ilcDisplay. The result points into
// fEntries, so the caller must hold fListLock and must not use the pointer after entries are added
// or erased.
TQelShellChangeNotifier::TEntry* TQelShellChangeNotifier::FindEntry(const std::shared_ptr<IItemIdList>& item) {
  for (TEntry& entry : fEntries) {
    if (entry.Item == item || entry.Item->Equals(item, TItemIdListComparison::ilcDisplay)) return &entry;
  }
  return nullptr;
}

// Returns 0 for a missing or invalid item, which leaves the entry in the list unregistered;
// StartAll tries such entries again.
std::uint64_t TQelShellChangeNotifier::RegisterEntry(const TEntry& entry) {
  if (entry.Item == nullptr || entry.Item->IsInvalid()) return 0;
  return fSource->Register(entry.Item, entry.Recursive, ShellEventCodesOf(entry.EventFilter));
}

// Logs a failing removal instead of passing it on, so loops over the entries and the destructor
// carry on with the rest. The number is cleared in that case too, and the same registration is not
// removed twice.
void TQelShellChangeNotifier::DeregisterEntry(TEntry& entry) noexcept {
  if (entry.Number == 0) return;
  try {
    fSource->Deregister(entry.Number);
  } catch (const std::exception& error) {
    TDebugLog::LogException("Removing a change watch caused an exception.", error);
  }
  entry.Number = 0;
}

void TQelShellChangeNotifier::StartAll() {
  const std::scoped_lock lock(fListLock);
  for (TEntry& entry : fEntries) {
    // Entries that already have a number are skipped; registering them again would overwrite the
    // number needed to remove the first registration.
    if (entry.Number == 0) entry.Number = RegisterEntry(entry);
  }
  fStarted = true;
}

void TQelShellChangeNotifier::StopAll() {
  const std::scoped_lock lock(fListLock);
  if (!fStarted) return;
  fStarted = false;
  for (TEntry& entry : fEntries) DeregisterEntry(entry);
}

void TQelShellChangeNotifier::SetEnabled(bool value) {
  // Setting the same value is skipped only while something is watched. With an empty list StartAll
  // or StopAll still runs, and then only fStarted changes.
  if (value == fEnabled && Count() > 0) return;
  fEnabled = value;
  if (value) {
    StartAll();
  } else {
    StopAll();
  }
}

void TQelShellChangeNotifier::SetRecursive(bool value) {
  if (value == fRecursive) return;
  fRecursive = value;
  if (fStarted) {
    StopAll();
    StartAll();
  }
}

void TQelShellChangeNotifier::SetEventFilter(TNotificationEvents value) {
  if (value == fEventFilter) return;
  StopAll();
  fEventFilter = value;
  StartAll();
}

void TQelShellChangeNotifier::AddItemIdList(const std::shared_ptr<IItemIdList>& item, TNotificationEvents eventFilter) {
  AddItemIdList(item, fRecursive, eventFilter);
}

void TQelShellChangeNotifier::AddItemIdList(const std::shared_ptr<IItemIdList>& item, bool recursive,
                                            TNotificationEvents eventFilter) {
  if (item == nullptr) {
    throw EArgumentException("TQelShellChangeNotifier.AddItemIdList(): Parameter pItemIdList must not be nil.");
  }
  if (!IsMainThread()) {
    // Registration belongs to the main thread; the token tells whether the
    // notifier still exists when the call comes round.
    QueueToMainThread([this, item, recursive, eventFilter, token = fCancellationToken.Token()] {
      if (!token->IsCancellationRequested()) AddItemIdList(item, recursive, eventFilter);
    });
    return;
  }
  if (item->IsInvalid()) return;
  if (eventFilter.Empty()) eventFilter = fEventFilter;
  {
    const std::scoped_lock lock(fListLock);
    // Tested under the lock, so no entry is added once the notifier is seen to be ending.
    if (IsCancellationRequested()) return;
    if (fCheckForDuplicates) {
      if (TEntry* entry = FindEntry(item); entry != nullptr) {
        // A known item keeps its recursion and filter from the first add. Only a registration that
        // is not in place is tried again.
        if (entry->Number == 0 && fEnabled) entry->Number = RegisterEntry(*entry);
        return;
      }
    }
    StoreEntry(item, recursive, eventFilter);
    if (const auto qelItem = std::dynamic_pointer_cast<TQelItemIdList>(item); qelItem != nullptr) {
      const std::shared_ptr<IItemIdList> target = qelItem->LinkTarget();
      // The target gets an entry of its own with the link's settings, unless it is invalid, the
      // same as the link, or watched already. The last test keeps StoreEntry from replacing an
      // entry that was added with other settings.
      if (target != nullptr && target != item && !target->IsInvalid() &&
          !target->Equals(item, TItemIdListComparison::ilcDisplay) && FindEntry(target) == nullptr) {
        StoreEntry(target, recursive, eventFilter);
      }
    }
    if (fEntries.size() == 2 && fDefaultItemIdList != nullptr) {
      // The member is emptied before the removal, so the default item is taken out once.
      // RemoveItemIdList locks fListLock again on this thread, which works because the mutex is
      // recursive.
      const std::shared_ptr<IItemIdList> defaultItem = std::exchange(fDefaultItemIdList, nullptr);
      RemoveItemIdList(defaultItem);
    }
  }
}

// Replaces the entry of an equal item or appends a new one. The new registration is made before
// the old one is removed, and if it throws, the list is still as it was. Callers hold fListLock.
void TQelShellChangeNotifier::StoreEntry(const std::shared_ptr<IItemIdList>& item, bool recursive,
                                         TNotificationEvents eventFilter) {
  TEntry entry{item, 0, recursive, eventFilter};
  if (fEnabled) entry.Number = RegisterEntry(entry);
  if (TEntry* existing = FindEntry(item); existing != nullptr) {
    DeregisterEntry(*existing);
    *existing = std::move(entry);
  } else {
    fEntries.push_back(std::move(entry));
  }
}

void TQelShellChangeNotifier::AddPath(std::string_view path) {
  // The empty filter makes AddItemIdList use the notifier's own event filter.
  AddItemIdList(TQelItemIdList::CreateFromPath(path), TNotificationEvents{});
}

void TQelShellChangeNotifier::RemovePath(std::string_view path) {
  RemoveItemIdList(TQelItemIdList::CreateFromPath(path));
}

// A missing collection is ignored, but a null item inside it makes AddItemIdList throw; the items
// before it are then already added.
void TQelShellChangeNotifier::Add(const std::shared_ptr<IItemIdListCollection>& items) {
  if (items == nullptr) return;
  for (const std::shared_ptr<IItemIdList>& item : items->Items()) AddItemIdList(item, TNotificationEvents{});
}

void TQelShellChangeNotifier::RemoveItemIdList(const std::shared_ptr<IItemIdList>& item) {
  if (item == nullptr) return;
  const std::scoped_lock lock(fListLock);
  for (auto at = fEntries.begin(); at != fEntries.end(); ++at) {
    if (at->Item == item || at->Item->Equals(item, TItemIdListComparison::ilcDisplay)) {
      DeregisterEntry(*at);
      fEntries.erase(at);
      // Leaves at once because erase has invalidated the iterator.
      return;
    }
  }
}

void TQelShellChangeNotifier::Clear() {
  const std::scoped_lock lock(fListLock);
  for (TEntry& entry : fEntries) DeregisterEntry(entry);
  fEntries.clear();
}

std::int32_t TQelShellChangeNotifier::Count() const {
  const std::scoped_lock lock(fListLock);
  return static_cast<std::int32_t>(fEntries.size());
}

std::vector<std::string> TQelShellChangeNotifier::GetDirectories() const {
  const std::scoped_lock lock(fListLock);
  std::vector<std::string> paths;
  for (const TEntry& entry : fEntries) paths.push_back(entry.Item->DisplayPath());
  return paths;
}

// Runs for each record the source delivers. What is thrown here, also by an event handler further
// down, is caught and given to HandleUnhandledError.
void TQelShellChangeNotifier::MessageHandler(const TShellChangeRecord& record) {
  if (!fEnabled || IsCancellationRequested()) return;
  try {
    const TNotificationEvent event = DecodeShellEvent(record.EventCode);
    // The notifier's filter decides here for all items. The filter of an entry is used only when
    // it is registered, so an event missing from this one is dropped even if an entry asked for
    // it.
    if (!fEventFilter.Contains(event)) return;
    std::shared_ptr<IItemIdList> item1;
    std::shared_ptr<IItemIdList> item2 = record.Item2;
    if (event == TNotificationEvent::neDriveSpaceChange) {
      // The first mount point named decides.
      if (record.MountPoints.empty()) return;
      item1 = TQelItemIdList::CreateFromPath(record.MountPoints.front());
      {
        const std::scoped_lock lock(fListLock);
        // Free space is reported only for a mount point that is itself in the list; a watched
        // folder below it does not count.
        if (FindEntry(item1) == nullptr) return;
      }
      item2 = nullptr;
    } else {
      item1 = record.Item1;
    }
    // HandleNotification calls methods on both items without a null test, so missing ones are
    // replaced by the null item.
    if (item1 == nullptr) item1 = TQelItemIdList::NullItem();
    if (item2 == nullptr) item2 = TQelItemIdList::NullItem();
    HandleNotification(event, std::move(item1), std::move(item2));
  } catch (...) {
    HandleUnhandledError(std::current_exception());
  }
}

// Compares the item but not the kind of event, so a drive's removal and its return within the
// window count as one. Only events that pass set the time: after one at 10000 ms, the same item is
// dropped at 12000 and passes at 13500, because 3500 is past the 3000 ms window. Another item
// passes and takes over the memory, so A, B, A in quick succession all pass.
bool TQelShellChangeNotifier::PassesDuplicateCheck(TNotificationEvent event,
                                                   const std::shared_ptr<IItemIdList>& item) {
  const std::scoped_lock lock(fDuplicationLock);
  if (!ChangeNotifierDuplicateProne(event)) {
    // An event of another kind ends the series, so the next drive event passes even inside the
    // window.
    fLastDriveRemoveItemIdList = nullptr;
    return true;
  }
  const std::uint64_t now = fTicks();
  const std::uint64_t elapsed = now - fPrevTicks;
  // A previous time of 0 means that no such event has passed yet.
  if (fPrevTicks != 0 && elapsed < kDuplicateWindowMs) {
    if (fLastDriveRemoveItemIdList != nullptr &&
        fLastDriveRemoveItemIdList->Equals(item, TItemIdListComparison::ilcDisplay)) {
      TDebugLog::LogDebugVerboseMessage("Duplicate change event filtered for: " + item->Path());
      return false;
    }
    TDebugLog::LogDebugVerboseMessage("Duplicate change event NOT filtered for: " + item->Path());
  } else {
    TDebugLog::LogDebugVerboseMessage("Duplicate change event NOT filtered , Tick Count time span: " +
                                      std::to_string(elapsed));
    fLastDriveRemoveItemIdList = nullptr;
  }
  fPrevTicks = now;
  fLastDriveRemoveItemIdList = item;
  return true;
}

void TQelShellChangeNotifier::HandleNotification(TNotificationEvent event, std::shared_ptr<IItemIdList> item1,
                                                 std::shared_ptr<IItemIdList> item2) {
  // Returns false only when the main thread's time limit ran out before the item was reloaded; the
  // notification is then dropped. Other threads wait for the reload without that limit.
  const auto reload = [this](const std::shared_ptr<IItemIdList>& item) {
    if (item == TQelItemIdList::NullItem()) return true;
    if (!IsMainThread()) {
      (void)item->Reload();
      return true;
    }
    bool finished = false;
    (void)TItemIdListHelper::TryReload(item, kReloadLimitMs, finished, CancellationIndicator());
    return finished;
  };
  if (!reload(item1)) return;
  // An item that is not resolved yet has nothing outdated to refresh, so the reload and its
  // possible wait are saved.
  if (item2->IsResolved() && !reload(item2)) return;

  // Asked after the reload, so IsFolder answers from fresh data. The event becomes another one
  // here, which is why the filter is tested a second time.
  if (event == TNotificationEvent::neFileChange && item1->IsFolder()) {
    event = TNotificationEvent::neFolderUpdate;
    if (!fEventFilter.Contains(event)) return;
  }
  // Comes after the other tests because it remembers the item: a notification dropped above must
  // not make a later one look like a duplicate.
  if (!PassesDuplicateCheck(event, item1)) return;

  if (fOnChange) {
    std::string path1;
    // An association change keeps an empty path and therefore does not reach OnChange, only
    // DoChangePIDL.
    if (event != TNotificationEvent::neAssociationChange) {
      path1 = ChangeNotifierPathOf(item1);
      TDebugLog::LogDebugVerboseMessage("TQelShellChangeNotifier: " + path1 + "  (" +
                                        std::to_string(static_cast<int>(event)) + ")");
    }
    // A space change is passed on even when its path is empty; other events without a path are
    // not.
    if (!path1.empty() || event == TNotificationEvent::neDriveSpaceChange) {
      DoChange(event, path1, ChangeNotifierPathOf(item2));
    }
  }
  // Called whether or not a handler is set, so an override sees each notification that gets this
  // far, while DoChange is called only with an OnChange handler.
  DoChangePIDL(event, item1, item2);
}

void TQelShellChangeNotifier::DoChange(TNotificationEvent event, const std::string& path1,
                                       const std::string& path2) {
  if (fOnChange) fOnChange(*this, event, path1, path2);
}

void TQelShellChangeNotifier::DoChangePIDL(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                                           const std::shared_ptr<IItemIdList>& pidl2) {
  if (fOnChangePIDL && !pidl1->IsInvalid()) fOnChangePIDL(*this, event, pidl1, pidl2);
}

}  // namespace qel
