// Column values of SharePoint items: the people, keywords, versions and
// dates the list items carry, the web's title and the site's free space.
#include "cloud/SharePointService.h"
#include "columns/MetaDataHelper.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/xml/Guid.h"
#include "model/results/DerivedColumns.h"
#include "platform/OsError.h"

namespace qel {

namespace sharepointmetadata {

constexpr std::uint32_t kDirectoryAttribute = 0x10;
constexpr std::int64_t kUndeterminedAttributes = 0x80000000LL;

TShellColumnId FreeSpaceColumn() { return TShellColumnId(GuidLiteral("{9B174B35-40FF-11D2-A27E-00C04FC30871}"), 2); }
TShellColumnId CapacityColumn() { return TShellColumnId(GuidLiteral("{9B174B35-40FF-11D2-A27E-00C04FC30871}"), 3); }
TShellColumnId RootTitleColumn() { return TShellColumnId(GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 53); }

bool IsPersonOrVersionColumn(const TShellColumnId& column) {
  return column == TViewTypeHelper::ToMetaData(TViewType::vt_Owner) ||
         column == TViewTypeHelper::ToMetaData(TViewType::vt_OfficeAuthor) || column == TShellColumns::Keywords() ||
         column == TShellColumns::LastSavedBy() || column == TViewTypeHelper::ToMetaData(TViewType::vt_Version);
}

bool HasDirectoryAttribute(const IMetaDataFormatter& item) {
  const auto* base = dynamic_cast<const IHierarchicalBase*>(&item);
  if (base == nullptr) return false;
  const std::uint32_t attributes = base->GetAttributes().Bits();
  return (attributes & 0x80000000U) == 0 && (attributes & kDirectoryAttribute) != 0;
}

std::string Text(const IMetaDataFormatter& item, const TViewType viewType) {
  return TDerivedColumns::Text(item, viewType);
}

}  // namespace sharepointmetadata

using namespace sharepointmetadata;

TVariant TSharePointStorageService::GetMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                const TShellColumnId& pRequested, bool& pIsFinal) {
  const TShellColumnId column = pRequested == TViewTypeHelper::ToMetaData(TViewType::vt_OfficeLastSaveDate)
                                    ? TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)
                                    : pRequested;
  if (column == SharePointNodeTypeColumn()) return static_cast<std::int32_t>(TSharepointEnumerationType::Files);
  const auto object = Supports<IHierarchicalObject>(pObject);
  const bool deferred =
      object && (IsPersonOrVersionColumn(column) || column == TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount) ||
                 (HasDirectoryAttribute(*object) && (column == FreeSpaceColumn() || column == CapacityColumn())));
  if (deferred) {
    const auto element = Supports<IHierarchicalElement>(pObject);
    const auto root = object->GetRoot();
    const TRootStates state = root ? root->GetState() : 0;
    if ((element && element->GetFolderState().Contains(TFolderState::fsRemoving)) ||
        (state & RootStateBit(rsDisposed)) != 0)
      return TVariant::Null();
    if ((state & RootStateBit(rsAccessible)) == 0 || (state & RootStateBit(rsScanPending)) != 0 ||
        GetAuthenticationState() != TAuthenticationState::Authenticated) {
      pIsFinal = false;
      return TVariant::Null();
    }
  }
  const TViewType viewType =
      TMetaDataHelper::IsViewType(column) ? TMetaDataHelper::GetViewType(column) : TViewType::vt_Name;
  return ComputeMetaData(pObject, TMetaDataHelper::IsViewType(column) ? viewType : TViewType::vt_Name, column,
                         pIsFinal);
}

