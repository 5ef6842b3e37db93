/*
 * Drives the search box: it turns the texts of the query and content fields, the filter options
 * and the ribbon's file types into searches on the engine. Key, label and dialog handlers change
 * that state and ask fScheduler for a start; once one is due, ReadState takes a snapshot and
 * TSearchRequestBuilder makes the request from it. Field and label handlers start through
 * GuardedStart, which keeps errors such as a rejected query out of Qt's event handling. fQuery and
 * fContent each hold a box, its history and OldPattern, the text that later edits are compared
 * with.
 */
#include "ui/searchbox/SearchBoxPresenter.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include "core/localization/Localization.h"
#include "core/logging/ErrorDialog.h"
#include "core/logging/ExceptionHandler.h"
#include "query/LexerGrammar.h"
#include "query/Parser.h"
#include "query/SyntaxColorizing.h"
#include "ui/filters/FileContentFilterDialog.h"
#include "ui/filters/FileGroupsDialog.h"
#include "ui/filters/FileGroupsEditFrame.h"

namespace qel {

namespace {

// Depth-first below pRoot, the name compared without regard to case.
template <class T>
T* SearchBoxFindByName(QWidget* pRoot, const QString& pName) {
  // pRoot itself is not tested, just what lies below it, and a null root finds nothing.
  if (!pRoot) return nullptr;
  for (QObject* child : pRoot->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    // A widget with the right name but another type does not end the search: it goes on below that
    // widget and then among its siblings.
    if (widget->objectName().compare(pName, Qt::CaseInsensitive) == 0)
      if (auto* found = dynamic_cast<T*>(widget)) return found;
    if (T* found = SearchBoxFindByName<T>(widget, pName)) return found;
  }
  return nullptr;
}

// Trims through QString, so white space beyond ASCII is removed as well.
std::string SearchBoxTrimmed(const std::string& pText) {
  return QString::fromStdString(pText).trimmed().toStdString();
}

// Parsing runs on the GUI thread at a few microseconds per character: a
// pasted text beyond this length would hold the window for more than a tenth
// of a second, so it is refused with a message instead.
constexpr qsizetype kSearchBoxMaxTextLength = 32768;

// The length is counted in UTF-16 units, not in the bytes of pText: an "é" takes two bytes but
// counts as one. A text of exactly 32768 units passes, one of 32769 throws.
void EnsureSearchableLength(const std::string& pText) {
  const qsizetype length = QString::fromStdString(pText).size();
  if (length > kSearchBoxMaxTextLength)
    throw EInvalidArgumentValue("The search text is too long: " + std::to_string(length) +
                                " characters, at most " + std::to_string(kSearchBoxMaxTextLength) + " are searched.");
}

// Return and the keypad's Enter are different Qt keys but count as the same key for a search.
TSearchBoxKey SearchBoxKeyOf(int pKey) {
  switch (pKey) {
    case Qt::Key_F3:
      return TSearchBoxKey::F3;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return TSearchBoxKey::Enter;
    case Qt::Key_Backspace:
      return TSearchBoxKey::Backspace;
    default:
      return TSearchBoxKey::Other;
  }
}

}  // namespace

// Throws when one of the two fields is missing; the filter panel may be absent. The hooks set up
// first use fParser and fContentFieldParser, which are made further down, so no search may start
// before both exist.
TSearchBoxPresenter::TSearchBoxPresenter(TSearchBoxControls pControls, TSearchBoxActions pActions,
                                         std::shared_ptr<IPresenterManager<IHierarchicalObject>> pPresenterManager,
                                         std::shared_ptr<IMftSearch> pEngine,
                                         std::shared_ptr<tolvane::TGlobalOptions> pOptions)
    : TQelBaseSearchPresenter(std::move(pPresenterManager)),
      fControls(pControls),
      fActions(pActions),
      fEngine(std::move(pEngine)),
      fOptions(std::move(pOptions)) {
  // The delayed start: one pending shot, re-armed by every request.
  fScheduler = std::make_unique<TSearchStartScheduler>(
      fTimer, TSearchStartHooks{
                  .StopSearch = [this] { fEngine->Stop(); },
                  .RefreshState =
                      [this] {
                        // Brings the labels and the star in line with the filters and texts as
                        // they are now.
                        UpdateFilterLabels();
                        UpdateBookmarkState();
                      },
                  .BuildAndStartSearch =
                      [this] {
                        // The state is read when the search starts, not when it was requested, so
                        // typing during the delay is included. Both lengths are checked before the
                        // builder gets to parse the texts.
                        const TSearchBoxState state = ReadState();
                        EnsureSearchableLength(state.QueryText);
                        EnsureSearchableLength(state.ContentText);
                        const TSearchRequestBuilder builder(*fParser, *fContentFieldParser);
                        fEngine->StartSearch(builder.Build(state, ReadSearchEngineState(*fEngine)));
                        // Reached after a successful start. A query that failed earlier is thereby
                        // reported again if the user comes back to it after a search that worked.
                        fLastFailedTexts.clear();
                      },
                  .ShowStartButton = [this] { return fOptions->GetShowStartButton(); },
                  .IsTerminating = &TSearchBoxPresenter::IsTerminating,
              });
  fTimer.Connect([this] {
    // Starting a search may pump the event loop, and a close of the window
    // among those events disposes of this presenter while the start still
    // runs. A strong reference keeps it alive until the start has returned,
    // and the last one then goes from the event loop, not from inside this
    // timer's own signal.
    std::shared_ptr<TQelBaseSearchPresenter> self = weak_from_this().lock();
    // An error from the start is caught inside, so the lines below run and the reference is handed
    // on even after a failed search.
    GuardedStart([this] { fScheduler->OnTimer(); });
    // The posted function is empty on purpose: it exists to carry the reference to a later turn of
    // the event loop. If no shared pointer owns the presenter, self is null and nothing is posted.
    if (self)
      QMetaObject::invokeMethod(QCoreApplication::instance(), [self = std::move(self)] {}, Qt::QueuedConnection);
  });

  fFilterPanel = SearchBoxFindByName<TFilterLabels>(fControls.UpperPanel, QStringLiteral("FilterPanel"));
  fSearchCombobox = SearchBoxFindByName<TQelCustomStyleDropdown>(fControls.UpperPanel, QStringLiteral("SearchCombobox"));
  fContentField = SearchBoxFindByName<TQelCustomStyleDropdown>(fControls.UpperPanel, QStringLiteral("ContentField"));
  if (!fSearchCombobox || !fContentField)
    throw EInvalidArgumentValue("The search box needs the fields \"SearchCombobox\" and \"ContentField\".");
  // The boxes are set before WireField and FillHistory, which use them without a check.
  fQuery.Box = fSearchCombobox;
  fContent.Box = fContentField;
  // A window may create the query field hidden or disabled until the box is ready.
  fSearchCombobox->setVisible(true);
  fSearchCombobox->setEnabled(true);

  // The hooks ask the options at each call, so a changed setting takes effect without new history
  // objects.
  const TSearchHistoryHooks historyHooks{
      .IsEnabled = [this] { return fOptions->GetHistoryEnabled(); },
      .MaxEntries = [this] { return static_cast<int>(fOptions->GetSearchHistoryPatternsCount()); },
      .IsTerminating = &TSearchBoxPresenter::IsTerminating,
  };
  fQuery.History = std::make_unique<TSearchHistory>(fOptions->GetSearchHistory(), historyHooks);
  fContent.History = std::make_unique<TSearchHistory>(fOptions->GetContentHistory(), historyHooks);
  // The handlers keep a reference to the field passed in, which works because fQuery and fContent
  // are members and do not move.
  WireField(fQuery);
  WireField(fContent);

  TGrammarSettings settings;
  settings.LanguageProcessing = true;
  settings.SupportBrackets = true;
  settings.AvailableFileGroups = fOptions->GetFileTypes();
  fParser = New<TDSMExpressionParser>(settings);
  // The colors come from the grammar of the same parser that reads the query, so what is
  // highlighted agrees with what is searched.
  fSearchCombobox->SetCustomStyleMapping(TDSMSyntaxColorizing::GetColorMapping(fParser->GetLexerGrammar(), nullptr));
  // The content field has a grammar of its own, so its text is parsed and colored apart from the
  // query's.
  fContentFieldParser = New<TExpressionParser>(New<TContentLexerGrammar>());
  fContentField->SetCustomStyleMapping(
      TDSMSyntaxColorizing::GetColorMapping(fContentFieldParser->GetLexerGrammar(), nullptr));

  FillHistory(fQuery);
  FillHistory(fContent);
  // After the filling, because with the history switched off this clears both lists again and
  // hides their buttons.
  HistorySettingChanged();

  if (fFilterPanel) {
    fFilterPanel->OnRemoveFilter = [this](int tag, const TFilterLabelsState&) { RemoveFilter(tag); };
    fFilterPanel->OnLabelClick = [this](int tag, QWidget& label) { FilterLabelClicked(tag, label); };
    UpdateFilterLabels();
  }

  // The star of the query field saves the current search.
  fSearchCombobox->SetShowBookmarkButton(true);
  // The result of the saving is ignored and the star is refreshed in either case, so it also shows
  // the right state after a search that was not saved.
  fSearchCombobox->SetOnBookmarkButtonClick([this](QWidget&) {
    (void)SaveSearch(true);
    UpdateBookmarkState();
  });
  // The action is its own context object, so the connection does not end with the presenter. It is
  // kept in fSizeCommandConnection and cut explicitly in Dispose and the destructor.
  if (QAction* const customSize = fActions.CustomizeSizeFiltersAction) {
    customSize->setEnabled(true);
    fSizeCommandConnection =
        QObject::connect(customSize, &QAction::triggered, customSize, [this] { ShowSizePopup(nullptr); });
  }
  UpdateFileGroupsBox();
  BuildSavedSearchesGallery();
  UpdateBookmarkState();
  UpdateColumnGalleries();
  fDefaultFileGroups = New<TVZFileTypes>();
  // The language event outlives the presenter, so the handler checks a weak token before it
  // touches this. Dispose resets the token, and a call that still arrives after that does nothing.
  fLanguageHandler = TLocalization::GetOnChange().Add(
      [alive = std::weak_ptr<bool>(fAliveToken), this](const std::string&) {
        if (!alive.expired()) LanguageChanged();
      });
}

// Repeats the unhooking of Dispose for a presenter that was not disposed of. Running both is
// harmless: the handler id is 0 by then, and disconnecting a closed connection has no effect. The
// dialogs without a parent are deleted here and not in Dispose.
TSearchBoxPresenter::~TSearchBoxPresenter() {
  fAliveToken.reset();
  if (fLanguageHandler != 0) TLocalization::GetOnChange().Remove(std::exchange(fLanguageHandler, 0));
  QObject::disconnect(fSizeCommandConnection);
  if (fSearchCombobox) fSearchCombobox->SetOnBookmarkButtonClick({});
  DeletePopups();
  // A dialog with a parent is left to that parent, since deleting it is the parent's job. The
  // pointer is empty if the dialog was not made or is already gone.
  if (fSavedSearchesDialog && fSavedSearchesDialog->parent() == nullptr) delete fSavedSearchesDialog.data();
  // Dialogs without a main form to own them go with the presenter.
  if (fFileGroupsDialog && fFileGroupsDialog->parent() == nullptr) delete fFileGroupsDialog.data();
  if (fContentFilterDialog && fContentFilterDialog->parent() == nullptr) delete fContentFilterDialog.data();
  fTimer.Disarm();
  // A dialog without a main form to own it goes with the presenter.
  if (!fExcludePatternDialog.isNull() && fExcludePatternDialog->parent() == nullptr) delete fExcludePatternDialog.data();
  if (fScheduler) fScheduler->Dispose();
  UnwireField(fQuery);
  UnwireField(fContent);
  if (fFilterPanel) {
    fFilterPanel->OnRemoveFilter = {};
    fFilterPanel->OnLabelClick = {};
  }
}

// The unhooking runs once, while the base class is called each time. This can happen inside a
// running search, when that search pumps events and the window closes, so the object itself must
// stay usable until the start returns.
void TSearchBoxPresenter::Dispose() {
  if (!fDisposed) {
    fDisposed = true;
    fAliveToken.reset();
    // The id is set to 0 as it is handed over, so the destructor does not remove the handler a
    // second time.
    if (fLanguageHandler != 0) TLocalization::GetOnChange().Remove(std::exchange(fLanguageHandler, 0));
    QObject::disconnect(fSizeCommandConnection);
    if (fSearchCombobox) fSearchCombobox->SetOnBookmarkButtonClick({});
    DeletePopups();
    // The timer stops before the scheduler is disposed of, so that no pending shot reaches a
    // disposed scheduler.
    fTimer.Disarm();
    fScheduler->Dispose();
    UnwireField(fQuery);
    UnwireField(fContent);
    if (fFilterPanel) {
      fFilterPanel->OnRemoveFilter = {};
      fFilterPanel->OnLabelClick = {};
    }
  }
  TQelBaseSearchPresenter::Dispose();
}

void TSearchBoxPresenter::Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) {}

