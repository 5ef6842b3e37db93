/*
 * Creates the actions for the result list's look and the theme, and carries out their effects. For
 * a checkable action a trigger writes an option or acts on the list, while a separate update
 * handler derives the check mark from the stored state, so triggers never set checks themselves.
 * The closures share ownership of the options or of the whole target set. Beside them,
 * ColumnChoices turns a column set into selectable rows and ApplyColumnChoice writes the selection
 * back.
 */
#include "app/window/ViewCommands.h"

#include "app/window/CommandAction.h"

#include <algorithm>
#include <iterator>

#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtGui/QFont>
#include <QtWidgets/QHeaderView>

#include "columns/MetaDataHelper.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "model/results/ItemCellText.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/views/VirtualTreeHeader.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {

namespace {

// Holds borrowed pointers only. The initialisers used here are string literals, which live for the
// whole program, so a temporary of this type can be passed to the helpers.
struct TViewCommandText {
  // Becomes the action's object name, by which findChild locates it; renaming one breaks such
  // lookups.
  const char* Name;
  const char* Caption;
  const char* Hint;
};

QAction* ViewCommandAction(QObject& pOwner, const TViewCommandText& pText, bool pCheckable) {
  return MakeTranslatedCommandAction(pOwner, pText.Name, pText.Caption, pText.Hint, pCheckable);
}

// A toggle that inverts a boolean option and shows it.
void ViewCommandToggle(QObject& pOwner, const TViewCommandText& pText,
                       const std::shared_ptr<tolvane::TGlobalOptions>& pOptions,
                       bool (tolvane::TGlobalOptions::*pGet)() const, void (tolvane::TGlobalOptions::*pSet)(bool)) {
  QAction* const action = ViewCommandAction(pOwner, pText, true);
  // The new value comes from the stored option, not from the action's check state, which Qt has
  // already flipped when triggered is emitted. A stale check mark therefore cannot turn the option
  // the wrong way.
  QObject::connect(action, &QAction::triggered, action, [pOptions, pGet, pSet] {
    ((*pOptions).*pSet)(!((*pOptions).*pGet)());
    pOptions->Changed(TUpdateLevel::ualRepaint);
  });
  SetActionUpdateHandler(*action, [pOptions, pGet](QAction& a) { a.setChecked(((*pOptions).*pGet)()); });
}

struct TViewUnitCommand {
  TSizeUnit Unit;
  TViewCommandText Text;
  QKeyCombination Key;
};

// Ctrl+G belongs to the command that copies paths, which comes first: the
// unit command shows the key but only takes it while its own control has
// the focus, so the two never make the key ambiguous.
constexpr QKeyCombination kViewSharedUnitKey = Qt::CTRL | Qt::Key_G;

void CreateViewUnitCommands(QObject& pOwner, const std::shared_ptr<tolvane::TGlobalOptions>& pOptions) {
  static const TViewUnitCommand kCommands[] = {
      {TSizeUnit::suAuto,
       {"UnitMixedAction", "Aut&omatic unit", "Automatically choose the appropriate unit."},
       Qt::CTRL | Qt::Key_I},
      {TSizeUnit::suByte, {"UnitBytesAction", "Values in &bytes", "Show values in Bytes."}, Qt::CTRL | Qt::Key_B},
      {TSizeUnit::suKilo, {"UnitKBAction", "Values in &KB", "Show values in KB."}, Qt::CTRL | Qt::Key_K},
      {TSizeUnit::suMega, {"UnitMBAction", "Values in &MB", "Show values in MB."}, Qt::CTRL | Qt::Key_M},
      {TSizeUnit::suGiga, {"UnitGBAction", "Values in &GB", "Show values in GB."}, kViewSharedUnitKey},
      {TSizeUnit::suTera, {"UnitTBAction", "Values in &TB", "Show values in TB."}, Qt::CTRL | Qt::Key_T},
  };
  // Exclusive: clicking the checked unit keeps it checked until the update.
  auto* const group = new QActionGroup(&pOwner);
  for (const auto& command : kCommands) {
    QAction* const action = ViewCommandAction(pOwner, command.Text, true);
    group->addAction(action);
    action->setShortcut(QKeySequence(command.Key));
    if (command.Key == kViewSharedUnitKey) action->setShortcutContext(Qt::WidgetShortcut);
    const TSizeUnit unit = command.Unit;
    QObject::connect(action, &QAction::triggered, action, [pOptions, unit] {
      pOptions->SetSizeUnit(unit);
      pOptions->Changed(TUpdateLevel::ualRepaint);
    });
    // Mapping the stored unit first keeps one entry checked for any value: suMega checks only the
    // MB entry, a value without an entry of its own checks the automatic one.
    SetActionUpdateHandler(*action, [pOptions, unit](QAction& a) {
      a.setChecked(CheckedSizeUnit(pOptions->GetSizeUnit()) == unit);
    });
  }
}

void CreateViewDateCommands(QObject& pOwner, const std::shared_ptr<tolvane::TGlobalOptions>& pOptions) {
  // These captions last until the first update, which replaces them with a sample date. The index
  // is cast to TDateFormat, so row n must describe the format with value n.
  static const TViewCommandText kTexts[] = {{"ShowDateAction", "Show &Date", ""},
                                            {"ShowDateWithTimeShortAction", "Show date with time (&short)", ""},
                                            {"ShowDateWithTimeLongAction", "Show date with time (&long)", ""}};
  auto* const group = new QActionGroup(&pOwner);
  for (int tag = 0; tag < 3; ++tag) {
    QAction* const action = ViewCommandAction(pOwner, kTexts[tag], true);
    group->addAction(action);
    const auto format = static_cast<TDateFormat>(tag);
    QObject::connect(action, &QAction::triggered, action, [pOptions, format] {
      SetItemDateTimeFormat(format);
      pOptions->SetDateTimeFormat(format);
    });
    // Each item shows the current moment in its format as an example.
    SetActionUpdateHandler(*action, [pOptions, format](QAction& a) {
      a.setText(QString::fromStdString(TDateUtils::DateTimeToString(TQelFileTime::Now().ToLocal(), format, true)));
      a.setChecked(pOptions->GetDateTimeFormat() == format);
    });
  }
}

void CreateViewFontCommands(QObject& pOwner, const TViewCommandTargets& pTargets) {
  static const TViewCommandText kTexts[] = {
      {"FontSizeSmallAction", "&Small", "Use a small font size in the result list."},
      {"FontSizeMediumAction", "&Medium", "Use a medium font size in the result list."},
      {"FontSizeLargeAction", "&Large", "Use a large font size in the result list."},
      {"FontSizeExtraLargeAction", "&Extra large", "Use an extra large font size in the result list."}};
  auto* const group = new QActionGroup(&pOwner);
  // The closures below keep this raw pointer, so the list must outlive any trigger or update of
  // these actions.
  TVirtualStringTreeEx* const list = pTargets.ResultList;
  // The tag indexes both kTexts and kViewFontSizes, which must stay in the same order: tag 2 is
  // Large and means 12 points.
  for (int tag = 0; tag < 4; ++tag) {
    QAction* const action = ViewCommandAction(pOwner, kTexts[tag], true);
    group->addAction(action);
    // Without a list the action still exists under its name, but it is disabled and gets neither a
    // trigger nor an update handler.
    if (list == nullptr) {
      action->setEnabled(false);
      continue;
    }
    QObject::connect(action, &QAction::triggered, action,
                     [list, options = pTargets.Options, tag] { ApplyResultListFontSize(*list, *options, tag); });
    // Another size than the four checks none.
    SetActionUpdateHandler(*action, [list, tag](QAction& a) {
      a.setChecked(list->font().pointSize() == kViewFontSizes[tag]);
    });
  }
}

void CreateViewSortCommands(QObject& pOwner, const std::shared_ptr<const TViewCommandTargets>& pTargets) {
  ViewCommandToggle(pOwner, {"AutoSortAction", "Al&ways sort", "Use the current sorting method for each new search (slower)."},
                    pTargets->Options, &tolvane::TGlobalOptions::GetAutoSort, &tolvane::TGlobalOptions::SetAutoSort);
  static const TViewCommandText kTexts[] = {
      {"SortAscendingAction", "&Ascending", "Arrange the items in the result list in ascending order."},
      {"SortDescendingAction", "D&escending", "Arrange the items in the result list in descending order."}};
  for (const auto direction : {TSortDirection::sdAscending, TSortDirection::sdDescending}) {
    // The enum value picks the text, so kTexts relies on sdAscending being 0 and sdDescending 1.
    QAction* const action = ViewCommandAction(pOwner, kTexts[static_cast<int>(direction)], true);
    if (pTargets->ResultList == nullptr) {
      action->setEnabled(false);
      continue;
    }
    QObject::connect(action, &QAction::triggered, action,
                     [pTargets, direction] { ApplySortOrder(*pTargets, direction); });
    // The check mirrors the list's header, not the stored direction: while the list has no sort
    // column, neither entry is checked.
    SetActionUpdateHandler(*action, [pTargets, direction](QAction& a) {
      const IColumnSetHeader& header = pTargets->ResultList->Header();
      a.setChecked(header.SortColumn() >= 0 && header.SortDirection() == direction);
    });
  }
}

void CreateViewThemeCommands(QObject& pOwner, const std::shared_ptr<tolvane::TGlobalOptions>& pOptions) {
  struct TTheme {
    TUIStyle Style;
    TViewCommandText Text;
  };
  static const TTheme kThemes[] = {
      {TUIStyle::Dark, {"DarkThemeAction", "Da&rk theme", "Switch to the dark mode user interface."}},
      {TUIStyle::Light, {"LightThemeAction", "L&ight theme", "Switch to the classic light theme user interface."}},
      {TUIStyle::Auto,
       {"AutoThemeAction", "S&ystem default", "Automatically switch the theme according to the system settings."}}};
  // Always enabled: the window applies the stored style on the options'
  // change notification, "Auto" by the desktop's colour scheme.
  auto* const group = new QActionGroup(&pOwner);
  for (const auto& theme : kThemes) {
    QAction* const action = ViewCommandAction(pOwner, theme.Text, true);
    group->addAction(action);
    const TUIStyle style = theme.Style;
    QObject::connect(action, &QAction::triggered, action, [pOptions, style] {
      pOptions->SetUIStyle(style);
      pOptions->Changed(TUpdateLevel::ualRepaint);
    });
    // Compares the stored style, so with TUIStyle::Auto the system entry stays checked whichever
    // theme the desktop asks for.
    SetActionUpdateHandler(*action, [pOptions, style](QAction& a) { a.setChecked(pOptions->GetUIStyle() == style); });
  }
}

}  // namespace

