#include "cloud/SharepointObject.h"

#include "columns/ViewTypes.h"
#include "core/xml/Guid.h"

namespace qel {

namespace sharepointobject {

bool IsFolderSizeColumn(const THierarchicalObject& item, const TShellColumnId& column) {
  return item.IsFolder() && (column == TViewTypeHelper::ToMetaData(TViewType::vt_Size) ||
                             column == TViewTypeHelper::ToMetaData(TViewType::vt_Allocated));
}

bool IsColumnWithoutText(const TShellColumnId& column) {
  static const TShellColumnId rank(GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 4);
  static const TShellColumnId date(GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 100);
  return column == TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess) || column == rank || column == date;
}

}  // namespace sharepointobject

std::shared_ptr<TSharepointObject> TSharepointObject::Create(const std::shared_ptr<IHierarchicalBase>& enumerator,
                                                             const std::shared_ptr<IHierarchicalRoot>& root) {
  return New<TSharepointObject>(enumerator, root);
}

std::string TSharepointObject::GetFormattedString(const TShellColumnId& viewType) const {
  if (sharepointobject::IsFolderSizeColumn(*this, viewType) || sharepointobject::IsColumnWithoutText(viewType))
    return {};
  return THierarchicalObject::GetFormattedString(viewType);
}

std::int64_t TSharepointObject::GetPlainValue(const TShellColumnId& viewType) const {
  if (sharepointobject::IsFolderSizeColumn(*this, viewType)) return NoValue;
  if (viewType == TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess)) return 1;
  return THierarchicalObject::GetPlainValue(viewType);
}

}  // namespace qel