bool TSearchBoxPresenter::IsTerminating() { return QCoreApplication::closingDown(); }

// The dialog is made at the first opening and then reused. Its callback starts a search when the
// dialog reports a change.
void TSearchBoxPresenter::OpenExcludePatternDialog(QObject*) {
  if (IsTerminating()) return;
  if (fExcludePatternDialog.isNull()) {
    fExcludePatternDialog = new TExcludePatternOptionForm(fControls.MainForm, [this] {
      // A start still waiting is dropped first; otherwise the same change would be searched at
      // once and then again when the timer fires.
      fTimer.Disarm();
      GuardedStart([this] { StartSearchNow(); });
    });
  }
  // Handed over at each opening, as the kept dialog may have been made under earlier options.
  fExcludePatternDialog->SetFilterOptions(fOptions->GetFilterOptions());
  fExcludePatternDialog->exec();
}

// A missing box counts as an empty text, so callers need no check of their own.
std::string TSearchBoxPresenter::FieldText(const TQelCustomStyleDropdown* pBox) {
  return pBox ? pBox->Text().toStdString() : std::string();
}

// Connects one field to the history and the scheduler. The handlers share OldPattern: key down
// stores the text, and key up or a closed context menu compares the new text with it to see
// whether there is something to search. pField is captured by reference and must live until
// UnwireField.
void TSearchBoxPresenter::WireField(TField& pField) {
  TQelCustomStyleDropdown& box = *pField.Box;
  box.SetOnClick([this, &pField](QWidget& sender) {
    // The box reports Enter in its edit as a click too; Enter is the key
    // handling's, so only an entry taken from the list counts here.
    if (&sender == &pField.Box->EditField()) return;
    HistoryEntryChosen(pField);
  });
  box.SetOnExit([this, &pField](QWidget&) { AddToHistory(pField); });
  // Runs before the key is released, so KeyUp can tell a changed text from an arrow key. The clear
  // entry is taken out of the list so that it is not offered among the suggestions while typing.
  box.SetOnKeyDown([this, &pField](QWidget&, int&, Qt::KeyboardModifiers) {
    RememberPattern(pField);
    pField.History->RemoveClearEntry();
    ShowHistory(pField);
  });
  box.SetOnKeyUp([this, &pField](QWidget&, int& key, Qt::KeyboardModifiers shift) { KeyUp(pField, key, shift); });
  box.SetOnPopupClose([this, &pField](TQelCustomStyleEdit&) {
    // An edit through the context menu, such as a paste.
    if (SearchBoxTrimmed(FieldText(pField.Box)) != pField.OldPattern) {
      // The new text becomes the base of comparison first, so closing another menu without an edit
      // does not schedule a second search.
      RememberPattern(pField);
      GuardedStart([this] { ScheduleSearchAsYouType(); });
    }
  });
  box.SetOnComboButtonClick([this, &pField](QWidget&) {
    if (fOptions->GetHistoryEnabled()) {
      // The clear entry is added just for a list opened with the button; the next key down removes
      // it again.
      pField.History->AppendClearEntry();
      ShowHistory(pField);
    }
  });
  box.SetOnDeleteTextButtonClick([this, &pField](QWidget&) {
    // The field is empty now, and OldPattern has to match before the next comparison.
    pField.OldPattern.clear();
    GuardedStart([this] { StartSearchNow(); });
  });
  box.SetOnLeftButtonClick([this](QWidget&) { GuardedStart([this] { StartSearch(1, true); }); });
  // One row more than the history can hold leaves room for the clear entry: 20 patterns give 21
  // rows.
  box.SetDropDownCount(static_cast<int>(fOptions->GetSearchHistoryPatternsCount()) + 1);
}

