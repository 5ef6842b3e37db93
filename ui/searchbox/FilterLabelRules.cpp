#include "ui/searchbox/FilterLabelRules.h"

#include <algorithm>
#include <tuple>

#include "columns/SizeFormatting.h"
#include "core/Translate.h"
#include "options/common/SizeFormat.h"

namespace qel {

namespace {

std::string FilterLabelPrefixed(std::string_view pPrefix, const std::string& pValue) {
  return Translate(pPrefix) + " " + pValue;
}

bool FilterLabelsAnyFileGroupChecked(const TFilterLabelsState& pState) {
  return std::any_of(pState.FileGroupItems.begin(), pState.FileGroupItems.end(),
                     [](const TSearchBoxFileGroupItem& item) { return item.Tag > 0 && item.Checked; });
}

}  // namespace

bool operator==(const TFilterLabelsState& pLeft, const TFilterLabelsState& pRight) {
  const auto sameItem = [](const TSearchBoxFileGroupItem& left, const TSearchBoxFileGroupItem& right) {
    return left.Caption == right.Caption && left.Tag == right.Tag && left.Checked == right.Checked;
  };
  const auto fields = [](const TFilterLabelsState& s) {
    return std::tie(s.FileGroupsChecked, s.IncludeFiles, s.IncludeFolders, s.DateAccessedActive,
                    s.DateAccessedCaption, s.DateCreatedActive, s.DateCreatedCaption, s.DateModifiedActive,
                    s.DateModifiedCaption, s.MinSize, s.MaxSize, s.ExcludeFilterActive);
  };
  return fields(pLeft) == fields(pRight) &&
         std::equal(pLeft.FileGroupItems.begin(), pLeft.FileGroupItems.end(), pRight.FileGroupItems.begin(),
                    pRight.FileGroupItems.end(), sameItem);
}

std::vector<TFilterLabelItem> BuildFilterLabels(const TFilterLabelsState& pState) {
  std::vector<TFilterLabelItem> labels;
  const auto add = [&labels](std::string caption, int tag, TFilterLabelKind kind = TFilterLabelKind::Filter) {
    labels.push_back({std::move(caption), tag, kind});
  };

  if (pState.FileGroupsChecked) {
    for (const TSearchBoxFileGroupItem& item : pState.FileGroupItems)
      if (item.Checked && item.Tag >= kFilterTagFileGroupBase) add(item.Caption, item.Tag);
  } else if (pState.IncludeFiles) {
    add(Translate("Files"), kFilterTagFiles);
  }
  if (pState.IncludeFolders) add(Translate("Folders"), kFilterTagFolders);

  if (pState.DateAccessedActive)
    add(FilterLabelPrefixed("Accessed:", pState.DateAccessedCaption), kFilterTagAccessed);
  if (pState.DateCreatedActive) add(FilterLabelPrefixed("Created:", pState.DateCreatedCaption), kFilterTagCreated);
  if (pState.DateModifiedActive)
    add(FilterLabelPrefixed("Modified:", pState.DateModifiedCaption), kFilterTagModified);

  if (pState.MinSize)
    add(FilterLabelPrefixed("Minimum size:", Format(TSizeFormat::Default(), *pState.MinSize)), kFilterTagMinSize);
  if (pState.MaxSize)
    add(FilterLabelPrefixed("Maximum size:", Format(TSizeFormat::Default(), *pState.MaxSize)), kFilterTagMaxSize);

  if (pState.ExcludeFilterActive) add(Translate("Exclude Filter"), kFilterTagExclude, TFilterLabelKind::Exclude);

  add(kFilterRemoveAllGlyph, kFilterTagRemoveAll, TFilterLabelKind::RemoveAll);
  return labels;
}

TFilterLabelsState RemoveFilterFromState(const TFilterLabelsState& pState, int pTag) {
  TFilterLabelsState state = pState;
  const bool all = pTag == kFilterTagRemoveAll;
  if (pTag == kFilterTagFiles) {
    state.IncludeFiles = false;
    state.IncludeFolders = true;
  }
  if (pTag == kFilterTagFolders || all) {
    state.IncludeFiles = true;
    state.IncludeFolders = false;
  }
  if (pTag == kFilterTagExclude || all) state.ExcludeFilterActive = false;
  if (pTag == kFilterTagMinSize || all) state.MinSize.reset();
  if (pTag == kFilterTagMaxSize || all) state.MaxSize.reset();
  if (pTag == kFilterTagAccessed || all) state.DateAccessedActive = false;
  if (pTag == kFilterTagCreated || all) state.DateCreatedActive = false;
  if (pTag == kFilterTagModified || all) state.DateModifiedActive = false;

  if (pTag > kFilterTagRemoveAll) {
    const auto item = std::find_if(state.FileGroupItems.begin(), state.FileGroupItems.end(),
                                   [pTag](const TSearchBoxFileGroupItem& candidate) { return candidate.Tag == pTag; });
    if (item != state.FileGroupItems.end()) {
      item->Checked = false;
      state.FileGroupsChecked = FilterLabelsAnyFileGroupChecked(state);
    }
  }
  if (all) {
    for (TSearchBoxFileGroupItem& item : state.FileGroupItems) item.Checked = false;
    state.FileGroupsChecked = false;
    // The first group is what switching the gallery on again brings back.
    if (!state.FileGroupItems.empty()) state.FileGroupItems.front().Checked = true;
  }
  return state;
}

TColor FilterLabelColor(TFilterLabelKind pKind, bool pDarkMode, bool pHot) {
  switch (pKind) {
    case TFilterLabelKind::Exclude:
      return RGBToColor(255, 102, 102);
    case TFilterLabelKind::RemoveAll:
      return pHot ? clHotLight : clGrayText;
    case TFilterLabelKind::Filter:
      break;
  }
  return pDarkMode ? RGBToColor(18, 195, 49) : RGBToColor(26, 154, 26);
}

QPoint PlaceFilterLabel(const QRect& pPrevious, int pWidth, int pPanelWidth, const TFilterLabelMetrics& pMetrics) {
  const int x = pPrevious.left() + pPrevious.width() + pMetrics.Gap + kFilterLabelMargin;
  if (x + pWidth > pPanelWidth) return {1, pPrevious.top() + pMetrics.RowHeight + 2 * kFilterLabelMargin};
  return {x, pPrevious.top()};
}

int FilterGlyphBaselineShift(int pPreviousTextHeight, int pGlyphTextHeight) {
  return (pPreviousTextHeight - pGlyphTextHeight) / 2 + 1;
}

QRect FilterLabelHotRect(const QRect& pLabel, const TFilterLabelMetrics& pMetrics) {
  // QRect's right() is inclusive; the hot area excludes its right and bottom edges.
  return QRect(QPoint(pLabel.left() + pMetrics.HotInset, pLabel.top() - pMetrics.HotInset),
               QPoint(pLabel.left() + pLabel.width() + pMetrics.HotReach - 1,
                      pLabel.top() + pLabel.height() + pMetrics.HotInset - 1));
}

TFilterHover FindFilterHover(const std::vector<TFilterLabelBox>& pLabels, const std::optional<QPoint>& pPoint,
                             int pPanelHeight, const TFilterLabelMetrics& pMetrics) {
  TFilterHover hover;
  if (!pPoint) return hover;
  for (std::size_t i = 0; i < pLabels.size(); ++i) {
    const TFilterLabelBox& box = pLabels[i];
    if (box.Tag == kFilterTagFixed || box.Rect.top() >= pPanelHeight) continue;
    if (!FilterLabelHotRect(box.Rect, pMetrics).contains(*pPoint)) continue;
    hover.HandCursor = true;
    if (box.Tag == kFilterTagRemoveAll) {
      hover.OverGlyph = true;
      continue;
    }
    hover.RemovableIndex = static_cast<int>(i);
    break;
  }
  return hover;
}

}  // namespace qel
