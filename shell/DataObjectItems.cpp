#include "shell/DataObjectItems.h"

#include <QtCore/QMimeData>
#include <QtCore/QString>

#include "shell/DataObjectReaders.h"
#include "shell/QelItemIdList.h"

namespace qel {
namespace {

std::vector<std::shared_ptr<IItemIdList>> DataObjectItemsOfPaths(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<IItemIdList>> items;
  items.reserve(paths.size());
  for (const std::string& path : paths)
    if (!path.empty()) items.push_back(TQelItemIdList::CreateFromPath(path));
  return items;
}

}  // namespace

std::vector<std::shared_ptr<IItemIdList>> GetItemIdListsFromDataObject(const QMimeData* const data) {
  if (data == nullptr) return {};
  const TShellIdListArray array = GetShellIdListArrayFromDataObject(data);
  if (!array.IsEmpty()) {
    const std::optional<TItemIdList> parent = TItemIdList::FromBytes(array.Parent);
    if (!parent) return {};
    std::vector<std::shared_ptr<IItemIdList>> items;
    items.reserve(array.Children.size());
    for (const TItemIdListBytes& bytes : array.Children) {
      const std::optional<TItemIdList> child = TItemIdList::FromBytes(bytes);
      // One damaged child makes the whole block suspect: nothing is taken.
      if (!child) return {};
      items.push_back(TQelItemIdList::Create(parent->Concat(*child)));
    }
    return items;
  }
  const QString uriList = QString::fromLatin1(kUriListMimeType.data(), static_cast<qsizetype>(kUriListMimeType.size()));
  if (!data->hasFormat(uriList)) return {};
  const QByteArray text = data->data(uriList);
  return DataObjectItemsOfPaths(
      TDragData::FromUriList(std::string_view(text.constData(), static_cast<std::size_t>(text.size()))).Paths);
}

std::vector<std::shared_ptr<IItemIdList>> GetItemIdListsFromDataObject(const std::shared_ptr<IDataObject>& data) {
  if (!data) return {};
  return DataObjectItemsOfPaths(data->GetDragData().Paths);
}

}  // namespace qel