// The handlers hold a bare this, so they are replaced by empty ones before the presenter goes. A
// field without a box is skipped, as its window may be gone already.
void TSearchBoxPresenter::UnwireField(TField& pField) {
  if (!pField.Box) return;
  TQelCustomStyleDropdown& box = *pField.Box;
  box.SetOnClick({});
  box.SetOnExit({});
  box.SetOnKeyDown({});
  box.SetOnKeyUp({});
  box.SetOnPopupClose({});
  box.SetOnComboButtonClick({});
  box.SetOnDeleteTextButtonClick({});
  box.SetOnLeftButtonClick({});
}

// Stored trimmed, so "abc" and "abc " count as the same pattern and a trailing space alone starts
// no search when a menu closes.
void TSearchBoxPresenter::RememberPattern(TField& pField) { pField.OldPattern = SearchBoxTrimmed(FieldText(pField.Box)); }

// Rebuilds the box's list from the history in full, so each change of the history has to be
// followed by a call.
void TSearchBoxPresenter::ShowHistory(TField& pField) {
  QStringList entries;
  for (const std::string& item : pField.History->Items()) entries.append(QString::fromStdString(item));
  // The box shares the list: replace its content, not the list object.
  if (pField.Box->Items()) {
    *pField.Box->Items() = std::move(entries);
  } else {
    pField.Box->SetItems(std::make_shared<QStringList>(std::move(entries)));
  }
}

