#pragma once
// The shell items that a drag or the clipboard carries: the "Shell IDList
// Array" block when the data offers one, else the local files of its
// text/uri-list.

#include <memory>
#include <vector>

#include "model/DragData.h"
#include "shell/ItemIdListTypes.h"

class QMimeData;

namespace qel {

// The items of the data in order, each a new item of its own (absolute)
// list, so they stay valid after the data is gone: the children of a
// "Shell IDList Array" below its parent folder, else one item per local
// file of the text/uri-list. Empty for no data, for data that offers neither
// and for a damaged block.
[[nodiscard]] std::vector<std::shared_ptr<IItemIdList>> GetItemIdListsFromDataObject(const QMimeData* data);

// The items of the files that a data object of the program hands out.
[[nodiscard]] std::vector<std::shared_ptr<IItemIdList>> GetItemIdListsFromDataObject(
    const std::shared_ptr<IDataObject>& data);

}  // namespace qel
