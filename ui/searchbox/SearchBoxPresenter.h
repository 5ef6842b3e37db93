#pragma once
// The presenter of the search box: it owns the query field and the content
// field (two styled drop-downs with their history lists) and decides when a
// search starts: keys, the search-as-you-type delays, the delayed start, the
// start-button gate, history, stop and clear. A start turns the fields, the
// file-type gallery and the filter options into one request for the search
// engine, and first shows that filter state in the filter panel's labels,
// whose remove commands write the options back and search at once. It fills
// the file-type gallery, opens the filter popups under their labels or the
// ribbon's commands, and keeps the saved searches with the query field's star.
// A filter changed there is written to the options and searched 1 ms later.
// Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "core/xml/Guid.h"
#include "fileops/FileOperationRecords.h"
#include "model/PresenterIDs.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "product/Options.h"
#include "query/ParsingInterfaces.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/searchbox/SearchBoxActions.h"
#include "ui/filters/ExcludePatternDialog.h"
#include "ui/filters/FileGroupsFilterDropdown.h"
#include "ui/filters/FilesFoldersDropdown.h"
#include "ui/filters/QueryComposer.h"
#include "ui/filters/SavedSearchesDialog.h"
#include "ui/filters/SizeFilter.h"
#include "ui/kit/InputQuery.h"
#include "ui/kit/IntervalPickerPopup.h"
#include "ui/kit/RibbonPopupTrigger.h"
#include "ui/searchbox/SearchHistory.h"
#include "ui/searchbox/SearchRequest.h"
#include "ui/searchbox/SearchStartScheduler.h"
#include "ui/searchbox/SearchStartSchedulerQtTimer.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/SearchPresenter.h"

namespace qel {

class TFileContentFilterForm;
class TFileGroupsOptionForm;
class TQelRibbonCollectionAction;

// What the main window, its actions and the drive list may ask of the search box.
class ISearchBoxPresenter : public virtual IInterface {
 public:
  // The dialogs, popups and the query composer that the main window's
  // commands and the filter labels open. The Sender is the command's control
  // or the label, under which a popup opens.
  virtual void OpenMoveDialog() = 0;
  virtual void OpenFileGroupsDialog(QObject* pSender) = 0;
  virtual void OpenContentFilterDialog(QObject* pSender) = 0;
  virtual void OpenExcludePatternDialog(QObject* pSender) = 0;
  virtual void ToggleQueryComposer(QObject* pSender) = 0;
  virtual void ShowDateAccessedFilter(QObject* pSender) = 0;
  virtual void ShowDateCreatedFilter(QObject* pSender) = 0;
  virtual void ShowDateModifiedFilter(QObject* pSender) = 0;
  // The query becomes the terms joined by " OR " (left alone when there are
  // none); a start follows 500 ms later.
  virtual void SearchForTerms(const std::vector<std::string>& pTerms) = 0;
  // A negative delay starts inside the call; otherwise the one pending start
  // is replaced. A forced start passes the start-button gate.
  virtual void StartSearch(int pDelayMs, bool pForce) = 0;
  // After the option HistoryEnabled changed.
  virtual void HistorySettingChanged() = 0;
  // The galleries of visible columns and of the sort column built anew.
  virtual void UpdateColumnGalleries() = 0;
  // Both fields emptied, the search discarded.
  virtual void ClearSearch() = 0;
  // The running search stopped, both texts kept in the history.
  virtual void StopSearch() = 0;
  // The main window moved: open lists close.
  virtual void MainWindowMoved() = 0;
  // The left mouse button went down somewhere: the fields' open lists close
  // unless the mouse is over the field or its list.
  virtual void ClosePopups() {}
  // A size preset was stored: the search follows it 1 ms later.
  virtual void SizeFilterChanged() = 0;
};

// The main window's controls the presenter works in. The fields are found
// by name below UpperPanel: "SearchCombobox", "ContentField", "FilterPanel".
// The questions a save of the current search asks; empty: the program's
// dialogs (the name query and the saved-searches form's name-exists question).
struct TSavedSearchPrompts {
  std::function<bool(TPasswordQuerySettings&)> AskName;
  // The answer kNameExistsReplace, kNameExistsChangeName or kNameExistsAbort.
  std::function<int(const std::string& pName, bool pOfferReplace)> NameExists;
};

struct TSearchBoxControls {
  QWidget* MainForm = nullptr;
  QWidget* UpperPanel = nullptr;
  QWidget* LowerPanel = nullptr;
  QWidget* QueryComposerBtn = nullptr;
  // Shows the file-operation dialog over the items (the layer above owns
  // it) and answers its modal result; none: the move command does nothing.
  std::function<int(const THierarchicalObjects& pObjects, TFileOperationOptions& pOptions, TMarkState pMarkState,
                    TOnOperationFinishedEvent pFinished)>
      ShowFileOperationDialog;
};

class TSearchBoxPresenter : public TQelBaseSearchPresenter, public virtual ISearchBoxPresenter {
 public:
  // The engine and the options are given rather than fetched so that the
  // presenter runs against a recording engine and private options in tests;
  // the program passes TMftSearch's instance and TGlobalOptions::GetInstance().
  TSearchBoxPresenter(TSearchBoxControls pControls, TSearchBoxActions pActions,
                      std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                      std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions);
  ~TSearchBoxPresenter() override;