void TSearchBoxPresenter::FillHistory(TField& pField) {
  pField.History->Fill();
  ShowHistory(pField);
}

void TSearchBoxPresenter::AddToHistory(TField& pField) {
  pField.History->Add(FieldText(pField.Box));
  ShowHistory(pField);
}

void TSearchBoxPresenter::ClearHistory(TField& pField) {
  // After a click on the clear entry the field holds that entry's own caption instead of a query,
  // so Clear also gets OldPattern. It returns the text the field is to show, and the field is
  // written just when that differs.
  const std::string shown = pField.History->Clear(FieldText(pField.Box), pField.OldPattern);
  ShowHistory(pField);
  if (shown != FieldText(pField.Box)) pField.Box->SetText(QString::fromStdString(shown));
}

void TSearchBoxPresenter::HistoryEntryChosen(TField& pField) {
  // Tested first: RememberPattern would overwrite OldPattern with the entry's caption, which
  // ClearHistory still needs as it was, and the caption would be stored and searched like a query.
  if (TSearchHistory::IsClearEntry(FieldText(pField.Box))) {
    ClearHistory(pField);
    return;
  }
  RememberPattern(pField);
  AddToHistory(pField);
  GuardedStart([this] { StartSearchNow(); });
}

void TSearchBoxPresenter::KeyUp(TField& pField, int pKey, Qt::KeyboardModifiers pShift) {
  constexpr Qt::KeyboardModifiers kHeld = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  // The mask leaves out Qt::KeypadModifier, which Qt sets for keypad keys; otherwise the keypad's
  // Enter would count as pressed with a modifier held. A pressed mouse button counts as held too.
  const bool anyHeld = (pShift & kHeld) != Qt::NoModifier || QApplication::mouseButtons() != Qt::NoButton;
  switch (ClassifySearchKey(SearchBoxKeyOf(pKey), anyHeld, FieldText(pField.Box), pField.OldPattern)) {
    case TSearchKeyAction::None:
      break;
    case TSearchKeyAction::AddToHistory:
      AddToHistory(pField);
      break;
    case TSearchKeyAction::StartNow:
      GuardedStart([this] { StartSearchNow(); });
      break;
    case TSearchKeyAction::ScheduleAsYouType:
      // Makes the present text the base for the next key, since a later key up compares with
      // OldPattern again.
      RememberPattern(pField);
      GuardedStart([this] { ScheduleSearchAsYouType(); });
      break;
  }
}

