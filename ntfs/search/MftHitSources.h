#pragma once
// Where the hits of a search over an index root live until they are shown:
// the snapshot of the root's files that the search scanned (its blocks are
// copied by the index before a change, so the snapshot keeps each entry as
// the search saw it), and the folder entries that matched. A hit is a
// position in one of them; its result object is made from the entry when
// the hit is asked for, with the values a hit made during the search has.
// The root is held weakly, as the result objects hold it.

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/containers/DictionaryInterfaces.h"
#include "model/search/SearchHitStore.h"
#include "ntfs/IndexDictionaries.h"
#include "ntfs/MftItemData.h"

namespace qel {

class TMftSnapshotHitSource final : public ISearchHitSource {
 public:
  TMftSnapshotHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                        std::shared_ptr<const TMftFileSnapshot> pSnapshot);

  // pPosition: a live position of the snapshot.
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<TSearchHitEntry> Entry(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<std::int64_t> PlainValue(std::uint32_t pPosition, TViewType pColumn) const override;

 private:
  const std::weak_ptr<IHierarchicalRoot> fRoot;
  const IHierarchicalRoot* const fRootAddress;
  // The root is an index read from a table (not a virtual one): its hits
  // add alternate streams to their allocation and share it among links.
  const bool fTableRoot;
  const std::shared_ptr<const TMftFileSnapshot> fSnapshot;
};

class TMftFolderHitSource final : public ISearchHitSource {
 public:
  using TFolderEntries = std::vector<TPair<std::int64_t, TMftHardlinkData>>;

  TMftFolderHitSource(const std::shared_ptr<IHierarchicalRoot>& pRoot, std::shared_ptr<const TFolderEntries> pFolders);

  // pPosition: an index of the folder entries.
  [[nodiscard]] PHierarchicalObject MakeHit(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<TSearchHitEntry> Entry(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<std::string_view> Name(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<bool> IsFolder(std::uint32_t pPosition) const override;
  [[nodiscard]] std::optional<std::int64_t> PlainValue(std::uint32_t pPosition, TViewType pColumn) const override;
  // The record a folder hit is made from: the entry with unknown sizes and one link.
  [[nodiscard]] static TMftItemData FolderRecord(const TMftHardlinkData& pFolder);

 private:
  const std::weak_ptr<IHierarchicalRoot> fRoot;
  const IHierarchicalRoot* const fRootAddress;
  const bool fTableRoot;
  const std::shared_ptr<const TFolderEntries> fFolders;
};

}  // namespace qel
