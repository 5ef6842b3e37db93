/*
 * Wraps a result item so that a rename running off the GUI thread sees the new name at once, while
 * the item itself is changed later on the main thread. Name and path are answered from copies kept
 * here, and SetValue updates the name copy before it queues the change.
 */
#include "ui/rename/MainThreadNamedItem.h"

#include "columns/ViewTypes.h"
#include "core/MainThreadQueue.h"
#include "core/paths/Path.h"

namespace qel {
namespace {

TShellColumnId NamedItemColumn(TViewType pType) { return TViewTypeHelper::ToMetaData(pType); }

}  // namespace

TMainThreadNamedItem::TMainThreadNamedItem(std::shared_ptr<IHierarchicalObject> pItem)
    : fItem(std::move(pItem)),
      fFolder(TPath::GetParentFolder(TPath::ExcludeTrailingPathDelimiter(fItem->GetFullPath()))),
      fFullPath(fItem->GetFullPath()),
      fIsFolder(fItem->IsFolder()),
      fObjectType(fItem->GetObjectType()),
      fName(fItem->GetObjectName()) {}

std::string TMainThreadNamedItem::GetFormattedString(const TShellColumnId& pColumn) const {
  if (pColumn == NamedItemColumn(TViewType::vt_Name)) return GetObjectName();
  if (pColumn == NamedItemColumn(TViewType::vt_FullPath)) return GetFullPath();
  if (pColumn == NamedItemColumn(TViewType::vt_PathWithoutName)) return fFolder;
  return fItem->GetFormattedString(pColumn);
}

std::int64_t TMainThreadNamedItem::GetPlainValue(const TShellColumnId& pColumn) const {
  return fItem->GetPlainValue(pColumn);
}

std::string TMainThreadNamedItem::GetObjectName() const {
  const std::scoped_lock lock(fLock);
  return fName;
}

std::string TMainThreadNamedItem::GetFullPath() const {
  const std::scoped_lock lock(fLock);
  // Until a rename the original path is given unchanged; afterwards "/a/old.txt" with the name
  // "new.txt" becomes "/a/new.txt". Name and flag are read under one lock, so they belong
  // together.
  return fRenamed ? TPath::Combine(fFolder, fName) : fFullPath;
}

void TMainThreadNamedItem::SetValue(const TShellColumnId& pColumn, const TShellPropertyValue& pValue) {
  if (pColumn == NamedItemColumn(TViewType::vt_Name)) {
    const std::scoped_lock lock(fLock);
    fName = pValue.ToString();
    fRenamed = true;
  }
  // The closure holds the item and copies of the values, not this wrapper, which may be gone when
  // it runs.
  QueueToMainThread([item = fItem, pColumn, pValue] {
    if (const auto setter = Supports<IViewTypeSetter>(item)) setter->SetValue(pColumn, pValue);
  });
}

}  // namespace qel