TVariant TSharePointStorageService::ComputeMetaData(const std::shared_ptr<IMetaDataFormatter>& pObject,
                                                    const TViewType pViewType, const TShellColumnId& pColumn,
                                                    bool& pIsFinal) {
  const bool isViewType = TMetaDataHelper::IsViewType(pColumn);
  if (isViewType && pViewType == TViewType::vt_FullPath) {
    TVariant value = TBaseUnixRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
    if (pObject->GetPlainValue(SharePointNodeTypeColumn()) ==
        static_cast<std::int64_t>(TSharepointEnumerationType::WebFailure)) {
      TURL url = TURL::Create(value.ToString());
      url.Params = "?WebFailure";
      value = url.AsUrl({TURLCompareOption::IgnoreCredentials});
    }
    return value;
  }
  const std::string fullPath = Text(*pObject, TViewType::vt_FullPath);
  if (StartsTextAscii(fullPath, "sharepoint:")) {
    if (isViewType && pViewType == TViewType::vt_Title) {
      std::string title = "Site Collections on {0}";
      title.replace(title.find("{0}"), 3, Text(*pObject, TViewType::vt_DisplayPathWithoutName));
      return title;
    }
    return TBaseUnixRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
  }
  if (pColumn == RootTitleColumn()) {
    try {
      return GetSiteTitle(fullPath);
    } catch (const EOSError&) {
      return TVariant::Null();
    }
  }
  const auto object = Supports<IHierarchicalObject>(pObject);
  if (object && HasDirectoryAttribute(*object)) {
    if (pColumn != FreeSpaceColumn() && pColumn != CapacityColumn())
      return TBaseUnixRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
    std::int64_t free = 0, total = 0;
    try {
      GetSiteUsage(fullPath, free, total);
    } catch (const EOSError&) {
      pIsFinal = false;
      return TVariant::Null();
    }
    if (const auto cache = Supports<IMetaDataCache>(pObject)) {
      cache->StoreValue(FreeSpaceColumn(), TVariant(free), -1);
      cache->StoreValue(CapacityColumn(), TVariant(total), -1);
    }
    return pColumn == FreeSpaceColumn() ? free : total;
  }
  if (IsPersonOrVersionColumn(pColumn)) {
    std::string folder;
    if (const auto hasParent = Supports<IHasParent<IHierarchicalElement>>(pObject))
      if (const auto parent = hasParent->GetParent()) folder = parent->GetFullPath();
    if (folder.empty()) folder = TURL::Create(fullPath).GetParentFolderURL().AsUrl();
    const auto cache = Supports<IMetaDataCache>(pObject);
    if (!cache) {
      pIsFinal = false;
      return TVariant::Null();
    }
    try {
      LoadItemMetaData(TURL::Create(folder), Text(*pObject, TViewType::vt_Name), cache);
    } catch (const EOSError&) {
      pIsFinal = false;
      return TVariant::Null();
    }
    return cache->GetValue(pColumn, pObject, false);
  }
  if (isViewType && pViewType == TViewType::vt_VersionCount) {
    try {
      return GetVersionCount(TURL::Create(Text(*pObject, TViewType::vt_PathWithoutName)),
                             Text(*pObject, TViewType::vt_Name));
    } catch (const EOSError&) {
      pIsFinal = false;
      return TVariant::Null();
    }
  }
  if (isViewType && (pViewType == TViewType::vt_LastChange || pViewType == TViewType::vt_CreationDate)) {
    const TQelFileTime time = GetDateValue(pObject, pViewType);
    if (time.Date() == 0) return TVariant::Null();
    return static_cast<std::int64_t>(time.Date());
  }
  return TBaseUnixRemoteStorageService::GetMetaData(pObject, pColumn, pIsFinal);
}

std::string TSharePointStorageService::GetItemXML(const IMetaDataFormatter& pItem) {
  const std::string fullPath = Text(pItem, TViewType::vt_FullPath);
  if (fullPath.empty()) return {};
  std::int64_t attributes = pItem.GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Attributes));
  if (attributes == -1) attributes = kUndeterminedAttributes;
  const bool folder = (attributes & kUndeterminedAttributes) == 0 && (attributes & kDirectoryAttribute) != 0;
  const TURL url = TURL::Create(fullPath);
  const std::string web = GetWebFullURL(folder ? url : url.GetParentFolderURL());
  const std::string item = ItemAPI(web) + ServerRelativeAccessor(url.Path, folder);
  const std::string base =
      "Name,Title,Length,UIVersionLabel,ServerRelativeUrl,TimeCreated,Created,TimeLastModified,LastItemModifiedDate";
  const std::string props6 =
      "Properties/vti_x005f_winfileattribs,Properties/vti_x005f_title,Properties/OData__x005f_Comments,"
      "Properties/Subject,Properties/OData__x005f_EmailSubject,Properties/vti_x005f_description";
  if (folder)
    return GetRequest(item + "/?$select=" + base +
                      ",Properties/vti_x005f_winfileattribs,Properties/vti_x005f_title&$expand=Properties");
  try {
    return GetRequest(item + "/?$select=" + base +
                      ",ListItemAllFields/Modified,ListItemAllFields/Keywords,ListItemAllFields/TaxKeyword,"
                      "ListItemAllFields/AuthorId,ListItemAllFields/EditorId," +
                      props6 + "&$expand=Properties,ListItemAllFields");
  } catch (const EOSError&) {
    return GetRequest(item + "/?$select=" + base + "," + props6 + "&$expand=Properties");
  }
}

TQelFileTime TSharePointStorageService::GetDateValue(const std::shared_ptr<IMetaDataFormatter>& pItem,
                                                     const TViewType pColumn) {
  if (const auto object = Supports<IHierarchicalObject>(pItem);
      object && object->GetObjectType() == THierarchicalObjectType::htFileCollection)
    return {};
  if (pColumn != TViewType::vt_LastChange && pColumn != TViewType::vt_CreationDate) return {};
  const std::string answer = GetItemXML(*pItem);
  if (answer.empty()) return {};
  const TSharePointXMLDocument document = LoadXMLDocument(answer);
  if (pColumn == TViewType::vt_LastChange)
    return ExtractDateValueFromXMLNode(
        document->document_element(),
        {"default:link[@title='ListItemAllFields']/m:inline/default:entry/default:content/m:properties/d:Modified",
         "default:content/m:properties/d:TimeLastModified", "default:content/m:properties/d:LastItemModifiedDate"});
  return ExtractDateValueFromXMLNode(document->document_element(),
                                     {"default:content/m:properties/d:TimeCreated", "default:content/m:properties/d:Created"});
}

}  // namespace qel
