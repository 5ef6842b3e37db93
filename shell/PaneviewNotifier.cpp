// The navigator's side of the change notifier: the enumeration that may run
// in the background and the watching of what the navigator stands on.

#include <mutex>

#include "shell/ChangeNotifier.h"
#include "shell/ExplorerSettingsHelper.h"
#include "shell/Paneview.h"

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
      starter = slot.Starter;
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