  void Dispose() override;
  void Update(const std::shared_ptr<IHierarchicalObject>& pToDisplay, TUpdateLevel pUpdateLevel) override;

  // The file-type group editor, opened on the group of a file-type label
  // (its tag - 100), else on the first group; made on first use and kept.
  void OpenFileGroupsDialog(QObject* pSender) override;
  // The dialog of the extensions searched for content; made on first use and kept.
  void OpenContentFilterDialog(QObject* pSender) override;
  // The exclude-pattern dialog, made on first use and kept, filled from the
  // options' exclude list and shown modally; OK starts a new search at once.
  void OpenExcludePatternDialog(QObject* pSender) override;
  // The file-operation dialog over the checked results, else the selected
  // ones; the items an operation took away leave the result list.
  void OpenMoveDialog() override;
  // The query composer under its button (the sender), or closed when open;
  // made on first use and kept.
  void ToggleQueryComposer(QObject* pSender) override;
  // The galleries of visible columns and of the sort column, one item per
  // column of the result list's set.
  void UpdateColumnGalleries() override;
  // The date popup of the kind, loaded with the stored range, under the
  // label it came from or under the ribbon's interval command.
  void ShowDateAccessedFilter(QObject* pSender) override;
  void ShowDateCreatedFilter(QObject* pSender) override;
  void ShowDateModifiedFilter(QObject* pSender) override;
  void SizeFilterChanged() override;

  // The file-type gallery filled anew from the options' groups, 300 ms later.
  void UpdateFileGroupsBox();
  // At once: one item per group (tag 100 + its index), then the configure item.
  void FillFileGroupsGallery();

  // The current search as a saved search: the filters, both texts, the
  // container-file switch and the chosen file types.
  [[nodiscard]] tolvane::TFileMatchOptionsPtr GetCurrentSearchSettings() const;
  // Asks for a title and saves the current search (renames it when it is
  // saved already); true when the list changed.
  bool SaveSearch(bool pFromBookmark);
  // The saved search of the item's caption back into the box, then a search.
  void LoadSavedSearch(const QAction& pAction);
  void SetSavedSearchPrompts(TSavedSearchPrompts pPrompts) { fSavedSearchPrompts = std::move(pPrompts); }

  void SearchForTerms(const std::vector<std::string>& pTerms) override;
  void StartSearch(int pDelayMs, bool pForce) override;
  void HistorySettingChanged() override;
  void ClearSearch() override;
  void StopSearch() override;
  void MainWindowMoved() override;
  void ClosePopups() override;

  // Builds the request from the fields and options and hands it to the
  // engine (held back by the start-button gate unless forced). A text the
  // parser rejects raises its "Failed to parse: " error.
  void StartSearchNow();

