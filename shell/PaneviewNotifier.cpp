// The navigator's side of the change notifier: the enumeration that may run
// in the background and the watching of what the navigator stands on.

#include <mutex>

#include "shell/ChangeNotifier.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/Paneview.h"
#include "shell/WorkItemEnumerator.h"

namespace qel {

namespace {

struct TPaneviewNotifierStarter {
  std::mutex Lock;
  TPaneview::TFolderEnumerationStarter Starter;
};

TPaneviewNotifierStarter& PaneviewNotifierStarter() {
  static TPaneviewNotifierStarter starter;
  return starter;
}

TNotificationEvent PaneviewNotificationOf(const TEnumerationEvent event) noexcept {
  switch (event) {
    case TEnumerationEvent::neFileCreate: return TNotificationEvent::neFileCreate;
    case TEnumerationEvent::neFolderCreate: return TNotificationEvent::neFolderCreate;
    case TEnumerationEvent::neAsyncResult: return TNotificationEvent::neAsyncResult;
    case TEnumerationEvent::nePopulated: return TNotificationEvent::nePopulated;
  }
  return TNotificationEvent::neUnknown;
}

// The background enumeration of the work items, reporting to the handler
// the notifier has now. Its events reach the main thread while the notifier
// lives; once it has ended (its indicator is cancelled) they are dropped.
std::shared_ptr<IWorkItem> PaneviewStartEnumerationWorkItem(TQelShellChangeNotifier& notifier,
                                                            TPaneview& navigator) {
  TQelShellChangeNotifier::TOnChangePIDL handler = notifier.OnChangePIDL();
  if (!handler) return TShellFolderEnumeratorWorkItem::CreateAndQueue({}, navigator);
  return TShellFolderEnumeratorWorkItem::CreateAndQueue(
      [&notifier, alive = notifier.CancellationIndicator(), handler = std::move(handler)](
          IWorkItem&, const TEnumerationEvent event, const std::shared_ptr<IItemIdList>& item,
          const std::shared_ptr<IItemIdList>& item2) {
        if (alive->IsCancellationRequested()) return;
        handler(notifier, PaneviewNotificationOf(event), item, item2);
      },
      navigator);
}

}  // namespace

void TPaneview::SetFolderEnumerationStarter(TFolderEnumerationStarter starter) {
  TPaneviewNotifierStarter& slot = PaneviewNotifierStarter();
  const std::scoped_lock lock(slot.Lock);
  slot.Starter = std::move(starter);
}

void TPaneview::TBackgroundEnumeration::Cancel() noexcept {
  if (fItem == nullptr) return;
  try {
    fItem->Terminate();
  } catch (...) {
    // A work item that fails to stop is forgotten all the same.
  }
  fItem = nullptr;
}

TEnumResult TPaneview::Next(TQelShellChangeNotifier* changeNotifier) {
  fShellFolderEnumeratorWorkItem.Cancel();
  if (changeNotifier != nullptr && fFolderIdList != nullptr) {
    TFolderEnumerationStarter starter;
    {
      TPaneviewNotifierStarter& slot = PaneviewNotifierStarter();
      const std::scoped_lock lock(slot.Lock);
      starter = slot.Starter ? slot.Starter : PaneviewStartEnumerationWorkItem;
    }
    if (starter &&
        TShellControlHelper::ShouldEnumerateAsync(fFolderIdList, changeNotifier->CancellationIndicator())) {
      fShellFolderEnumeratorWorkItem.Set(starter(*changeNotifier, *this));
      return TEnumResult::sbnAsync;
    }
  }
  return Next() ? TEnumResult::sbnOK : TEnumResult::sbnNoMoreItems;
}

void TPaneview::CopyTo(TQelShellChangeNotifier& changeNotifier) {
  if (fMultiObjects != nullptr && fMultiObjects->Count() > 0) {
    changeNotifier.Add(fMultiObjects);
  } else if (HasObject()) {
    changeNotifier.AddItemIdList(GetAbsoluteItemIdList(), TNotificationEvents{});
  } else if (fFolderIdList != nullptr) {
    changeNotifier.AddItemIdList(fFolderIdList, TNotificationEvents{});
  }
}

}  // namespace qel
