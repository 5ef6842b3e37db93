#pragma once
// What the metadata suppliers read of an item to derive its own columns from
// the item's other columns: its attribute word, its kind, the path delimiter
// of its root, and the digest of its data.

#include <cstdint>
#include <memory>
#include <string>

#include "columns/PropertyValueProviders.h"
#include "columns/ViewTypes.h"
#include "core/streams/HashDigest.h"
#include "model/ResultModelTypes.h"
#include "model/Variant.h"

namespace qel {

class TDerivedColumns {
 public:
  TDerivedColumns() = delete;

  // The delimiter used where the item's root gives none: the root's own
  // delimiter is asked for an item that belongs to one.
  static constexpr std::string_view kDefaultPathDelimiter = "/";

  // The item's text (formatted value) of an own column.
  [[nodiscard]] static std::string Text(const IMetaDataFormatter& object, TViewType viewType);
  // The item's attribute word (its plain vt_Attributes); -1 counts as the
  // word with only the top bit set, so that the item is neither a folder nor
  // a reparse point.
  [[nodiscard]] static std::uint32_t Attributes(const IMetaDataFormatter& object);
  [[nodiscard]] static bool IsDirectory(std::uint32_t attributes) noexcept;
  [[nodiscard]] static bool IsReparsePoint(std::uint32_t attributes) noexcept;
  // The kind of a result object; empty for other items.
  [[nodiscard]] static bool TryGetObjectType(const std::shared_ptr<IMetaDataFormatter>& object,
                                             THierarchicalObjectType& objectType);
  // The vt_PathDelimiter text of the root of a result object; "/" for an item
  // without root or a root that gives none.
  [[nodiscard]] static std::string RootPathDelimiter(const std::shared_ptr<IMetaDataFormatter>& object);
  // The text with the delimiter appended unless it ends with it already.
  [[nodiscard]] static std::string WithTrailingDelimiter(std::string text, std::string_view delimiter);
  // Unicode characters of UTF-8 text.
  [[nodiscard]] static std::int32_t CharacterCount(std::string_view text) noexcept;

  // The digest of the item's data (the item as IStream) in lower-case hex.
  // Empty (no value) when the item offers no data or is no regular file (a
  // folder, a FIFO, a device: reading them would block or never end); Null
  // when reading the data fails.
  [[nodiscard]] static TVariant DataDigest(const std::shared_ptr<IMetaDataFormatter>& object, THashType hashType);
};

}  // namespace qel
