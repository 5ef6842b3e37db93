#pragma once
// The client of the central index server: a search of a network path is
// sent to the server, whose hits the search engine then enumerates like the
// items of any other scan target; the server also tells which paths it
// indexes. A null enumerator means that the search runs the program's own
// way: no failure of the server reaches the search.
//
// Paths: the server indexes Windows shares. The searched path's URL form
// (TPath::ToUNC: smb://host/share/a, also for a folder on a mounted share)
// is sent as \\host\share\a; a local path sends nothing. A hit's folder
// below the sent path is shown below the searched path, joined with "/";
// hits outside it, and hits whose name holds a delimiter, are dropped.
//
// Certificates: the thumbprint setting "acceptfirst" trusts the first
// certificate a search or the index list meets, stores its thumbprint and
// repeats the request once with it.

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/JSONEnumerator.h"
#include "filters/ExpressionInterfaces.h"

namespace qel {

// The column in which a search enumerator tells how many hits the service found.
inline constexpr TShellColumnId kIndexServerTotalColumn{GuidLiteral("{EE078ABB-E874-41A0-8C36-0A0B1F756184}"), 7};

// Which kinds of items the search asks for (the search's files and folders filters).
struct TIndexServerSearchKinds {
  bool Files = false;
  bool Folders = false;
};

class TIndexServerEnumerator final : public TQelJSONEnumerator {
 public:
  // The answer text; EInvalidCast when it is JSON but no object (text that
  // is no JSON gives no hits). searchPath: the form sent; originalPath: the
  // searched path the hits are shown under.
  TIndexServerEnumerator(const std::string& answer, TExpressionPtr excludeExpression, std::string searchPath,
                         std::string originalPath);
  ~TIndexServerEnumerator() override;

  [[nodiscard]] static constexpr std::string_view ProtocolPrefix() noexcept { return "INDEXSERVER"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return std::string(ProtocolPrefix()); }

  // The hits of the server for the search below the path; empty when the
  // server is not in use or cannot answer.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForSearch(
      const TExpressionPtr& searchExpression, const TExpressionPtr& excludeExpression, const std::string& path,
      TIndexServerSearchKinds kinds);
  // The same with the server and the query's JSON text given;
  // EInvalidArgumentValue for an empty name, path or query or port 0.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateEnumerator(
      const std::string& serverName, std::int32_t port, const std::string& searchPath, const std::string& searchText,
      const TExpressionPtr& excludeExpression, TIndexServerSearchKinds kinds);
  // The paths the server indexes (shares as smb:// URLs); True when it
  // answered. EInvalidCast when the answer is no JSON array of objects.
  [[nodiscard]] static bool GetIndexedPaths(std::vector<std::string>& indexedPaths);

  // The request body: searchPath, searchType and the query's JSON.
  [[nodiscard]] static std::string SearchBody(const std::string& uncPath, TIndexServerSearchKinds kinds,
                                              const std::string& queryJSON);
  // "Files", "Folders", "Files,Folders" or empty.
  [[nodiscard]] static std::string SearchType(TIndexServerSearchKinds kinds);
  // \\host\share\a of smb://host/share/a (and of a mounted share's folder);
  // empty for any other path.
  [[nodiscard]] static std::string ServerPathOf(const std::string& path);

  bool Next() override;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fCurrentFolder; }
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;

  [[nodiscard]] std::string MetadataToField(const TShellColumnId& column) const override;
  [[nodiscard]] std::string GetResultListPath() const override { return "hits"; }
  [[nodiscard]] nlohmann::json CreateResultItem(nlohmann::json& element) const override;

 private:
  // The current hit's folder below the searched path; False for a hit
  // outside it or with a name that is no single name.
  [[nodiscard]] bool MapCurrentHit();
  [[nodiscard]] TQelFileTime DateOf(TViewType viewType) const;

  nlohmann::json fAnswer;
  TExpressionPtr fExcludeExpression;
  std::string fSearchPath;
  std::string fOriginalPath;
  std::int32_t fResultCounter = 0;
  std::string fCurrentFolder;
};

}  // namespace qel
