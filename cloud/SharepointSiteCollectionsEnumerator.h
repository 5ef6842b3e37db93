#pragma once
// The site collections of a SharePoint host ("sharepoint://host") that the
// signed-in user may see, found through the host's search in pages of 100
// rows, as folders. Each child is the folder enumerator of one site
// collection, signed in silently with the host's method. The host is reached
// over https on the port given; a site served over plain http is reached by
// its http address, never by falling back on its own.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "cloud/SharePointStorageService.h"
#include "enumerators/HierarchicalEnumeratorBase.h"

namespace qel {

class TSharepointSiteCollectionsEnumerator : public TBaseHierarchicalEnumeratorUnix {
 public:
  static constexpr std::int32_t kPageSize = 100;

  // With the service of the options' root enumerator as parent service when
  // it is a SharePoint service.
  TSharepointSiteCollectionsEnumerator(const TURL& pUrl, const THierarchicalEnumeratorOptions& pOptions);
  TSharepointSiteCollectionsEnumerator(const TURL& pUrl, const std::shared_ptr<IRemoteStorageService>& pService,
                                       const THierarchicalEnumeratorOptions& pOptions);

  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "sharepoint:"; }
  // The "sharepoint" scheme as "https" on the same host and port; every
  // other URL unchanged.
  [[nodiscard]] static TURL EvaluateProtocol(const TURL& pUrl);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return std::string(ProtocolPrefix()); }
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return fService; }

  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  // The host with the scheme "sharepoint".
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  // Network failures raise EOSError 1.
  bool Next() override;
  void Reset(THierarchicalEnumeratorFlags flags) override;
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  // The site collection's address.
  [[nodiscard]] std::string GetObjectName() const override;
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;

 private:
  bool NextRow();
  void LoadPage();

  TURL fUrl;
  std::shared_ptr<ISharePointStorageService> fService;
  std::int32_t fCurrentResultCount = 0;
  pugi::xml_node fCurrentNode;
  TSharePointNodes fCurrentList;
  std::size_t fNextIndex = 0;
  bool fHasPage = false;
  std::set<std::string> fAlreadyEnumerated;
};

}  // namespace qel
