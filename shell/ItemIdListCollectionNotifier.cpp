// The collection's side of the change notifier.

#include "shell/ChangeNotifier.h"
#include "shell/ItemIdListCollection.h"

namespace qel {

void TItemIdListCollection::CopyTo(TQelShellChangeNotifier& changeNotifier) {
  for (const std::shared_ptr<IItemIdList>& item : fItems) changeNotifier.AddItemIdList(item, TNotificationEvents{});
}

}  // namespace qel
