#pragma once
// The column set of a result list or a dialog's list: the columns it offers,
// in header order, and those shown when nothing else is known. Made for the
// screen; an export adds its medium to a copy. Stored with "Type"
// "TViewTypeListColumns".

#include <cstdint>

#include "columns/ShellColumnId.h"
#include "core/xml/Guid.h"
#include "model/ViewTypeColumns.h"

namespace qel {

// Until a view knows its font, columns whose default width is counted in
// average characters are sized with characters of this many pixels.
inline constexpr int kListColumnStandInCharWidth = 8;

// The screen width of a column's default: `defaultWidth` is in pixels, or,
// with inCharacters, in average characters of averageCharWidth pixels (as
// QFontMetrics::averageCharWidth() gives it; below 1 the stand-in width).
[[nodiscard]] std::int32_t ListColumnPixelWidth(std::uint32_t defaultWidth, bool inCharacters,
                                                int averageCharWidth) noexcept;
// The number of average characters a column's default width counts; 0 when
// its default is in pixels (the program's own columns and those of column
// providers).
[[nodiscard]] std::uint32_t ListColumnDefaultCharacters(const TShellColumnId& column);

class TViewTypeListColumns : public TViewTypeColumns {
 public:
  // With fewer than four offered columns all are shown, otherwise the
  // default visible columns of the result lists.
  explicit TViewTypeListColumns(const TMetaDataArray& columns);
  // Repeated ids count once, at their first place.
  TViewTypeListColumns(const TMetaDataArray& columns, const TMetaDataArray& visibleColumns);

  // Name, folder path, size, allocated space, last change, last access, file
  // type, owner, attributes, creation date, match reason.
  [[nodiscard]] static TMetaDataArray GetDefaultVisibleColumns();
  // Without the allocated space but for the biggest and top files, and
  // without the match reason but for the temporary files.
  [[nodiscard]] static TMetaDataArray GetDefaultVisibleColumns(const TGUID& presenterId);

  // One screen column per offered id: shown when listed as visible, Order =
  // its place. A filled set is rebuilt only with force, which discards the
  // user's widths, Orders and visibility.
  void Initialize(bool force) override;
  // Sizes the screen columns whose defaults are counted in characters by a
  // font's average character width, those that still have their default
  // width only: a width the user chose or the settings stored stays.
  void ApplyAverageCharWidth(int averageCharWidth);

 private:
  TMetaDataArray fVisibleColumns;
};

}  // namespace qel
