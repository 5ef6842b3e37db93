#pragma once
// The hits of a Microsoft Graph search on a SharePoint target. The search
// expression becomes a keyword query restricted to the target's site or
// library; the hits come in pages of 500, sorted by name on the server, and
// each page is asked for when the one before it has been enumerated. A
// target without hits that does not exist raises EOSError 3.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/JSONEnumerator.h"
#include "cloud/SharePointSearchService.h"
#include "core/paths/URL.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

class TSharePointSearchEnumerator final : public TQelJSONEnumerator {
 public:
  static constexpr std::int32_t kPageSize = 500;

  // pPath: the target's address, with or without the protocol prefix;
  // EOSError 3 when it is no URL. Without an expression there are no hits.
  TSharePointSearchEnumerator(const TExpressionPtr& pSearchExpression, const std::string& pPath,
                              const THierarchicalEnumeratorOptions& pOptions);
  // The same with the service given.
  TSharePointSearchEnumerator(const TExpressionPtr& pSearchExpression, const std::string& pPath,
                              const THierarchicalEnumeratorOptions& pOptions,
                              std::shared_ptr<ISharePointSearchService> pService);

  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForSearch(
      const TExpressionPtr& pSearchExpression, const std::string& pPath,
      const THierarchicalEnumeratorOptions& pOptions);

  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "sharepoint_search:"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return std::string(ProtocolPrefix()); }

  // The keyword query of the expression (may be empty) restricted to the site.
  [[nodiscard]] static std::string SearchQueryText(const std::string& pKeywordQuery, const TURL& pSite);
  // The fields every page asks for.
  [[nodiscard]] static const std::vector<std::string>& SearchFields();

  // The page at the current offset.
  [[nodiscard]] nlohmann::json SendSearchRequest();
  // The service's addresses for the current hit; empty without its ids.
  [[nodiscard]] std::string GetPreview() const;
  [[nodiscard]] std::string GetThumbnail(TThumbnailSize pSize) const;

  [[nodiscard]] TShellPropertyValue GetMetaData(const TShellColumnId& metaData) const override;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  // The target without credentials.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  bool Next() override;
  // EInvalidOperation: hits have no children here.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;
  // The directory bit for a hit that is a container.
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override { return fService; }

  [[nodiscard]] std::string MetadataToField(const TShellColumnId& column) const override;

 private:
  // The current hit's own object, around its fields.
  [[nodiscard]] const nlohmann::json* CurrentHit() const;
  [[nodiscard]] std::string CurrentItemText(const std::string& field) const;

  TURL fURL;
  std::string fSearchExpression;
  std::shared_ptr<ISharePointSearchService> fService;
  std::int32_t fCurrentResultCount = 0;
  nlohmann::json fAnswer;
};

}  // namespace qel
