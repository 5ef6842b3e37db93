#pragma once
// The commands that change how the result list looks: size unit, date
// format, font size, sorting, check boxes, highlighting, the column dialog
// and the theme. Each is a QAction named after its command, created below
// one action owner; its update handler (ActionUpdate.h) shows the option it
// writes. Main thread only.
//
//   CreateViewCommands(actionOwner, targets);
//   RunActionUpdates(actionOwner);   // checks follow the options

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/ColumnSetInterfaces.h"
#include "model/SortOptions.h"
#include "product/DiskSpaceOptionTypes.h"
#include "product/Options.h"

class QAction;
class QObject;

namespace qel {

class TVirtualStringTreeEx;

// What the view commands act on besides the options. Callbacks left empty
// make their commands do nothing (the column dialog's command is disabled).
struct TViewCommandTargets {
  std::shared_ptr<tolvane::TGlobalOptions> Options;
  // The result list whose font, row and header heights the font commands set.
  TVirtualStringTreeEx* ResultList = nullptr;
  // The column set's id of a header column of the result list.
  std::function<TShellColumnId(int pColumn)> ColumnIdOf;
  // Sorts the result list by the stored SortBy and SortDirection.
  std::function<void()> SortBySavedColumn;
  // Hands the highlighting mode to the result list and the preview.
  std::function<void(THighlight pMode)> SetHighlightingMode;
  // The column dialog of the result list; the column galleries follow.
  std::function<void()> SelectAdditionalColumns;
};

// The font sizes (points) of the four font-size commands, by their tag.
inline constexpr int kViewFontSizes[] = {9, 10, 12, 14};

// A row of the result list is twice the font size plus 6 pixels at 96 DPI,
// scaled to the list's pixels per inch; the header is one pixel higher.
[[nodiscard]] int ResultListNodeHeight(int pFontPoints, int pPixelsPerInch);

// The unit command that shows the stored unit: every value other than the
// five fixed units shows as the automatic unit.
[[nodiscard]] TSizeUnit CheckedSizeUnit(TSizeUnit pStored) noexcept;

// One row of the result list's column selection.
struct TColumnChoice {
  TShellColumnId Id;
  std::string Caption;
  // Shown on the screen now: the row starts checked.
  bool Visible = false;
};

// The rows the column selection offers: the offered columns in their order,
// each once, captioned as the column set captions them and checked when the
// set shows them on the screen.
[[nodiscard]] std::vector<TColumnChoice> ColumnChoices(IViewTypeColumns& pColumns, const TMetaDataArray& pOffered);

// The user's choice applied to the screen: chosen columns are shown (those
// the set lacks are appended, shown on the screen only), unchosen ones
// hidden. True when anything changed.
bool ApplyColumnChoice(IViewTypeColumns& pColumns, const TMetaDataArray& pChosen, const TMetaDataArray& pUnchosen);

// Creates the commands as children of pActions.
void CreateViewCommands(QObject& pActions, TViewCommandTargets pTargets);

// Font of the result list, its row and header heights, and the FontSize
// option, for a font-size tag (0..3; another tag keeps the font).
void ApplyResultListFontSize(TVirtualStringTreeEx& pList, tolvane::TGlobalOptions& pOptions, int pTag);

// Sorts by the sender's direction; with no sort column the first visible
// column becomes it and its id is stored as SortBy.
void ApplySortOrder(const TViewCommandTargets& pTargets, TSortDirection pDirection);

}  // namespace qel

namespace qel {

class TMainForm;

// The view commands over the main window's result list, its presenter and
// its options. Call once, when the window is made and before the ribbon.
void CreateViewCommands(TMainForm& pForm, QObject& pActions);

}  // namespace qel
