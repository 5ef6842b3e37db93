#pragma once
// The rules of the filter panel under the search box, free of widgets: which
// labels the filter state shows (order, texts, tags), what removing one
// filter does to that state, their colours, where each label goes, and which
// label the mouse is over.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>

#include "options/common/Colors.h"
#include "ui/searchbox/SearchRequest.h"

namespace qel {

// The tag of a label names the filter it shows.
inline constexpr int kFilterTagFixed = -1;  // the "Filters: " label, never a filter
inline constexpr int kFilterTagFiles = 1;
inline constexpr int kFilterTagFolders = 2;
inline constexpr int kFilterTagMinSize = 3;
inline constexpr int kFilterTagMaxSize = 4;
inline constexpr int kFilterTagCreated = 5;
inline constexpr int kFilterTagModified = 6;
inline constexpr int kFilterTagAccessed = 7;
inline constexpr int kFilterTagExclude = 8;
inline constexpr int kFilterTagRemoveAll = 99;
// File-type item i of the gallery carries this plus i.
inline constexpr int kFilterTagFileGroupBase = 100;

// The filter state the panel shows, as the presenter reads it from its
// gallery, its date popups and the options.
struct TFilterLabelsState {
  // The gallery's own check and its items (file types tagged 100 + i, the
  // trailing configure item tagged 0 or below).
  bool FileGroupsChecked = false;
  std::vector<TSearchBoxFileGroupItem> FileGroupItems;
  bool IncludeFiles = true;
  bool IncludeFolders = false;
  // Whether each date filter is on, and the caption of its popup's range.
  bool DateAccessedActive = false;
  std::string DateAccessedCaption;
  bool DateCreatedActive = false;
  std::string DateCreatedCaption;
  bool DateModifiedActive = false;
  std::string DateModifiedCaption;
  // Bytes; empty leaves that side of the range open.
  std::optional<std::int64_t> MinSize;
  std::optional<std::int64_t> MaxSize;
  // The exclude filter is on and its list differs from the default list.
  bool ExcludeFilterActive = false;

};

// The same filters and the same gallery items (captions, tags, checks).
[[nodiscard]] bool operator==(const TFilterLabelsState& pLeft, const TFilterLabelsState& pRight);

enum class TFilterLabelKind { Filter, Exclude, RemoveAll };

struct TFilterLabelItem {
  std::string Caption;
  int Tag = 0;
  TFilterLabelKind Kind = TFilterLabelKind::Filter;

  friend bool operator==(const TFilterLabelItem&, const TFilterLabelItem&) = default;
};

// The cross drawn as the remove-all glyph.
inline constexpr char kFilterRemoveAllGlyph[] = "\u2715";

// The labels after the fixed one, in panel order: file types (or "Files"),
// "Folders", the date filters accessed, created, modified, the size bounds,
// the exclude filter, and last the remove-all glyph.
[[nodiscard]] std::vector<TFilterLabelItem> BuildFilterLabels(const TFilterLabelsState& pState);

// The state after the filter of the tag is removed; kFilterTagRemoveAll
// removes every filter and leaves files only, the gallery unchecked and its
// first item chosen for the next time it is switched on. Unknown tags (and
// file-type tags without an item) change nothing.
[[nodiscard]] TFilterLabelsState RemoveFilterFromState(const TFilterLabelsState& pState, int pTag);

// The font colour of a label of the kind; the glyph is hot while the mouse
// is over it.
[[nodiscard]] TColor FilterLabelColor(TFilterLabelKind pKind, bool pDarkMode, bool pHot);

// Sizes already scaled to the panel.
struct TFilterLabelMetrics {
  int Gap = 15;        // S(5) + S(10): the room between two labels
  int RowHeight = 15;  // S(15): the label height and the row step
  int HotInset = 3;    // S(3)
  int HotReach = 12;   // S(12): how far right of a label its remove button lies
};

// The margins every label keeps.
inline constexpr int kFilterLabelMargin = 3;

// Where a label of the width goes after the previous label (its rectangle):
// on the same row Gap + the margin to the right of it, or at the start of a
// new row one RowHeight + the vertical margins lower when it would pass the
// panel's right edge.
[[nodiscard]] QPoint PlaceFilterLabel(const QRect& pPrevious, int pWidth, int pPanelWidth,
                                      const TFilterLabelMetrics& pMetrics);
// How far the glyph moves down to sit on the text line of the label before
// it, from both text heights.
[[nodiscard]] int FilterGlyphBaselineShift(int pPreviousTextHeight, int pGlyphTextHeight);

// The area in which the mouse counts as over the label (and its remove
// button); left and top edges included, right and bottom excluded.
[[nodiscard]] QRect FilterLabelHotRect(const QRect& pLabel, const TFilterLabelMetrics& pMetrics);

struct TFilterLabelBox {
  QRect Rect;
  int Tag = 0;
};

struct TFilterHover {
  // The label whose remove button shows; -1 for none.
  int RemovableIndex = -1;
  // The mouse is over a label (the glyph included): the hand cursor.
  bool HandCursor = false;
  // The mouse is over the remove-all glyph.
  bool OverGlyph = false;
};

// Which label of the panel the point lies over. Labels below the panel's
// height and the fixed label do not count; the first removable label hit
// wins.
[[nodiscard]] TFilterHover FindFilterHover(const std::vector<TFilterLabelBox>& pLabels,
                                           const std::optional<QPoint>& pPoint, int pPanelHeight,
                                           const TFilterLabelMetrics& pMetrics);

}  // namespace qel