  [[nodiscard]] static bool IsInvalidPattern(std::string_view pString) { return IsInvalidSearchPattern(pString); }

  [[nodiscard]] TQelCustomStyleDropdown* SearchCombobox() const noexcept { return fSearchCombobox.data(); }
  [[nodiscard]] TQelCustomStyleDropdown* ContentField() const noexcept { return fContentField; }
  [[nodiscard]] bool IsStartPending() const { return fTimer.IsArmed(); }
  [[nodiscard]] TFilterLabels* FilterPanel() const noexcept { return fFilterPanel.data(); }
  // Made on first use; none before.
  [[nodiscard]] TQelQueryComposer* QueryComposer() const noexcept { return fQueryComposer.data(); }
  [[nodiscard]] TQelSizeFilter* SizePopup() const noexcept { return fSizePopup.data(); }
  [[nodiscard]] TQelFileGroupsFilterDropdown* FileGroupsDropdown() const noexcept { return fFileGroupsDropdown.data(); }
  [[nodiscard]] TQelFilesFoldersDropdown* FilesFoldersDropdown() const noexcept { return fFilesFoldersDropdown.data(); }
  enum class TDateKind { Accessed, Created, Modified };
  [[nodiscard]] TQelIntervalPickerPopup* DatePopupOf(TDateKind pKind) const noexcept {
    return fDatePopups[static_cast<std::size_t>(pKind)].Popup.data();
  }

 private:
  struct TField {
    // The window's; it may go before or after the presenter.
    QPointer<TQelCustomStyleDropdown> Box;
    std::string OldPattern;
    std::unique_ptr<TSearchHistory> History;
  };

  void WireField(TField& pField);
  // The window's fields call the presenter no more.
  static void UnwireField(TField& pField);
  void RememberPattern(TField& pField);
  void AddToHistory(TField& pField);
  void FillHistory(TField& pField);
  void ClearHistory(TField& pField);
  void ShowHistory(TField& pField);
  void HistoryEntryChosen(TField& pField);
  void KeyUp(TField& pField, int pKey, Qt::KeyboardModifiers pShift);
  void ScheduleSearchAsYouType();
  // Runs a start from a key, a click or the timer: an error it raises is
  // reported once per pair of texts and goes no further.
  void GuardedStart(const std::function<void()>& pStart);
  [[nodiscard]] TSearchBoxState ReadState() const;
  // The filter state as the labels show it: the options' filters and the gallery.
  [[nodiscard]] TFilterLabelsState ReadFilterLabelsState() const;
  void UpdateFilterLabels();
  // Removes the filter of a label's tag (kFilterTagRemoveAll: every filter)
  // from the options and the gallery, then searches at once.
  void RemoveFilter(int pTag);
  // A filter label clicked: the dialog or popup of its filter.
  void FilterLabelClicked(int pTag, QWidget& pLabel);
  [[nodiscard]] static std::string FieldText(const TQelCustomStyleDropdown* pBox);
  [[nodiscard]] static bool IsTerminating();

  // The edited file-type groups change what a file-type filter matches.
  void FileGroupsChanged();

  // A handler that runs only while the presenter lives and is not disposed.
  [[nodiscard]] std::function<void()> WhileAlive(std::function<void()> pCall);
  void FileTypeClicked(QAction& pItem);
  void FileGroupsGalleryToggled();
  [[nodiscard]] bool AnyFileTypeChecked() const;
  void ShowFileGroupsDropdown(QWidget& pLabel);
  void FileGroupsDropdownClosed();
  void ShowFilesFoldersDropdown(QWidget& pLabel);
  void FilesFoldersDropdownClosed();
  // From a size label, or from the ribbon's command (none).
  void ShowSizePopup(QWidget* pLabel);
  void RefreshSizePopup();
  void SizePopupClosed();
  void ApplySizeFilter(bool pMinOn, bool pMaxOn, std::int64_t pMinValue, std::int64_t pMaxValue);
  TQelIntervalPickerPopup& DatePopup(TDateKind pKind);
  void ShowDateFilter(TDateKind pKind, QObject* pSender);
  void DatePopupClosed(TDateKind pKind);
  [[nodiscard]] QAction* DateIntervalAction(TDateKind pKind) const;
  [[nodiscard]] QAction* DateCheckBoxAction(TDateKind pKind) const;
  [[nodiscard]] bool IsFilterPanelLabel(const QObject* pSender) const;
  void DeletePopups();