int ResultListNodeHeight(int pFontPoints, int pPixelsPerInch) {
  // For 10 points this is 26. At 120 DPI the exact height is 32.5 and (26 * 120 + 48) / 96 gives
  // 33: adding half the divisor makes the integer division round halves up.
  const int height96 = pFontPoints * 2 + 6;
  // Rounded to the nearest pixel, as control sizes scale.
  return (height96 * pPixelsPerInch + 48) / 96;
}

TSizeUnit CheckedSizeUnit(TSizeUnit pStored) noexcept {
  switch (pStored) {
    case TSizeUnit::suByte:
    case TSizeUnit::suKilo:
    case TSizeUnit::suMega:
    case TSizeUnit::suGiga:
    case TSizeUnit::suTera:
      return pStored;
    default:
      return TSizeUnit::suAuto;
  }
}

// A tag out of range leaves the font alone but still recomputes the heights and stores the current
// size, so tag -1 refreshes the layout for the present font and pixels per inch.
void ApplyResultListFontSize(TVirtualStringTreeEx& pList, tolvane::TGlobalOptions& pOptions, int pTag) {
  if (pTag >= 0 && pTag < static_cast<int>(std::size(kViewFontSizes))) {
    QFont font = pList.font();
    font.setPointSize(kViewFontSizes[pTag]);
    pList.setFont(font);
  }
  // Every row takes the default height: one layout pass for all of them.
  const int height = ResultListNodeHeight(pList.font().pointSize(), pList.Header().PixelsPerInch());
  pList.BeginUpdate();
  pList.SetDefaultNodeHeight(height);
  pList.HeaderEx().setFixedHeight(height + 1);
  pList.EndUpdate();
  pOptions.SetFontSize(pList.font().pointSize());
}

