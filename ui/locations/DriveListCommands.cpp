// The command side of the drive-list presenter: the entries it adds to the
// popup's context menu, the reset of the list, the location dialog, the
// decoration of the suggested-paths label and the strip's look.

#include <algorithm>
#include <utility>

#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtGui/QPalette>
#include <QtWidgets/QMenu>

#include "core/Translate.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/ShellPaths.h"
#include "core/paths/URL.h"
#include "model/ShellCommand.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "product/Options.h"
#include "shell/controls/DriveList.h"
#include "ui/kit/UIStyle.h"
#include "ui/locations/DriveListCommands.h"
#include "ui/locations/DriveListPresenter.h"
#include "ui/locations/PinDriveListPanel.h"
#include "ui/locations/ScanTargetBrowser.h"

namespace qel {

namespace {

// Each tag is stored as the action's data, and MenuAction finds the action again by it. Two
// entries with one tag would make the lookup return whichever was added first.
constexpr int kDlcOpenTag = 100;
constexpr int kDlcClearCacheTag = 106;
constexpr int kDlcCheckAllTag = 109;
constexpr int kDlcPropertiesTag = 110;

constexpr const char* kDlcOpenCaption = "Open";
constexpr const char* kDlcOpenHint = "Open the selected item with the default program.";
constexpr const char* kDlcClearCacheCaption = "Clear internal cache";
constexpr const char* kDlcClearCacheHint =
    "Removes the cached file and folder information of the selected paths from the internal cache. Ticking the "
    "checkbox of a path again, will trigger a new caching.";
constexpr const char* kDlcCheckAllCaption = "Check all paths";
constexpr const char* kDlcCheckAllHint = "Tick the checkbox of all drives and paths in the list";
constexpr const char* kDlcPropertiesCaption = "Properties";
constexpr const char* kDlcPropertiesHint = "Show the properties for the selected item.";

// Links a tag to its untranslated caption and hint. LanguageChanged walks this table, so an entry
// that AddContextMenuItems adds but that has no row here would keep the text of the language it
// was created in.
struct TDlcMenuText {
  int Tag;
  const char* Caption;
  const char* Hint;
};
constexpr TDlcMenuText kDlcMenuTexts[] = {{kDlcOpenTag, kDlcOpenCaption, kDlcOpenHint},
                                          {kDlcClearCacheTag, kDlcClearCacheCaption, kDlcClearCacheHint},
                                          {kDlcCheckAllTag, kDlcCheckAllCaption, kDlcCheckAllHint},
                                          {kDlcPropertiesTag, kDlcPropertiesCaption, kDlcPropertiesHint}};

}  // namespace

// ---- Stored columns.

namespace {

// A header without a model yields an empty caption, which Capture skips.
QString DlcCaption(const QHeaderView& header, int logical) {
  return header.model() != nullptr ? header.model()->headerData(logical, Qt::Horizontal).toString() : QString();
}

}  // namespace

QEL_REGISTER_PERSISTENT_CLASS(TDriveListColumnsState);

// Rebuilds the whole list from the left, so an entry's position in Columns is itself the stored
// column order. A shown column "Name" of width 240 becomes "Name|240|0".
void TDriveListColumnsState::Capture(const QHeaderView& header) {
  Columns.clear();
  for (int visual = 0; visual < header.count(); ++visual) {
    const int logical = header.logicalIndex(visual);
    const QString caption = DlcCaption(header, logical);
    // The caption is the key Apply matches on and '|' separates the fields. A caption holding one
    // would split into more than three parts and be rejected on reading, so such a column is not
    // stored at all.
    if (caption.isEmpty() || caption.contains(QLatin1Char('|'))) continue;
    const bool hidden = header.isSectionHidden(logical);
    // Qt reports size 0 for a hidden section. Storing that would make Apply reject the entry for
    // its width and lose the hidden flag with it, so the default size stands in.
    const int width = hidden ? header.defaultSectionSize() : header.sectionSize(logical);
    Columns.push_back(QStringLiteral("%1|%2|%3").arg(caption).arg(width).arg(hidden ? 1 : 0).toStdString());
  }
}

// The variable target is the visual position for the next matched column. It advances on a match
// only, so skipped entries leave no gap. With columns A, B, C and stored entries C, A, the first
// step gives C, A, B; A is then already at 1, and B, which has no entry, ends up last.
void TDriveListColumnsState::Apply(QHeaderView& header) const {
  int target = 0;
  for (const std::string& entry : Columns) {
    const QStringList parts = QString::fromStdString(entry).split(QLatin1Char('|'));
    if (parts.size() != 3) continue;
    bool widthOk = false;
    const int width = parts[1].toInt(&widthOk);
    // A bad width drops the whole entry, its visibility and position included: "Name|0|0" leaves
    // the column as the header had it.
    if (!widthOk || width <= 0 || width > 5000) continue;
    for (int logical = 0; logical < header.count(); ++logical) {
      if (DlcCaption(header, logical) != parts[0]) continue;
      header.setSectionHidden(logical, parts[2] == QLatin1String("1"));
      // The width stored for a hidden column is only the default size, so it is not applied.
      if (parts[2] != QLatin1String("1")) header.resizeSection(logical, width);
      const int visual = header.visualIndex(logical);
      // moveSection takes visual positions, not logical indexes, hence the conversion one line up.
      if (visual != target && target < header.count()) header.moveSection(visual, target);
      ++target;
      break;
    }
  }
}

// The order matters: register and read, apply, then connect. Were the capture connected earlier,
// the first section moved or resized by Apply would clear and refill Columns while Apply is still
// iterating over it.
void TDriveListPresenter::LoadColumns() {
  fColumnsState = New<TDriveListColumnsState>();
  QHeaderView& header = *fPanel->DriveList().ReportView().header();
  const bool clearCollections = fOptions->GetClearCollectionsOnReading();
  // Switched on for this one read, so that Columns is replaced rather than extended, and put back
  // to its former value afterwards for whatever else the options read.
  fOptions->SetClearCollectionsOnReading(true);
  // Registering reads the stored state at once; the options write it with themselves.
  fOptions->RegisterObject(fColumnsState, kDriveListColumnsIdentifier);
  fOptions->SetClearCollectionsOnReading(clearCollections);
  fColumnsState->Apply(header);
  const auto capture = [this] {
    if (fPanel) fColumnsState->Capture(*fPanel->DriveList().ReportView().header());
  };
  // Qt also signals hiding and showing a section as a resize to or from zero, so these two signals
  // cover visibility as well. The panel is the context object, which ends both connections when it
  // is destroyed.
  QObject::connect(&header, &QHeaderView::sectionResized, fPanel, capture);
  QObject::connect(&header, &QHeaderView::sectionMoved, fPanel, capture);
  // Brings the state in line with the header as it now is: entries that matched no column are
  // dropped, and columns without an entry gain one.
  capture();
}

// The helper gives each action the popup as parent and records it in fMenuActions, which is where
// MenuAction looks. An index of -1 makes AddMenuItem append.
void TDriveListPresenter::AddContextMenuItems() {
  const auto add = [this](const char* name, const char* caption, const char* hint, int tag, int index,
                          auto handler) {
    auto* action = new QAction(QString::fromStdString(Translate(caption)), fPanel->Popup());
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(QString::fromStdString(Translate(hint)));
    action->setStatusTip(action->toolTip());
    action->setData(tag);
    QObject::connect(action, &QAction::triggered, fPanel, handler);
    fPanel->AddMenuItem(action, index);
    fMenuActions.push_back(action);
    return action;
  };
  auto* open = add("Open", kDlcOpenCaption, kDlcOpenHint, kDlcOpenTag, 0,
                   [this] { OpenSelected(); });
  fPanel->Popup()->ContextMenu().setDefaultAction(open);
  // Placed after the entries they belong with in the popup's own menu.
  const auto after = [this](QAction* anchor) {
    // The menu is read afresh on each call because earlier insertions shift the positions. An
    // anchor at position 3 gives 4, the place right after it; an anchor that is not in the menu
    // gives -1, so the entry goes to the end.
    const auto actions = fPanel->Popup()->ContextMenu().actions();
    const auto index = actions.indexOf(anchor);
    return index < 0 ? -1 : static_cast<int>(index) + 1;
  };
  add("RemoveFromCache", kDlcClearCacheCaption, kDlcClearCacheHint, kDlcClearCacheTag, after(fPanel->Popup()->ImportPathsFromClipboardAction), [this] { ClearInternalCache(); });
  add("CheckAllPaths", kDlcCheckAllCaption, kDlcCheckAllHint, kDlcCheckAllTag,
      after(fPanel->Popup()->DriveViewCopyAction),
      [this] { fPanel->DriveList().CheckAll(); });
  add("Properties", kDlcPropertiesCaption, kDlcPropertiesHint, kDlcPropertiesTag, -1,
      [this] { ShowPropertiesOfSelected(); });
  // The presenter's reset also forgets the pins.
  QAction* reset = fPanel->Popup()->ResetToDefaultAction;
  // With a null receiver and slot this removes every connection to the signal, so that the popup's
  // own reset does not run beside this one. A handler that has to survive must be connected after
  // this line.
  QObject::disconnect(reset, &QAction::triggered, nullptr, nullptr);
  QObject::connect(reset, &QAction::triggered, fPanel, [this] { ResetDriveList(); });
}

// Returns null for an unknown tag, and for all tags until AddContextMenuItems has run, so callers
// test the result.
QAction* TDriveListPresenter::MenuAction(int pTag) const {
  const auto found = std::find_if(fMenuActions.begin(), fMenuActions.end(),
                                  [pTag](const QAction* action) { return action->data().toInt() == pTag; });
  return found == fMenuActions.end() ? nullptr : *found;
}

std::vector<std::string> TDriveListPresenter::ExistingFolders(const std::vector<std::string>& pPaths) const {
  std::vector<std::string> folders;
  std::copy_if(pPaths.begin(), pPaths.end(), std::back_inserter(folders),
               [](const std::string& path) { return DirectoryExistsNT(path); });
  return folders;
}

// Brings the entries in line with the selection before the menu is used. Clearing is greyed out,
// while opening and properties are hidden when the selection holds no existing folder; with
// nothing selected, clearing stays enabled and the other two are hidden.
void TDriveListPresenter::DriveListContextPopup() {
  const std::vector<std::string> selected = fPanel->DriveList().SelectedPaths();
  const bool anyTicked = std::any_of(selected.begin(), selected.end(), [this](const std::string& path) {
    const auto* item = fPanel->DriveList().ReturnItemInList(path);
    return item != nullptr && item->GetChecked();
  });
  // A ticked path's cache is in use: it cannot be cleared under the search.
  if (auto* clear = MenuAction(kDlcClearCacheTag)) clear->setEnabled(!anyTicked);
  const bool anyFolder = !ExistingFolders(selected).empty();
  if (auto* open = MenuAction(kDlcOpenTag)) open->setVisible(anyFolder);
  if (auto* properties = MenuAction(kDlcPropertiesTag)) properties->setVisible(anyFolder);
}

void TDriveListPresenter::OpenSelected() {
  if (fPanel->DriveList().SelectedPaths().empty()) return;
  (void)fPanel->DriveList().InvokeCommandOnSelected(TShellCommand(TShellAction::saOpen));
}

void TDriveListPresenter::ShowPropertiesOfSelected() {
  // One existing folder in the selection is enough; the command itself then goes to the whole
  // selection.
  if (ExistingFolders(fPanel->DriveList().SelectedPaths()).empty()) return;
  (void)fPanel->DriveList().InvokeCommandOnSelected(TShellCommand(TShellAction::saProperties));
}

void TDriveListPresenter::ClearInternalCache() {
  if (!fEngine) return;
  // The search is discarded before the first image is removed, so that no cache is taken from
  // under it. Without an engine the command does nothing.
  fEngine->DiscardSearch();
  for (const std::string& path : fPanel->DriveList().SelectedPaths()) fEngine->RemoveImage(path, true);
}

// Empties the list and fills it anew with fInitialized off. The former value is restored instead
// of a plain true, so a reset before initialisation does not mark the presenter as initialised.
void TDriveListPresenter::ResetDriveList() {
  const bool wasInitialized = std::exchange(fInitialized, false);
  TQelCustomFileList& list = fPanel->DriveList();
  std::vector<std::string> paths;
  // The paths are copied first because after Clear there are no rows left to ask, and ItemDeleted
  // needs each path to find its label.
  for (int i = 0; i < list.ItemCount(); ++i) paths.push_back(list.GetFullPath(i));
  fPanel->PinItems(fPanel->PinnedPaths().Strings(), false, false);
  list.Clear();
  // The labels of the rows go with them.
  for (const std::string& path : paths) fPanel->ItemDeleted(path);
  // Emptied before the refill; the panel's AddPath likewise takes a path off the exclude list
  // before it adds it.
  ExcludeList().Clear();
  if (auto* drives = dynamic_cast<TQelDriveList*>(&list))
    drives->FillDriveList();
  else
    list.FullRefresh();
  fOptions->SetPinnedPaths({});
  fInitialized = wasInitialized;
}

// The suggested-paths entry is known by its caption in the list, the strip and the pins. A new
// language therefore means replacing the entry in all three, not just changing a text.
void TDriveListPresenter::LanguageChanged() {
  if (!fPanel) return;
  for (const TDlcMenuText& text : kDlcMenuTexts)
    if (QAction* action = MenuAction(text.Tag)) {
      action->setText(QString::fromStdString(Translate(text.Caption)));
      action->setToolTip(QString::fromStdString(Translate(text.Hint)));
      action->setStatusTip(action->toolTip());
    }
  const std::string oldCaption = fSuggestedPathsLabelCaption;
  const std::string newCaption = SuggestedPathsCaption();
  if (newCaption == oldCaption) return;
  if (FeatureOn() && fPanel->DriveList().IsItemInList(oldCaption)) {
    // Everything known under the old caption is read before the entry is deleted, since the row
    // and the label that hold it are gone afterwards.
    const std::vector<std::string> shown = fPanel->GetPathsInPanel(TSelection::slAll);
    const bool inPanel = std::find(shown.begin(), shown.end(), oldCaption) != shown.end();
    const bool ticked = IsSuggestedPathsItemChecked(oldCaption);
    const bool pinned = fPanel->IsPinned(oldCaption);
    // The entry is swapped without any root change: it stands for the same folders.
    const bool wasInitialized = std::exchange(fInitialized, false);
    // Saved and written back after the swap, so that deleting the old entry cannot leave the
    // option changed.
    const bool showSuggested = fOptions->GetShowSuggestedInDriveList();
    if (pinned) fPanel->PinItem(oldCaption, false, false);
    fPanel->DriveList().DeleteItem(oldCaption);
    fPanel->ItemDeleted(oldCaption);
    // The field takes the new caption between removal and adding: the old entry is removed under
    // the old name, and a label created by AddPath already meets the new one.
    fSuggestedPathsLabelCaption = newCaption;
    fPanel->SetLeadingPath(newCaption);
    // An entry that was unticked gets a label again only if it had one before; a ticked one gets
    // it through the list's events.
    fPanel->AddPath(newCaption, ticked, inPanel);
    if (pinned) fPanel->PinItem(newCaption, true, false);
    fOptions->SetShowSuggestedInDriveList(showSuggested);
    fInitialized = wasInitialized;
    SaveDriveListState();
  }
  fSuggestedPathsLabelCaption = newCaption;
}

// ---- The location dialog.

std::string TDriveListPresenter::ChooseLocation(TQelPathLabel* pSender) {
  // Returns the chosen location as text, or an empty string when the browser is unavailable or
  // nothing was chosen. Options are updated on the way, so calling it is not a mere query.
  const bool feature = FeatureOn();
  TScanTargetBrowserProperties properties;
  properties.DialogTitle = Translate("Search location selection");
  properties.HeaderTitle = Translate("Select a search location");
  properties.HeaderDescription = Translate("Select a new path and add it to the list of available locations");
  properties.OkButtonCaption = Translate("&OK");
  properties.TargetGroupTitle = Translate("Path / URL");
  properties.TypeGroupTitle = Translate("Select type");
  properties.LocationGroupTitle = Translate("Select location");
  properties.InitialURL = pSender != nullptr && IsCaption(pSender->GetPath()) ? fSuggestedPathsLabelCaption
                                                                               : fOptions->GetLastSelectedPath();
  properties.HideScanSharepointSiteCollections = true;
  properties.HideOptionalSharepointPathEdit = true;
  properties.SharepointDefaultPath = tolvane::TGlobalOptions::GetSharepointDefaultPath();
  if (feature) properties.VisibleProtocols.emplace_back("suggested:");
  properties.VisibleProtocols.emplace_back("sharepoint:");
  properties.VisibleProtocols.emplace_back("webdav:");
  if (feature) {
    properties.SuggestedPaths = fOptions->GetSuggestedPaths();
    properties.IsSuggestedCheckboxChecked = fOptions->GetShowSuggestedInDriveList();
    properties.IncludeCoreholdinSuggested = fOptions->GetIncludeCoreholdPaths();
  }

  const auto browser = fServices.ScanTargetBrowser();
  if (!browser) return {};
  const TURL target = browser->SelectTarget(properties);

  // Handled before the test for an empty target, so a change to the checkbox takes effect even
  // when no location was chosen.
  if (feature) {
    fOptions->SetIncludeCoreholdPaths(browser->GetIncludeCoreholdPaths());
    if (browser->GetSuggestedCheckboxChanged()) {
      const bool show = browser->GetIsSuggestedCheckboxChecked();
      fOptions->SetShowSuggestedInDriveList(show);
      if (show) {
        fOptions->SetLastSelectedPath(fSuggestedPathsLabelCaption);
        fPanel->AddPath(fSuggestedPathsLabelCaption, true);
      } else {
        // DeleteItem removes the row and ItemDeleted its label; one without the other would leave
        // the strip and the list out of step.
        fPanel->DriveList().DeleteItem(fSuggestedPathsLabelCaption);
        fPanel->ItemDeleted(fSuggestedPathsLabelCaption);
      }
    }
  }
  if (target.IsEmpty()) return {};
  // A file target becomes its plain path. Any other becomes a URL written without credentials, so
  // a sign-in does not end up in the stored last path or in the list.
  const std::string text =
      target.Protocol == "file"
          ? target.Path
          : target.AsUrl(TURLCompareOptions{TURLCompareOption::IgnoreCredentials, TURLCompareOption::DontEncodePath});
  fOptions->SetLastSelectedPath(text);
  return text;
}

void TDriveListPresenter::ShowScanTargetBrowser(TQelPathLabel* pSender) {
  const std::string text = ChooseLocation(pSender);
  if (!text.empty()) (void)fPanel->Popup()->AddPathChecked(text);
}

// ---- The suggested-paths label.

void TDriveListPresenter::PathLabelAdded(TPathLabelEx& pLabel) {
  // Runs for labels of any path; all but the suggested-paths caption are left as they are.
  if (!IsCaption(pLabel.GetPath())) return;
  pLabel.setToolTip(QString::fromStdString(
      Translate("A list of folders recently used by the user.\r\nDouble-click to select or deselect individual "
                "paths.")));
  // The caption is no path that could be edited, and StartEdit returns at once for a read-only
  // label.
  pLabel.SetReadOnly(true);
  // With this policy Qt builds the context menu from the widget's own actions, so the action added
  // below is the whole entry point to the dialog.
  pLabel.setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* manage = new QAction(QString::fromStdString(Translate("Manage suggested paths")), &pLabel);
  manage->setObjectName(QStringLiteral("ManageSuggestedPathsAction"));
  // The label is parent of the action and context of the connection, so the captured pointer is
  // not used after the label is gone.
  QObject::connect(manage, &QAction::triggered, &pLabel, [this, label = &pLabel] { ShowScanTargetBrowser(label); });
  pLabel.addAction(manage);
}

// ---- Look.

void TDriveListPresenter::ApplyUIStyle() {
  if (fPanel == nullptr) return;
  const bool dark = IsDark(fOptions->GetUIStyle());
  QPalette palette = fPanel->palette();
  const QColor window = dark ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::Base, window);
  const QColor text = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::black);
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) palette.setColor(role, text);
  fPanel->setPalette(palette);
  // A plain widget does not paint the Window colour of its palette by itself; without this the new
  // background would not show on the strip.
  fPanel->setAutoFillBackground(true);
}

}  // namespace qel