  // The composer hid: what its query now says leaves the box's filters.
  void ComposerHidden();
  [[nodiscard]] std::shared_ptr<TQelBaseListPresenter<IHierarchicalObject>> ResultListPresenter() const;
  // Checked and enabled while the set holds the column; else the item leaves its gallery.
  void UpdateColumnAction(QAction& pAction, TQelRibbonCollectionAction& pGallery, const TShellColumnId& pId,
                          bool pChecked);
  void ShowMoreColumnsDialogActionExecute();
  // After the interface language changed: the galleries, labels and
  // histories anew, default file types in the new language.
  void LanguageChanged();

  // Saved searches.
  void UpdateBookmarkState();
  void UpdateSavedSearches();
  void BuildSavedSearchesGallery();
  void ShowSavedSearchesDialog();
  // An operation of the file-operation dialog ended (any thread): the items
  // it took away leave the result list.
  void FileOperationFinished(const TFileOperationOptions& pOptions, const THierarchicalObjects& pOperationErrors,
                             bool pCancelled);
  // How the items of the last file operation were chosen.
  TMarkState fFileOperationItemMarkState = TMarkState::ms_Checked;

  TSearchBoxControls fControls;
  TSearchBoxActions fActions;
  std::shared_ptr<IMftSearch> fEngine;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::shared_ptr<IExpressionParser> fParser;
  std::shared_ptr<IExpressionParser> fContentFieldParser;
  TField fQuery;
  TField fContent;
  // The main window's; it may go before the presenter.
  QPointer<TQelCustomStyleDropdown> fSearchCombobox;
  TQelCustomStyleDropdown* fContentField = nullptr;    // the main window's
  QPointer<TFilterLabels> fFilterPanel;                // the main window's; may be missing
  TSearchStartQtTimer fTimer;
  std::unique_ptr<TSearchStartScheduler> fScheduler;
  QPointer<TExcludePatternOptionForm> fExcludePatternDialog;
  // The texts whose start failed last; the same failure is not shown twice.
  std::string fLastFailedTexts;
  bool fDisposed = false;
  // Children of the main form; without one they go with the presenter.
  QPointer<TFileGroupsOptionForm> fFileGroupsDialog;
  QPointer<TFileContentFilterForm> fContentFilterDialog;

  // The file types chosen last, by tag: switching the gallery on again chooses them.
  std::vector<int> fLastFileGroupsTags;
  QPointer<TQelFileGroupsFilterDropdown> fFileGroupsDropdown;
  QPointer<TQelFilesFoldersDropdown> fFilesFoldersDropdown;
  QPointer<TQelSizeFilter> fSizePopup;
  QPointer<TQelQueryComposer> fQueryComposer;
  // The default file types of the language in use, to tell edited groups from them.
  std::shared_ptr<IFileTypeGroups> fDefaultFileGroups;
  // The columns the column galleries show items for.
  TMetaDataArray fColumnGalleryIds;
  std::size_t fLanguageHandler = 0;
  struct TDatePopup {
    QPointer<TQelIntervalPickerPopup> Popup;
    std::unique_ptr<TQelRibbonPopupTrigger> Trigger;
  };
  std::array<TDatePopup, 3> fDatePopups;
  QPointer<TSavedSearchesForm> fSavedSearchesDialog;
  TSavedSearchPrompts fSavedSearchPrompts;
  QMetaObject::Connection fSizeCommandConnection;
  QMetaObject::Connection fGalleryToggleConnection;
  // Lives until the presenter is disposed; the popups' and galleries' handlers check it.
  std::shared_ptr<bool> fAliveToken = std::make_shared<bool>(true);
};

}  // namespace qel
