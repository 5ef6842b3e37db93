#include "ntfs/roots/VirtualSharepointMftRoot.h"

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/StringExpression.h"
#include "ntfs/roots/HierarchicalElementDummy.h"
#include "ntfs/roots/MftRootOptions.h"

namespace qel {

namespace {

[[nodiscard]] TShellColumnId SharepointRootViewColumn(TViewType pViewType) {
  return TViewTypeHelper::ToMetaData(pViewType);
}

}  // namespace

TVirtualSharepointMftRoot::TVirtualSharepointMftRoot(const std::shared_ptr<IScanRoots>& pOwner,
                                                     const std::shared_ptr<IHierarchicalEnumerator>& pRootEnumerator,
                                                     const std::string& pPath)
    : TBaseRoot(pPath) {
  if (const auto refresh = Supports<IRefreshEvent>(pOwner)) fWorkDoneEvent = refresh->GetRefreshEvent();
  // The factory's enumerator of the site (or of a host's site collections)
  // lists the root; its probe of the address has been made already.
  SetRootEnumerator(pRootEnumerator);
  if (auto supplier = Supports<IMetaDataSupplier>(GetRemoteStorageService())) SetMetaDataSupplier(std::move(supplier));
  // Nothing to fill: the root is ready as it is.
  auto state = StateField().load();
  while (!StateField().compare_exchange_weak(state, (state & ~RootStateBit(rsScanPending)) | RootStateBit(rsScanned))) {
  }
}

std::string TVirtualSharepointMftRoot::GetFormattedString(const TShellColumnId& pColumn) const {
  if (pColumn == SharepointRootViewColumn(TViewType::vt_ProtocolPrefix))
    return std::string(TSharepointEnumerator::ProtocolPrefix());
  if (pColumn == SharepointRootViewColumn(TViewType::vt_PathDelimiter)) return "/";
  return TBaseRoot::GetFormattedString(pColumn);
}

std::shared_ptr<IHierarchicalEnumerator> TVirtualSharepointMftRoot::GetItemEnumerator(
    THierarchicalEnumeratorFlags pFlags, const std::shared_ptr<IHierarchicalBase>& pObject) {
  if (!pObject) return GetRootEnumerator();
  return TBaseRoot::GetItemEnumerator(pFlags, pObject);
}

std::shared_ptr<IHierarchicalElement> TVirtualSharepointMftRoot::GetRootElement() const {
  auto self = std::const_pointer_cast<TBaseRoot>(shared_from_this());
  return New<THierarchicalElementDummy>(GetPath(), std::dynamic_pointer_cast<IHierarchicalRoot>(self));
}

std::shared_ptr<IRemoteStorageService> TVirtualSharepointMftRoot::GetRemoteStorageService() {
  std::lock_guard lock(fServiceLock);
  if (!fService) {
    if (const auto provider = Supports<IRemoteStorageServiceProvider>(GetRootEnumerator()))
      fService = Supports<ISharePointSearchService>(provider->GetRemoteStorageService());
    if (!fService) fService = CreateSharePointSearchService(TURL::Create(GetPath()));
  }
  return fService;
}

void TVirtualSharepointMftRoot::Refresh(bool) {
  if (fWorkDoneEvent) fWorkDoneEvent(this);
}

std::shared_ptr<IHierarchicalEnumerator> TVirtualSharepointMftRoot::GetSearchEnumerator(const std::string& pPath) {
  const auto everyName = New<TStringExpression>(TStringExpressionParameters::Create(
      "*", TStringOperator::Matches, SharepointRootViewColumn(TViewType::vt_Name)));
  const auto options = THierarchicalEnumeratorOptions::Create(MftRootEnumeratorFlags(), GetRootEnumerator());
  return TSharePointSearchEnumerator::CreateForSearch(std::dynamic_pointer_cast<IExpression>(everyName), pPath, options);
}

}  // namespace qel
