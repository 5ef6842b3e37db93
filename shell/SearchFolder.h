#pragma once
// A search folder: the items below a scope whose names match a query, found
// by walking the scope with the program's own file-system enumerator (there
// is no search index to ask). Its id holds the query and the scope's list,
// so the folder can be bound again from its item alone. The walk follows no
// link into a folder and skips folders it cannot read.
//
// Listing takes as long as the walk, so a search folder is slow by nature:
// views list it in the background, where EnumObjectsEach hands out each hit
// as it is found and stops as soon as the caller says so.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "shell/ColumnSchema.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ItemIds.h"
#include "shell/VirtualFolders.h"

namespace qel {

// A folder that can hand out its children one by one while it lists them.
class IStreamingShellFolder : public virtual IInterface {
 public:
  // Each child the flags select (as EnumObjects does); ends when each answers
  // false, when stopped (asked often, also between children) answers true,
  // or when the listing is done.
  virtual void EnumObjectsEach(std::uint32_t flags, const std::function<bool(const TItemIdList& child)>& each,
                               const std::function<bool()>& stopped) = 0;
};

// The children are the hits' own absolute lists, as in the gathered folders.
class TQelSearchFolder final : public TGatheredFolder, public IStreamingShellFolder, public IColumnSchemaFolder {
 public:
  // The item of a search for the query below the scope. A query that is
  // empty after trimming, or a missing or invalid scope, gives an invalid
  // item. The item is a folder, slow, named by the query, and its path to
  // show is a "search-ms:" location naming query and scope.
  [[nodiscard]] static std::shared_ptr<IItemIdList> Create(std::string_view query,
                                                           const std::shared_ptr<IItemIdList>& scope);

  TQelSearchFolder(TItemIdList folderIdList, TSearchFolderItemId search);

  [[nodiscard]] const std::string& Query() const noexcept { return fSearch.Query; }
  [[nodiscard]] std::shared_ptr<IItemIdList> SearchScope() const;
  // The folders the walk starts in: the scope's path (the walk goes into
  // the volumes mounted below it); for the computer folder every volume
  // that is no network share, each walked without leaving it.
  [[nodiscard]] std::vector<std::string> SearchRoots() const;

  void EnumObjectsEach(std::uint32_t flags, const std::function<bool(const TItemIdList& child)>& each,
                       const std::function<bool()>& stopped) override;
  // The hits' columns: where each lies counts as much as its name.
  [[nodiscard]] TColumnSchema GetColumnSchema() override { return SearchResultsColumnSchema(); }

 protected:
  // The whole walk: meant for a worker, never the GUI thread.
  HRESULT ListChildren(std::vector<TItemIdList>& children) override;

 private:
  // Hands each hit to found until it answers false or stopped answers true.
  void Walk(const std::function<bool(const TItemIdList& hit)>& found, const std::function<bool()>& stopped) const;
  [[nodiscard]] bool IsComputerScope() const;

  const TSearchFolderItemId fSearch;
};

// The mount points a walk of all of them starts in: each with a trailing
// "/", sorted, without those inside another (the walk of the outer one
// reaches them, so nothing is listed twice).
[[nodiscard]] std::vector<std::string> OutermostMountPoints(std::vector<std::string> mountPoints);

// The list is a search folder's (its first id is a search id).
[[nodiscard]] bool IsSearchFolderList(const TItemIdList& list);

// The "search-ms:" text of a search: the query and the scope's path, each
// percent-encoded where a URL needs it.
[[nodiscard]] std::string SearchFolderLocation(const TSearchFolderItemId& search);

}  // namespace qel
