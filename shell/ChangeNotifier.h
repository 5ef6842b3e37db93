#pragma once
// TQelShellChangeNotifier tells the shell controls and the preview when
// something changes in the items they show: files and folders created,
// deleted, renamed or updated, drives and media added or removed, free space
// changed. It registers each watched item with a change source, decodes the
// raw records the source posts to the main thread into a TNotificationEvent
// and two items, filters them, suppresses the duplicates that one drive or
// medium change gives, and raises a path event (OnChange) and an item event
// (OnChangePIDL). Its cancellation token, cancelled when it ends, also tells
// the work it queued that it is gone. Made and used on the main thread;
// AddItemIdList may be called on any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/threading/CancellationToken.h"
#include "shell/ChangeNotifierTypes.h"
#include "shell/ChangeSource.h"
#include "shell/ItemIdListCollectionTypes.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class TQelShellChangeNotifier : public TObject {
 public:
  using TOnChange = std::function<void(TQelShellChangeNotifier& sender, TNotificationEvent event,
                                       const std::string& path1, const std::string& path2)>;
  using TOnChangePIDL =
      std::function<void(TQelShellChangeNotifier& sender, TNotificationEvent event,
                         const std::shared_ptr<IItemIdList>& pidl1, const std::shared_ptr<IItemIdList>& pidl2)>;
  // Milliseconds of a steady clock.
  using TTickSource = std::function<std::uint64_t()>;

  // Events of one drive or medium within this time count as one.
  static constexpr std::uint64_t kDuplicateWindowMs = 3000;
  // How long the main thread waits for an item to reload.
  static constexpr std::uint32_t kReloadLimitMs = 1000;

  // source: nullptr for the system's (inotify and the mount table).
  explicit TQelShellChangeNotifier(bool checkForDuplicates = true, std::unique_ptr<TChangeSourceBase> source = nullptr);
  // Cancels the queued work and removes every watch.
  ~TQelShellChangeNotifier() override;
  TQelShellChangeNotifier(const TQelShellChangeNotifier&) = delete;
  TQelShellChangeNotifier& operator=(const TQelShellChangeNotifier&) = delete;

  // The notifier is set up: with nothing watched and Recursive set, the
  // computer folder is watched until the first real item comes; then the
  // registrations start.
  void Loaded();

  // Starts watching an item; an empty filter means EventFilter. nullptr
  // raises EInvalidArgument, an invalid item is ignored. On another thread
  // the add is queued to the main thread and dropped when the notifier ends
  // first. An item watched already is left as it is with CheckForDuplicates,
  // its entry replaced without. A link's target is watched as well.
  void AddItemIdList(const std::shared_ptr<IItemIdList>& item, bool recursive, TNotificationEvents eventFilter);
  void AddItemIdList(const std::shared_ptr<IItemIdList>& item, TNotificationEvents eventFilter = {});
  void AddPath(std::string_view path);
  void RemovePath(std::string_view path);
  void Add(const std::shared_ptr<IItemIdListCollection>& items);
  void RemoveItemIdList(const std::shared_ptr<IItemIdList>& item);
  void Clear();

  // The number of watched items, and their display paths.
  [[nodiscard]] std::int32_t Count() const;
  [[nodiscard]] std::vector<std::string> GetDirectories() const;
  // The source's registrations that are in force.
  [[nodiscard]] std::size_t RegisteredCount() const { return fSource->RegistrationCount(); }

  [[nodiscard]] bool Enabled() const noexcept { return fEnabled; }
  void SetEnabled(bool value);
  [[nodiscard]] bool Recursive() const noexcept { return fRecursive; }
  void SetRecursive(bool value);
  [[nodiscard]] TNotificationEvents EventFilter() const noexcept { return fEventFilter; }
  void SetEventFilter(TNotificationEvents value);
  [[nodiscard]] bool CheckForDuplicates() const noexcept { return fCheckForDuplicates; }
  void SetCheckForDuplicates(bool value) noexcept { fCheckForDuplicates = value; }
  [[nodiscard]] bool Started() const noexcept { return fStarted; }

  void SetOnChange(TOnChange handler) { fOnChange = std::move(handler); }
  void SetOnChangePIDL(TOnChangePIDL handler) { fOnChangePIDL = std::move(handler); }
  [[nodiscard]] const TOnChangePIDL& OnChangePIDL() const noexcept { return fOnChangePIDL; }
  // Tests stand in a clock for the duplicate suppression.
  void SetTickSource(TTickSource ticks) { fTicks = std::move(ticks); }

  // Cancelled when the notifier ends.
  [[nodiscard]] std::shared_ptr<ICancellationIndicator> CancellationIndicator() { return fCancellationToken; }
  [[nodiscard]] bool IsCancellationRequested() { return fCancellationToken.Token()->IsCancellationRequested(); }

  // Decodes one raw record of the source (on the main thread).
  void MessageHandler(const TShellChangeRecord& record);

 protected:
  virtual void HandleNotification(TNotificationEvent event, std::shared_ptr<IItemIdList> item1,
                                  std::shared_ptr<IItemIdList> item2);
  virtual void DoChange(TNotificationEvent event, const std::string& path1, const std::string& path2);
  virtual void DoChangePIDL(TNotificationEvent event, const std::shared_ptr<IItemIdList>& pidl1,
                            const std::shared_ptr<IItemIdList>& pidl2);

 private:
  struct TEntry {
    std::shared_ptr<IItemIdList> Item;
    std::uint64_t Number = 0;
    bool Recursive = true;
    TNotificationEvents EventFilter;
  };

  [[nodiscard]] TEntry* FindEntry(const std::shared_ptr<IItemIdList>& item);
  [[nodiscard]] std::uint64_t RegisterEntry(const TEntry& entry);
  void DeregisterEntry(TEntry& entry) noexcept;
  void StoreEntry(const std::shared_ptr<IItemIdList>& item, bool recursive, TNotificationEvents eventFilter);
  void StartAll();
  void StopAll();
  // False when the notification is a duplicate of the last one.
  [[nodiscard]] bool PassesDuplicateCheck(TNotificationEvent event, const std::shared_ptr<IItemIdList>& item);

  CancellationToken fCancellationToken;
  std::unique_ptr<TChangeSourceBase> fSource;
  mutable std::recursive_mutex fListLock;
  std::vector<TEntry> fEntries;
  std::shared_ptr<IItemIdList> fDefaultItemIdList;
  std::mutex fDuplicationLock;
  std::uint64_t fPrevTicks = 0;
  std::shared_ptr<IItemIdList> fLastDriveRemoveItemIdList;
  TTickSource fTicks;
  TOnChange fOnChange;
  TOnChangePIDL fOnChangePIDL;
  TNotificationEvents fEventFilter = kDefaultNotificationEvents;
  bool fEnabled = true;
  bool fRecursive = true;
  bool fStarted = false;
  bool fCheckForDuplicates = true;
};

}  // namespace qel