void TSearchBoxPresenter::ScheduleSearchAsYouType() {
  // Both texts are passed whichever field was edited, as a search combines them.
  fScheduler->ScheduleSearchAsYouType(FieldText(fSearchCombobox), FieldText(fContentField));
}

void TSearchBoxPresenter::StartSearch(int pDelayMs, bool pForce) { fScheduler->StartSearch(pDelayMs, pForce); }

void TSearchBoxPresenter::StartSearchNow() { fScheduler->StartSearchNow(); }

void TSearchBoxPresenter::GuardedStart(const std::function<void()>& pStart) {
  // Nothing may leave a Qt event handler: an error that did would end the
  // program. A rejected query leaves the stopped search stopped and the text
  // as typed; it is shown once, not again at every later start of the same
  // texts.
  try {
    pStart();
  } catch (std::exception& error) {
    // The line break keeps the two texts apart, so "ab" with "c" does not look like "a" with "bc".
    const std::string texts = FieldText(fSearchCombobox) + '\n' + FieldText(fContentField);
    if (texts == fLastFailedTexts) return;
    // Stored before the error is shown: a dialog may run the event loop, and another start of the
    // same texts meanwhile then fails silently instead of opening a second dialog.
    fLastFailedTexts = texts;
    try {
      // Our own dialog is shown just when the default handler reports that it did not deal with
      // the error.
      if (!TExceptionHandler::DefaultExceptionHandler(error)) ShowErrorDialog(error);
    } catch (...) {
      // Reporting failed too; the event loop must still go on.
    }
  } catch (...) {
    // Not an error class of ours; nothing to show.
  }
}

