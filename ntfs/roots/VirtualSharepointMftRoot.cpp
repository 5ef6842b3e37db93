#include "ntfs/roots/VirtualSharepointMftRoot.h"

#include "cloud/SharepointSiteCollectionsEnumerator.h"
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
  // The root's Graph service signs in once for the root's life: the root
  // enumerator lists over it, so that every search (which takes the root
  // enumerator's service) and every operation on a hit use that sign-in.
  const auto service = CreateSharePointSearchService(TURL::Create(pPath));
  fService = service;
  const auto options = THierarchicalEnumeratorOptions::Empty();
  if (const auto collections = std::dynamic_pointer_cast<TSharepointSiteCollectionsEnumerator>(pRootEnumerator))
    SetRootEnumerator(New<TSharepointSiteCollectionsEnumerator>(TURL::Create(pPath), service, options));
  else if (std::dynamic_pointer_cast<TSharepointEnumerator>(pRootEnumerator))
    SetRootEnumerator(New<TSharepointEnumerator>(TURL::Create(pPath), service, options, nullptr));
  else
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