// Writes the options first and sorts last, because the callback takes column and direction from
// them. Without a list the direction is still stored and the callback, if set, still runs.
void ApplySortOrder(const TViewCommandTargets& pTargets, TSortDirection pDirection) {
  if (pTargets.ResultList != nullptr) {
    IColumnSetHeader& header = pTargets.ResultList->Header();
    // An existing sort column is kept, and SortBy stays as stored.
    if (header.SortColumn() < 0) {
      // The first visible column in the order the user sees them.
      int first = -1;
      // Finds the smallest display position among the visible columns. With positions 2, 0, 1 and
      // column 1 hidden, column 0 is taken first, column 1 is skipped, and column 2 replaces
      // column 0 because 1 is less than 2.
      for (int column = 0; column < header.ColumnCount(); ++column)
        if (header.Visible(column) && (first < 0 || header.Position(column) < header.Position(first))) first = column;
      if (first >= 0 && pTargets.ColumnIdOf) {
        const TShellColumnId id = pTargets.ColumnIdOf(first);
        // The lookup may have no presenter to ask and return a default id; an invalid one must not
        // overwrite the stored SortBy.
        if (id.IsValid()) pTargets.Options->SetSortBy(id);
      }
    }
  }
  pTargets.Options->SetSortDirection(pDirection);
  if (pTargets.SortBySavedColumn) pTargets.SortBySavedColumn();
}