// Collects what a search depends on into one value, so the builder needs neither widgets nor
// options. Without filter options the fields of the block below keep their defaults.
TSearchBoxState TSearchBoxPresenter::ReadState() const {
  TSearchBoxState state;
  state.QueryText = FieldText(fSearchCombobox);
  // The content text is read even while its field is hidden; this flag lets the builder tell the
  // two cases apart.
  state.ContentFieldVisible = fOptions->GetShowContentField();
  state.ContentText = FieldText(fContentField);
  state.FileGroupsChecked = IsGalleryChecked(fActions.FilegroupsCollectionAction);
  state.FileGroupItems = ReadGalleryItems(fActions.FilegroupsCollectionAction);
  if (const auto& filters = fOptions->GetFilterOptions()) {
    state.IncludeFiles = filters->GetIncludeFiles();
    state.IncludeFolders = filters->GetIncludeFolders();
    state.ExcludeFilterEnabled = filters->GetExcludeFilterEnabled();
    state.ExcludePatterns = filters->GetExcludePatterns();
    const tolvane::TSizeFilter size = filters->GetSizeFilter();
    // An inactive bound stays empty instead of becoming 0. A filter from 10 upward without an
    // upper limit gives MinSize 10 and no MaxSize.
    if (size.IsMinSizeFilterActive()) state.MinSize = size.GetMinSize();
    if (size.IsMaxSizeFilterActive()) state.MaxSize = size.GetMaxSize();
    state.DateAccessed = {filters->GetDateAccessedFilterActive(), filters->GetDateAccessedFilter()};
    state.DateCreated = {filters->GetDateCreatedFilterActive(), filters->GetDateCreatedFilter()};
    state.DateModified = {filters->GetDateModifiedFilterActive(), filters->GetDateModifiedFilter()};
  }
  state.ContentIncludeFilter = fOptions->GetContentIncludeFilter();
  state.WaitForMft = fOptions->GetWaitForMft();
  state.MatchNormalizedText = fOptions->GetMatchNormalizedText();
  return state;
}

// The counterpart of ReadState for the labels: it takes captions of the date filters where the
// search needs their values. Without filter options just the file types are filled in.
TFilterLabelsState TSearchBoxPresenter::ReadFilterLabelsState() const {
  TFilterLabelsState state;
  state.FileGroupsChecked = IsGalleryChecked(fActions.FilegroupsCollectionAction);
  state.FileGroupItems = ReadGalleryItems(fActions.FilegroupsCollectionAction);
  const auto& filters = fOptions->GetFilterOptions();
  if (!filters) return state;
  state.IncludeFiles = filters->GetIncludeFiles();
  state.IncludeFolders = filters->GetIncludeFolders();
  state.DateAccessedActive = filters->GetDateAccessedFilterActive();
  state.DateAccessedCaption = filters->GetDateAccessedFilter().ToString();
  state.DateCreatedActive = filters->GetDateCreatedFilterActive();
  state.DateCreatedCaption = filters->GetDateCreatedFilter().ToString();
  state.DateModifiedActive = filters->GetDateModifiedFilterActive();
  state.DateModifiedCaption = filters->GetDateModifiedFilter().ToString();
  const tolvane::TSizeFilter size = filters->GetSizeFilter();
  if (size.IsMinSizeFilterActive()) state.MinSize = size.GetMinSize();
  if (size.IsMaxSizeFilterActive()) state.MaxSize = size.GetMaxSize();
  const auto& patterns = filters->GetExcludePatterns();
  // An enabled exclude filter with the default list counts as inactive here and gets no label,
  // although ReadState still passes it to the search.
  state.ExcludeFilterActive = filters->GetExcludeFilterEnabled() && patterns && !patterns->IsDefault();
  return state;
}

void TSearchBoxPresenter::UpdateFilterLabels() {
  if (!fFilterPanel) return;
  fFilterPanel->SetDarkMode(fOptions->IsDarkMode());
  fFilterPanel->SetState(ReadFilterLabelsState());
}

// Works in three steps: read the current filters, let RemoveFilterFromState drop the one with this
// tag, and write the result back to the options, the check boxes and the gallery.
void TSearchBoxPresenter::RemoveFilter(int pTag) {
  // From the filters as they are now: the gallery and the options may have
  // changed since the labels were last built.
  const TFilterLabelsState state = RemoveFilterFromState(ReadFilterLabelsState(), pTag);
  if (const auto& filters = fOptions->GetFilterOptions()) {
    filters->SetIncludeFiles(state.IncludeFiles);
    filters->SetIncludeFolders(state.IncludeFolders);
    // Removing all filters switches the exclude filter off even while its
    // list is the default one and it shows no label.
    if (pTag == kFilterTagExclude || pTag == kFilterTagRemoveAll) filters->SetExcludeFilterEnabled(false);
    // The size filter is written just when a bound has gone, because CustomValue would turn a
    // chosen preset into a custom range. With 10 to 1000 and the upper label removed, hadMax is
    // true and MaxSize is empty, so the new filter runs from 10 without an upper bound. Removing a
    // date label leaves the size filter untouched.
    const tolvane::TSizeFilter size = filters->GetSizeFilter();
    const bool hadMin = size.IsMinSizeFilterActive();
    const bool hadMax = size.IsMaxSizeFilterActive();
    if (hadMin != state.MinSize.has_value() || hadMax != state.MaxSize.has_value())
      filters->SetSizeFilter(tolvane::TSizeFilter::CustomValue(state.MinSize.value_or(tolvane::kNoCustomSizeBound),
                                                                state.MaxSize.value_or(tolvane::kNoCustomSizeBound)));
    // Just the active flags are cleared; the chosen intervals stay in the options.
    filters->SetDateAccessedFilterActive(state.DateAccessedActive);
    filters->SetDateCreatedFilterActive(state.DateCreatedActive);
    filters->SetDateModifiedFilterActive(state.DateModifiedActive);
  }
  // The date filters' ribbon check boxes follow the options.
  for (const auto& [action, active] : {std::pair{fActions.DateAccessedCheckBoxAction, state.DateAccessedActive},
                                       std::pair{fActions.DateCreatedCheckBoxAction, state.DateCreatedActive},
                                       std::pair{fActions.DateModifiedCheckBoxAction, state.DateModifiedActive}})
    if (action != nullptr) action->setChecked(active);
  WriteGalleryChecks(fActions.FilegroupsCollectionAction, state.FileGroupsChecked, state.FileGroupItems);
  // Comes last, as the search reads the options and the gallery and must find both already
  // updated.
  GuardedStart([this] { StartSearchNow(); });
}

void TSearchBoxPresenter::OpenFileGroupsDialog(QObject* const pSender) {
  if (IsTerminating()) return;
  if (!fFileGroupsDialog)
    fFileGroupsDialog = new TFileGroupsOptionForm(fOptions, [this] { FileGroupsChanged(); }, fControls.MainForm);
  const auto* const label = qobject_cast<const QLabel*>(pSender);
  // The sender may be any object or null. A label counts just when it lies inside the filter
  // panel, since other labels carry no tag of ours.
  const bool fromLabel = label != nullptr && fFilterPanel && fFilterPanel->isAncestorOf(label);
  // A tag of 102 gives group 2; a call from elsewhere gives group 0.
  const int group = fromLabel ? TFilterLabels::TagOf(*label) - 100 : 0;
  TFileGroupsEditFrame& frame = fFileGroupsDialog->FileGroupsEditFrame();
  frame.SetSelectedFileGroup(group);
  // A label's tag counts the options' groups, among which the tree leaves
  // out those of every file: the tree opens on the label's group by name.
  const auto groups = fOptions->GetFileTypes();
  // A tag below 100 gives a negative group and an outdated one may lie past the end, so the range
  // is checked first. The caption is set even when empty, which stops the reused dialog from
  // keeping the selection of an earlier label.
  frame.SetSelectedGroupCaption(fromLabel && groups && group >= 0 && group < groups->Count()
                                    ? groups->GetItem(group)->GetCaption()
                                    : std::string());
  fFileGroupsDialog->exec();
}

void TSearchBoxPresenter::OpenContentFilterDialog(QObject*) {
  if (IsTerminating()) return;
  // Made again if the earlier dialog was deleted along with the main form.
  if (!fContentFilterDialog) fContentFilterDialog = new TFileContentFilterForm(fOptions, fControls.MainForm);
  fContentFilterDialog->exec();
}