std::vector<TColumnChoice> ColumnChoices(IViewTypeColumns& pColumns, const TMetaDataArray& pOffered) {
  std::vector<TColumnChoice> choices;
  for (const TShellColumnId& id : pOffered) {
    // The first occurrence wins, so an offer of A, B, A gives the rows A, B.
    if (std::any_of(choices.begin(), choices.end(), [&id](const TColumnChoice& c) { return c.Id == id; })) continue;
    TColumnChoice choice{id, {}, false};
    IColumnPtr column;
    // An entry that is found but holds a null column counts as missing: it takes the general
    // display name and starts unchecked.
    if (pColumns.TryGetValue(id, column) && column) {
      choice.Caption = column->GetCaption();
      const IColumnSettingsPtr screen = column->GetSettings(TMediaType::cmScreen);
      choice.Visible = screen && screen->GetVisible();
    } else {
      choice.Caption = TMetaDataHelper::GetDisplayName(id);
    }
    choices.push_back(std::move(choice));
  }
  return choices;
}

bool ApplyColumnChoice(IViewTypeColumns& pColumns, const TMetaDataArray& pChosen, const TMetaDataArray& pUnchosen) {
  bool changed = false;
  const auto show = [&pColumns, &changed](const TShellColumnId& id, bool visible) {
    IColumnPtr column;
    if (!pColumns.TryGetValue(id, column) || !column) {
      // A column the set lacks is already not shown, so hiding it must not add it.
      if (!visible) return;
      // A new column appears on the screen; printing, export and the other
      // media keep the columns they had.
      TMediaTypes hidden;
      // Relies on the media being numbered without gaps from 0 with cmPDF last; a medium placed
      // after cmPDF would not be hidden.
      for (int medium = 0; medium <= static_cast<int>(TMediaType::cmPDF); ++medium)
        if (static_cast<TMediaType>(medium) != TMediaType::cmScreen) hidden.Include(static_cast<TMediaType>(medium));
      pColumns.Add(id, hidden);
      changed = true;
      return;
    }
    const IColumnSettingsPtr screen = column->GetSettings(TMediaType::cmScreen);
    // Leaving early keeps changed false when the column already has the wanted state.
    if (!screen || screen->GetVisible() == visible) return;
    screen->SetVisible(visible);
    changed = true;
  };
  // New columns are added in the order of pChosen. The unchosen ids come second, so an existing
  // column named in both lists ends up hidden.
  for (const TShellColumnId& id : pChosen) show(id, true);
  for (const TShellColumnId& id : pUnchosen) show(id, false);
  // Done once after all the changes, and skipped when the choice altered nothing.
  if (changed) pColumns.InvalidateOrder();
  return changed;
}

void CreateViewCommands(QObject& pActions, TViewCommandTargets pTargets) {
  // Moved into shared, constant storage that the closures hold on to, so the callbacks remain
  // usable after this function returns.
  const auto targets = std::make_shared<const TViewCommandTargets>(std::move(pTargets));
  const auto& options = targets->Options;
  CreateViewUnitCommands(pActions, options);
  CreateViewDateCommands(pActions, options);
  CreateViewFontCommands(pActions, *targets);
  CreateViewSortCommands(pActions, targets);

  ViewCommandToggle(pActions,
                    {"ShowCheckboxAction", "&Check boxes", "Use check boxes to make selecting multiple items easier."},
                    options, &tolvane::TGlobalOptions::GetShowCheckBoxes, &tolvane::TGlobalOptions::SetShowCheckBoxes);

  QAction* const highlighting = ViewCommandAction(
      pActions,
      {"HighlightingAction", "&Highlight search terms in results",
       "Toggle highlighting the search terms in the result list and the file Preview."},
      true);
  QObject::connect(highlighting, &QAction::triggered, highlighting, [targets] {
    const auto& opts = targets->Options;
    // Two states only: hlDefault turns to hlNone, and any other stored mode turns to hlDefault.
    const THighlight mode = opts->GetHighLightingMode() == THighlight::hlDefault ? THighlight::hlNone : THighlight::hlDefault;
    opts->SetHighLightingMode(mode);
    opts->Changed(TUpdateLevel::ualRepaint);
    if (targets->SetHighlightingMode) targets->SetHighlightingMode(mode);
  });
  SetActionUpdateHandler(*highlighting, [options](QAction& a) {
    a.setChecked(options->GetHighLightingMode() == THighlight::hlDefault);
  });

  QAction* const columns = ViewCommandAction(pActions, {"SelectAdditionalColumnsAction", "&More Columns...", ""}, false);
  // Decided once, at creation, with no update handler to revisit it, so the callback has to be in
  // the targets before this call.
  columns->setEnabled(static_cast<bool>(targets->SelectAdditionalColumns));
  QObject::connect(columns, &QAction::triggered, columns, [targets] {
    if (targets->SelectAdditionalColumns) targets->SelectAdditionalColumns();
  });

  CreateViewThemeCommands(pActions, options);
}

}  // namespace qel