void TSearchBoxPresenter::FileGroupsChanged() {
  // The gallery shows the edited groups; a search filtered by file type runs
  // again over them.
  UpdateFileGroupsBox();
  // The gallery was refilled first because ReadState takes the file types from its items. The
  // start is not forced, and its delay of 1 ms lets the caller finish before the search begins.
  StartSearch(1, false);
}

void TSearchBoxPresenter::FilterLabelClicked(int pTag, QWidget& pLabel) {
  switch (pTag) {
    case kFilterTagAccessed:
      ShowDateAccessedFilter(&pLabel);
      break;
    case kFilterTagCreated:
      ShowDateCreatedFilter(&pLabel);
      break;
    case kFilterTagModified:
      ShowDateModifiedFilter(&pLabel);
      break;
    case kFilterTagExclude:
      OpenExcludePatternDialog(&pLabel);
      break;
    // Files and folders share one drop-down, as the two size bounds share one popup below.
    case kFilterTagFiles:
    case kFilterTagFolders:
      ShowFilesFoldersDropdown(pLabel);
      break;
    case kFilterTagMinSize:
    case kFilterTagMaxSize:
      ShowSizePopup(&pLabel);
      break;
    default:
      // File type tags are open-ended, one per group from the base upward, so they cannot be
      // listed as cases. Other unknown tags are ignored.
      if (pTag >= kFilterTagFileGroupBase) ShowFileGroupsDropdown(pLabel);
      break;
  }
}

// Joins the terms into one query: "a", "b" and "c" become "a OR b OR c", and a single term stays
// as it is. An empty list leaves the query field alone and searches again with its present text.
void TSearchBoxPresenter::SearchForTerms(const std::vector<std::string>& pTerms) {
  if (!pTerms.empty()) {
    std::string query = pTerms.front();
    for (std::size_t i = 1; i < pTerms.size(); ++i) query += " OR " + pTerms[i];
    fSearchCombobox->SetText(QString::fromStdString(query));
  }
  StartSearch(kSearchDelayQuery, false);
}

// Switching the history off clears both histories instead of just hiding them, so switching it on
// again does not bring the old entries back.
void TSearchBoxPresenter::HistorySettingChanged() {
  const bool enabled = fOptions->GetHistoryEnabled();
  if (!enabled) {
    ClearHistory(fQuery);
    ClearHistory(fContent);
  }
  for (TQelCustomStyleDropdown* box : {fSearchCombobox.data(), fContentField}) {
    box->SetShowComboButton(enabled);
    box->SetAutoSuggest(enabled);
  }
}

// The stopped texts go into the history, since the user will likely change them and may want them
// back.
void TSearchBoxPresenter::StopSearch() {
  fEngine->Stop();
  AddToHistory(fQuery);
  AddToHistory(fContent);
  fSearchCombobox->SetFocus();
}

// Unlike StopSearch, this empties the fields before the histories are updated, so the cleared
// texts are not stored from here. The engine discards its search instead of just stopping it.
void TSearchBoxPresenter::ClearSearch() {
  fSearchCombobox->SetText({});
  fContentField->SetText({});
  fEngine->DiscardSearch();
  AddToHistory(fQuery);
  AddToHistory(fContent);
  fSearchCombobox->SetFocus();
}

// Uses both boxes without a check, so the window and its fields must still exist.
void TSearchBoxPresenter::MainWindowMoved() {
  // The lists float above the window and would stay where it was.
  for (TQelCustomStyleDropdown* box : {fSearchCombobox.data(), fContentField}) box->CloseDropDownList();
  AddToHistory(fQuery);
  AddToHistory(fContent);
}

// Closes the lists of both fields except where the mouse is over the field or its open list, so a
// click on an entry still finds the list there.
void TSearchBoxPresenter::ClosePopups() {
  const QPoint cursor = QCursor::pos();
  const auto under = [&cursor](const QWidget* pWidget) {
    // The cursor is moved into the widget's own coordinates, where rect() starts at 0, 0: for a
    // box at 100, 100 the screen point 150, 110 becomes 50, 10. A hidden popup does not count,
    // even if the cursor is where it would appear.
    return pWidget != nullptr && pWidget->isVisible() && pWidget->rect().contains(pWidget->mapFromGlobal(cursor));
  };
  for (const TField* field : {&fQuery, &fContent}) {
    TQelCustomStyleDropdown* const box = field->Box.data();
    if (box == nullptr || under(box) || under(box->Popup())) continue;
    box->CloseDropDownList();
  }
}

}  // namespace qel
