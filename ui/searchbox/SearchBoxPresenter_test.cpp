/*
 * Drives a TSearchBoxPresenter in a real Qt window against private options and an engine that
 * records what it is asked instead of searching. The tests set texts, send key events or call the
 * presenter, then compare the recorded query strings and stop counts with the options, the stored
 * histories, the filter labels and the gallery's check marks. Starts with a negative delay and
 * starts by Ctrl+Enter are checked right after the call, while delayed ones need the event loop to
 * run until the query arrives or a time limit passes. Modal dialogs are answered by a handler that
 * must be registered before the call that opens them.
 */
#include "ui/searchbox/SearchBoxPresenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QCursor>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include "core/Core.h"
#include "core/logging/ErrorDialog.h"
#include "platform/RegistryTesting.h"
#include "tests/PathsTesting.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// Builds the window, the gallery and the presenter anew for every test, so that a test may dispose
// the presenter or change options freely. The presenter is disposed before the window that holds
// its fields is destroyed.
class SearchBoxPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here ends SetUp and skips the test body, but TearDown still runs, with no
    // presenter made yet.
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
    // Both stores are emptied because the history tests compare whole lists, and an entry from
    // elsewhere would break them.
    fOptions->GetSearchHistory()->Clear();
    fOptions->GetContentHistory()->Clear();
    fOptions->SetShowContentField(true);
    fOptions->SetHistoryEnabled(true);

    // The fields lie one panel deeper, their names in another case, as a
    // window's layout may put them.
    fWindow = std::make_unique<QWidget>();
    auto* upper = new QWidget(fWindow.get());
    upper->setObjectName("UpperPanel");
    auto* inner = new QWidget(upper);
    auto* layout = new QVBoxLayout(inner);
    fQueryBox = new TQelCustomStyleDropdown(inner);
    fQueryBox->setObjectName("searchCombobox");
    fContentBox = new TQelCustomStyleDropdown(inner);
    fContentBox->setObjectName("CONTENTFIELD");
    fFilterPanel = new TFilterLabels(inner);
    fFilterPanel->setObjectName("FilterPanel");
    layout->addWidget(fQueryBox);
    layout->addWidget(fContentBox);
    layout->addWidget(fFilterPanel);
    auto* outer = new QVBoxLayout(upper);
    outer->addWidget(inner);
    auto* top = new QVBoxLayout(fWindow.get());
    top->addWidget(upper);
    fWindow->resize(420, 110);

    TSearchBoxControls controls;
    controls.MainForm = fWindow.get();
    controls.UpperPanel = upper;
    // The file-type gallery as the ribbon fills it: two groups and the
    // configure item.
    fGallery.setCheckable(true);
    // The action does not own its menu; both are fixture members, and the menu is declared first
    // so that it outlives the action.
    fGallery.setMenu(&fGalleryMenu);
    for (const auto& [caption, tag] : {std::pair{"Documents", 100}, std::pair{"Music", 101},
                                       std::pair{"Configure file types", 0}}) {
      QAction* item = fGalleryMenu.addAction(caption);
      // The configure item is checkable as well, so its false entry in GalleryChecks shows that it
      // was left unchecked rather than that it could not be checked.
      item->setCheckable(true);
      // A group's tag is 100 plus its index, so Music as the second group has 101. The configure
      // item's 0 lets a test pick out the groups with a tag above 0.
      item->setData(tag);
    }
    fDateModifiedCheckBox.setCheckable(true);
    // Just the gallery and one date check box are supplied; the other actions keep their defaults,
    // so these tests can't observe them.
    TSearchBoxActions actions;
    actions.FilegroupsCollectionAction = &fGallery;
    actions.DateModifiedCheckBoxAction = &fDateModifiedCheckBox;
    fPresenter = New<TSearchBoxPresenter>(controls, actions, nullptr, fEngine, fOptions);
  }
  void TearDown() override {
    // The presenter may be gone already: one test drops it from inside a start, another in its
    // body, and a failed SetUp never makes it.
    if (fPresenter) fPresenter->Dispose();
    fPresenter.reset();
    fWindow.reset();
  }

  // A key pressed and released in the field's edit; a character key types its text.
  static void Key(TQelCustomStyleDropdown& box, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString& text = {}) {
    // sendEvent runs the handlers inside the call and does not take ownership, so events on the
    // stack will do and a test can check the effect on its next line.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&box.EditField(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&box.EditField(), &release);
  }
  static void Type(TQelCustomStyleDropdown& box, const QString& text) {
    // The letter 'c' gives Key_A + 2, which is Key_C. Any other character, such as the '5' of a
    // size query, is sent with the code of the space key, and the edit takes the character from
    // the event's text.
    for (const QChar c : text) Key(box, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space,
                                     Qt::NoModifier, QString(c));
  }
  static void Enter(TQelCustomStyleDropdown& box, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Key(box, Qt::Key_Return, modifiers);
  }

  // The texts come in the panel's order and include the remove-all label, so a count is one higher
  // than the number of filters shown.
  [[nodiscard]] std::vector<std::string> LabelTexts() const {
    std::vector<std::string> texts;
    for (const QLabel* label : fFilterPanel->Labels()) texts.push_back(label->text().toStdString());
    return texts;
  }
  // The gallery's own state comes first, then its items in menu order: gallery, Documents, Music,
  // configure item. {true, false, true, false} thus means switched on with Music alone.
  [[nodiscard]] std::vector<bool> GalleryChecks() const {
    std::vector<bool> checks{fGallery.isChecked()};
    for (const QAction* item : fGalleryMenu.actions()) checks.push_back(item->isChecked());
    return checks;
  }

  // Reads the options' store rather than the field's list, so a test can check the two separately.
  // True selects the history of the query field, false that of the content field.
  [[nodiscard]] std::vector<std::string> StoredHistory(bool query) const {
    const auto& store = query ? fOptions->GetSearchHistory() : fOptions->GetContentHistory();
    std::vector<std::string> items;
    const auto enumerator = store->GetEnumerator();
    while (enumerator->MoveNext()) items.push_back(enumerator->GetCurrent());
    return items;
  }

  // Declared first so that it is built before the members that draw on it and destroyed after
  // them; fErrors below is a reference into it.
  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  // Collects the query texts, the filter flags of each start and the counts of stops and discards;
  // its OnStart hook lets a test act while a start is still running.
  std::shared_ptr<testing::TRecordingSearchEngine> fEngine = New<testing::TRecordingSearchEngine>();
  std::unique_ptr<QWidget> fWindow;
  // The window owns these three widgets, so the pointers are valid only until TearDown resets
  // fWindow.
  TQelCustomStyleDropdown* fQueryBox = nullptr;
  TQelCustomStyleDropdown* fContentBox = nullptr;
  TFilterLabels* fFilterPanel = nullptr;
  QMenu fGalleryMenu;
  QAction fGallery{"File types"};
  QAction fDateModifiedCheckBox{"Modified"};
  std::shared_ptr<TSearchBoxPresenter> fPresenter;
  // Messages of the errors that were reported instead of raised; a test that expects none checks
  // that it is empty.
  std::vector<std::string>& fErrors = fSetting.Errors;
};

TEST_F(SearchBoxPresenterTest, FindsItsFieldsByNameAndColoursTheQuery) {
  EXPECT_EQ(fPresenter->SearchCombobox(), fQueryBox);
  EXPECT_EQ(fPresenter->ContentField(), fContentBox);
  // SetUp gives the fields no mapping, so one found here was installed by the presenter.
  ASSERT_TRUE(fQueryBox->CustomStyleMapping());
  ASSERT_TRUE(fContentBox->CustomStyleMapping());
  // The parts rejoin to the text, so the edit draws every character.
  const std::string query = "ext:pdf AND (report OR invoice)";
  std::string joined;
  // The first half of a part is its text. A part that dropped a blank or a parenthesis would make
  // the joined text differ from the query.
  for (const auto& part : fQueryBox->CustomStyleMapping()(query)) joined += part.first;
  EXPECT_EQ(joined, query);
  EXPECT_TRUE(fQueryBox->ShowComboButton());
  EXPECT_TRUE(fQueryBox->AutoSuggest());
  EXPECT_EQ(fQueryBox->DropDownCount(), 16);

  fQueryBox->SetText(QString::fromStdString(query));
  fContentBox->SetText("quarterly figures");
  fWindow->show();
  // The condition never holds, so this runs the event loop for the full 100 ms, which gives the
  // window time to paint before the picture is taken.
  testing::ProcessEventsUntil([] { return false; }, 100ms);
  testing::SaveScreenshot(*fWindow, "search_box_fields");
}

TEST_F(SearchBoxPresenterTest, StartsBuildTheRequestFromBothFieldsBehindTheStartButtonGate) {
  fQueryBox->SetText("report");
  fContentBox->SetText("total");
  // A negative delay builds the request inside the call.
  fPresenter->StartSearch(-1, false);
  ASSERT_EQ(fEngine->Queries.size(), 1u);
  // The bare word is searched as a part of the name, hence the asterisks on both sides.
  EXPECT_NE(fEngine->Queries[0].find("'*report*'"), std::string::npos) << fEngine->Queries[0];
  EXPECT_NE(fEngine->Queries[0].find("total"), std::string::npos) << fEngine->Queries[0];

  fOptions->SetShowStartButton(true);
  fPresenter->StartSearch(-1, false);
  // The direct call is held back as well, so the gate sits in the start itself and not just in the
  // scheduling.
  fPresenter->StartSearchNow();
  EXPECT_EQ(fEngine->Queries.size(), 1u) << "held back by the start button";
  // A forced start passes, even when an unforced request replaces its delay.
  fPresenter->StartSearch(1, true);
  // This replaces the one pending start instead of adding a second, so the count goes from 1 to 2
  // and not to 3, while the force of the replaced request is kept.
  fPresenter->StartSearch(1, false);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fEngine->Queries.size() == 2; }));
  fPresenter->StartSearch(-1, false);
  EXPECT_EQ(fEngine->Queries.size(), 2u) << "the force is used up by one start";
}

TEST_F(SearchBoxPresenterTest, AWindowClosedWhileTheDelayedStartRunsFreesThePresenterOnlyAfterIt) {
  fQueryBox->SetText("report");
  // The hook runs inside the engine's start, with the presenter's own calls still on the stack.
  // Resetting the fixture's pointer must therefore not destroy the object yet, or the start would
  // return into freed memory.
  fEngine->OnStart = [this] {
    fPresenter->Dispose();
    fPresenter.reset();
  };
  // A delay of 1 ms sends the start through the timer, which is the path under test; a negative
  // delay would run it in this call.
  fPresenter->StartSearch(1, false);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fEngine->Queries.size() == 1; }));
  // The presenter's last reference goes from the event loop once the start
  // has returned.
  static_cast<void>(testing::ProcessEventsUntil([] { return false; }, std::chrono::milliseconds(100)));
  EXPECT_EQ(fPresenter, nullptr);
}

TEST_F(SearchBoxPresenterTest, SearchForTermsJoinsThemWithOrAndSchedules) {
  struct TTermsCase {
    std::vector<std::string> terms;
    std::string query;
  };
  const TTermsCase cases[] = {
      {{"alpha", "beta", "gamma"}, "alpha OR beta OR gamma"},
      {{"single"}, "single"},
      {{}, "left alone"},
  };
  for (const TTermsCase& c : cases) {
    SCOPED_TRACE(c.query);
    // Set again for every case, so that the case without terms can show that the earlier text was
    // not overwritten.
    fQueryBox->SetText("left alone");
    fPresenter->SearchForTerms(c.terms);
    EXPECT_EQ(fQueryBox->Text().toStdString(), c.query);
    // Holds for the empty list too: the text stays as it was, but a start is still scheduled.
    EXPECT_TRUE(fPresenter->IsStartPending());
    // Starting now uses up the pending start, so the next case begins with none and the 500 ms
    // need not be waited for.
    fPresenter->StartSearchNow();
    EXPECT_FALSE(fPresenter->IsStartPending());
  }
}

TEST_F(SearchBoxPresenterTest, StopAndClearKeepTheTextsInTheHistory) {
  // The blanks around the word are trimmed before it is stored, so the history holds "budget" and
  // not the text as typed.
  fQueryBox->SetText("  budget ");
  fContentBox->SetText("///");
  fPresenter->StopSearch();
  EXPECT_EQ(fEngine->Stops, 1);
  EXPECT_EQ(StoredHistory(true), std::vector<std::string>{"budget"});
  EXPECT_TRUE(StoredHistory(false).empty()) << "a text of only '/' is never kept";
  ASSERT_TRUE(fQueryBox->Items());
  // The field's own list follows the store at once, without a new presenter or a reload.
  EXPECT_EQ(*fQueryBox->Items(), QStringList{"budget"});

  fPresenter->ClearSearch();
  EXPECT_EQ(fEngine->Discards, 1);
  EXPECT_TRUE(fQueryBox->Text().isEmpty());
  EXPECT_TRUE(fContentBox->Text().isEmpty());
  // The field still held "budget" when the clear began, so the single entry also shows that a
  // repeated text gives no second one.
  EXPECT_EQ(StoredHistory(true), std::vector<std::string>{"budget"}) << "an empty text is not kept";

  // Switching the history off empties both lists and the store.
  fOptions->SetHistoryEnabled(false);
  fPresenter->HistorySettingChanged();
  EXPECT_TRUE(StoredHistory(true).empty());
  EXPECT_TRUE(fQueryBox->Items()->isEmpty());
  EXPECT_FALSE(fQueryBox->ShowComboButton());
}

TEST_F(SearchBoxPresenterTest, TypingStartsHalfASecondAfterTheLastKey) {
  Type(*fQueryBox, "ab");
  // A lower bound, because the count of stops per key is left open; two changed texts must give at
  // least two.
  EXPECT_GE(fEngine->Stops, 2) << "every change stops the running search";
  EXPECT_FALSE(fPresenter->IsStartPending()) << "two characters schedule nothing";

  Type(*fQueryBox, "c");
  const auto lastKey = std::chrono::steady_clock::now();
  EXPECT_TRUE(fPresenter->IsStartPending());
  EXPECT_TRUE(fEngine->Queries.empty());
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fEngine->Queries.empty(); }));
  // The time is taken just after the key that armed the timer, and Qt's timers may fire slightly
  // early, so the bound lies 50 ms under the nominal 500 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - lastKey, 450ms);
  // Comparing the whole list also shows that three keys led to one search, and that an empty
  // content field adds no term to it.
  EXPECT_EQ(fEngine->Queries, std::vector<std::string>{"AND(Name Matches '*abc*')"});

  // A trailing blank changes nothing that is searched; Backspace always does.
  Type(*fQueryBox, " ");
  EXPECT_FALSE(fPresenter->IsStartPending());
  // Deletes the trailing blank, so the text is "abc" again, the one already searched, and yet a
  // start is scheduled.
  Key(*fQueryBox, Qt::Key_Backspace);
  EXPECT_TRUE(fPresenter->IsStartPending());
}

TEST_F(SearchBoxPresenterTest, EnterAloneKeepsTheTextAndCtrlEnterStartsAtOnce) {
  fQueryBox->SetText("invoice");
  Enter(*fQueryBox);
  EXPECT_EQ(StoredHistory(true), std::vector<std::string>{"invoice"});
  EXPECT_EQ(*fQueryBox->Items(), QStringList{"invoice"});
  EXPECT_TRUE(fEngine->Queries.empty()) << "the main window starts on Enter, not the field";
  EXPECT_FALSE(fPresenter->IsStartPending());

  Enter(*fQueryBox, Qt::ControlModifier);
  // No events are processed between the key and this check, so the start must have run inside the
  // key's handling.
  EXPECT_EQ(fEngine->Queries.size(), 1u) << "no delay";

  fContentBox->SetText("net total");
  Enter(*fContentBox);
  EXPECT_EQ(StoredHistory(false), std::vector<std::string>{"net total"});
  // The content field's Enter must leave the query's history alone, as the two fields keep
  // separate stores.
  EXPECT_EQ(StoredHistory(true), std::vector<std::string>{"invoice"});
}

TEST_F(SearchBoxPresenterTest, WithTheStartButtonTypingStartsNothing) {
  fOptions->SetShowStartButton(true);
  Type(*fQueryBox, "quarter");
  Enter(*fQueryBox, Qt::ShiftModifier);
  // The wait is longer than the 500 ms typing delay, so a start that slipped past the gate would
  // have had time to show up.
  EXPECT_FALSE(testing::ProcessEventsUntil([&] { return !fEngine->Queries.empty(); }, 900ms));
  // The Start action's call.
  fPresenter->StartSearch(1, true);
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fEngine->Queries.size() == 1; }));
}

TEST_F(SearchBoxPresenterTest, ARefusedQueryIsReportedOnceAndTheNextGoodOneSearches) {
  const QString refused = "size:~5";
  // All but the last character is set directly and the '5' is then typed, because it is the key
  // that schedules the start.
  fQueryBox->SetText(refused.left(refused.size() - 1));
  Type(*fQueryBox, refused.right(1));
  ASSERT_TRUE(fPresenter->IsStartPending());
  // Taken after the typing has made its own stops, so an equal count at the end means the two
  // refused starts added none.
  const int stops = fEngine->Stops;
  // From the timer: reported, not raised into the event loop.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fErrors.empty(); }));
  EXPECT_FALSE(fPresenter->IsStartPending());
  // From a key: the same texts are not reported again.
  Enter(*fQueryBox, Qt::ControlModifier);
  // Two starts failed, one from the timer and one from the key, but their pair of texts was the
  // same, so one message is expected.
  ASSERT_EQ(fErrors.size(), 1u);
  EXPECT_EQ(fErrors[0], "Failed to parse: size:~5");
  EXPECT_TRUE(fEngine->Queries.empty());
  EXPECT_EQ(fEngine->Stops, stops) << "the stopped search stays stopped";
  EXPECT_EQ(fQueryBox->Text(), refused) << "the text stays as typed";

  fQueryBox->SetText("repor");
  Type(*fQueryBox, "t");
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !fEngine->Queries.empty(); }));
  EXPECT_EQ(fEngine->Queries, std::vector<std::string>{"AND(Name Matches '*report*')"});

  // After a good search the same refused text is news again.
  fQueryBox->SetText(refused);
  Enter(*fQueryBox, Qt::ControlModifier);
  // The good search in between made the presenter forget the failed texts, so the same refusal is
  // reported a second time.
  EXPECT_EQ(fErrors.size(), 2u);
}

TEST_F(SearchBoxPresenterTest, APastedTextTooLongToParseQuicklyIsRefusedWithAMessage) {
  struct TLengthCase {
    qsizetype queryLength;
    qsizetype contentLength;
    bool refused;
  };
  // 32768 characters are the longest query accepted and one more is refused. The last case has a
  // short query, so there the content text alone causes the refusal.
  const TLengthCase cases[] = {{32768, 0, false}, {32769, 0, true}, {100000, 0, true}, {3, 40000, true}};
  for (const TLengthCase& c : cases) {
    SCOPED_TRACE(c.queryLength);
    // Cleared for each case because the counts below are per case. The cases differ in their
    // texts, so the once-per-texts rule does not swallow a message.
    fErrors.clear();
    fEngine->Queries.clear();
    // Words of a pasted text, blanks between them.
    QString query;
    while (query.size() < c.queryLength) query += "word ";
    // Words are added in steps of five characters: for 32769 the loop ends at 32770, and the cut
    // brings the text to the exact length on which the limit is tested.
    query.truncate(c.queryLength);
    fQueryBox->SetText(query);
    fContentBox->SetText(QString(c.contentLength, QChar('x')));
    fQueryBox->EditField().setFocus();
    Enter(*fQueryBox, Qt::ControlModifier);
    EXPECT_EQ(fEngine->Queries.size(), c.refused ? 0u : 1u);
    ASSERT_EQ(fErrors.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_NE(fErrors[0].find("The search text is too long"), std::string::npos) << fErrors[0];
    }
    EXPECT_EQ(fQueryBox->Text().size(), c.queryLength) << "the text stays as pasted";
  }
}

// After a click an open list closes, unless the mouse is over its field or
// over the list itself.
TEST_F(SearchBoxPresenterTest, ClosingPopupsSparesTheListUnderTheMouse) {
  fWindow->move(40, 40);
  fWindow->show();
  // Lets the move and the showing take effect, so that the global positions computed below match
  // where the window really is.
  QApplication::processEvents();
  for (TQelCustomStyleDropdown* box : {fQueryBox, fContentBox})
    box->SetItems(std::make_shared<QStringList>(QStringList{"first", "second"}));
  const auto centre = [](const QWidget& widget) { return widget.mapToGlobal(widget.rect().center()); };
  const QPoint outside = fWindow->mapToGlobal(QPoint(fWindow->width() + 300, fWindow->height() + 300));
  struct TCase {
    const char* Name;
    TQelCustomStyleDropdown* Open;
    // A function and not a point, because a list has its place on the screen only once it is open;
    // it is evaluated after ShowDropDownList.
    std::function<QPoint()> Mouse;
    bool StaysOpen;
  };
  const std::vector<TCase> cases{
      {"query list, mouse on the query field", fQueryBox, [&] { return centre(*fQueryBox); }, true},
      {"query list, mouse on its list", fQueryBox, [&] { return centre(*fQueryBox->Popup()); }, true},
      {"query list, mouse on the window's margin", fQueryBox, [&] { return fWindow->mapToGlobal(QPoint(2, 2)); }, false},
      {"content list, mouse on the query field", fContentBox, [&] { return centre(*fQueryBox); }, false},
      {"content list, mouse outside the window", fContentBox, [&] { return outside; }, false},
      {"content list, mouse on the content field", fContentBox, [&] { return centre(*fContentBox); }, true},
  };
  for (const TCase& c : cases) {
    c.Open->ShowDropDownList();
    ASSERT_TRUE(c.Open->Popup()->isVisible()) << c.Name;
    QCursor::setPos(c.Mouse());
    fPresenter->ClosePopups();
    EXPECT_EQ(c.Open->Popup()->isVisible(), c.StaysOpen) << c.Name;
    // A list that was rightly left open must be closed here, or it would still be open in the next
    // case.
    c.Open->CloseDropDownList();
  }
}

TEST_F(SearchBoxPresenterTest, TheWindowsFieldsOutliveThePresenter) {
  Type(*fQueryBox, "abc");
  ASSERT_TRUE(fPresenter->IsStartPending());
  fPresenter->Dispose();
  fPresenter.reset();
  // The fields are the window's: typing, Enter and leaving them reach no
  // presenter any more, and the pending start is gone with it.
  const int stops = fEngine->Stops;
  // Typing still changes the field, which belongs to the window; a handler left connected would
  // call into the destroyed presenter here.
  Type(*fQueryBox, "def");
  Enter(*fQueryBox, Qt::ControlModifier);
  fContentBox->SetText("gone");
  Enter(*fContentBox);
  // 700 ms outlast the typing delay, so neither the start that was pending at disposal nor one
  // from the later keys can still be on its way.
  EXPECT_FALSE(testing::ProcessEventsUntil([&] { return !fEngine->Queries.empty(); }, 700ms));
  EXPECT_EQ(fEngine->Stops, stops);
  EXPECT_TRUE(StoredHistory(false).empty());
}

TEST_F(SearchBoxPresenterTest, TheFilterLabelsShowWhatTheNextSearchUses) {
  const std::string glyph = kFilterRemoveAllGlyph;
  EXPECT_EQ(fPresenter->FilterPanel(), fFilterPanel);
  // The starting state without a search: files only, followed by the remove-all label.
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Files", glyph}));

  // Filters set in the gallery and the options show with the next start,
  // and the same start searches with them.
  fGallery.setChecked(true);
  fGalleryMenu.actions()[1]->setChecked(true);
  const auto filters = fOptions->GetFilterOptions();
  filters->SetIncludeFolders(true);
  // This preset bounds the size on both sides, so it yields two labels and two filter flags.
  filters->SetSizeFilter(tolvane::TSizeFilter::Create(tolvane::TSizeFilterPreset::Medium));
  filters->SetDateModifiedFilterActive(true);
  filters->SetDateModifiedFilter(TTimespan::Create(0, 7, TDateValue::dvDays, false));
  fDateModifiedCheckBox.setChecked(true);
  EXPECT_EQ(LabelTexts().size(), 2u) << "not before a start";
  fQueryBox->SetText("tune");
  fPresenter->StartSearch(-1, false);
  const std::vector<std::string> labels = LabelTexts();
  // Five filters and the remove-all label: Music, Folders, the date, the minimum and the maximum
  // size.
  ASSERT_EQ(labels.size(), 6u);
  EXPECT_EQ(labels[0], "Music");
  EXPECT_EQ(labels[1], "Folders");
  // rfind with position 0 tests for a prefix; the rest of the label, the formatted value, is left
  // unchecked.
  EXPECT_EQ(labels[2].rfind("Modified: ", 0), 0u) << labels[2];
  EXPECT_EQ(labels[3].rfind("Minimum size: ", 0), 0u) << labels[3];
  EXPECT_EQ(labels[4].rfind("Maximum size: ", 0), 0u) << labels[4];
  ASSERT_EQ(fEngine->Queries.size(), 1u);
  EXPECT_NE(fEngine->Queries[0].find("Music"), std::string::npos) << fEngine->Queries[0];
  for (const TSearchFilterFlag flag : {TSearchFilterFlag::FileGroupFilter, TSearchFilterFlag::FoldersFilter,
                                       TSearchFilterFlag::MinSizeFilter, TSearchFilterFlag::MaxSizeFilter,
                                       TSearchFilterFlag::DateModifiedFilter})
    EXPECT_TRUE(fEngine->FilterFlags[0].Contains(flag)) << EnumToString(flag);
  fWindow->show();
  testing::ProcessEventsUntil([] { return false; }, 100ms);
  testing::SaveScreenshot(*fWindow, "search_box_filter_labels");

  // Removing the minimum keeps the maximum and searches at once.
  fFilterPanel->RemoveFilter(kFilterTagMinSize);
  ASSERT_EQ(fEngine->Queries.size(), 2u);
  EXPECT_FALSE(filters->GetSizeFilter().IsMinSizeFilterActive());
  // The upper bound of the preset, 134217728 bytes, survives although the lower one was removed;
  // the two share one size filter but are removed separately.
  EXPECT_EQ(filters->GetSizeFilter().GetMaxSize(), 128 * 1024 * 1024);
  EXPECT_EQ(LabelTexts().size(), 5u);

  // Removing all: files only, no size, date or exclude filter, the gallery
  // off with its first group kept for next time.
  filters->SetExcludeFilterEnabled(true);
  fFilterPanel->RemoveFilter(kFilterTagRemoveAll);
  ASSERT_EQ(fEngine->Queries.size(), 3u);
  // The full text is compared, so a group, size, date or exclude condition left over in the
  // request would show.
  EXPECT_EQ(fEngine->Queries[2], "AND(Name Matches '*tune*')");
  EXPECT_TRUE(filters->GetIncludeFiles());
  EXPECT_FALSE(filters->GetIncludeFolders());
  EXPECT_FALSE(filters->GetExcludeFilterEnabled());
  EXPECT_FALSE(filters->GetSizeFilter().IsMaxSizeFilterActive());
  EXPECT_FALSE(filters->GetDateModifiedFilterActive());
  EXPECT_FALSE(fDateModifiedCheckBox.isChecked());
  // The choice falls back to the first group: Documents is checked, Music no longer, and the
  // gallery itself is off.
  EXPECT_EQ(GalleryChecks(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Files", glyph}));
}

TEST_F(SearchBoxPresenterTest, RemovingAFilterLabelRewritesItsFilter) {
  struct TRemoveCase {
    int tag;
    bool files;
    bool folders;
    std::vector<bool> gallery;
  };
  // Before each case: files and folders, the gallery on with both groups.
  const TRemoveCase cases[] = {
      {kFilterTagFiles, false, true, {true, true, true, false}},
      {kFilterTagFolders, true, false, {true, true, true, false}},
      {kFilterTagFileGroupBase + 1, true, true, {true, true, false, false}},
  };
  const auto filters = fOptions->GetFilterOptions();
  for (const TRemoveCase& c : cases) {
    SCOPED_TRACE(c.tag);
    filters->SetIncludeFiles(true);
    filters->SetIncludeFolders(true);
    fGallery.setChecked(true);
    // Checks both groups, tags 100 and 101, and unchecks the configure item with its tag 0, which
    // undoes what the previous case removed.
    for (QAction* item : fGalleryMenu.actions()) item->setChecked(item->data().toInt() > 0);
    const std::size_t starts = fEngine->Queries.size();
    fFilterPanel->RemoveFilter(c.tag);
    EXPECT_EQ(filters->GetIncludeFiles(), c.files);
    EXPECT_EQ(filters->GetIncludeFolders(), c.folders);
    EXPECT_EQ(GalleryChecks(), c.gallery);
    // One more than before the removal, checked without waiting, so the search starts inside the
    // call.
    EXPECT_EQ(fEngine->Queries.size(), starts + 1);
  }
  // The last group unchecked switches the gallery off.
  fFilterPanel->RemoveFilter(kFilterTagFileGroupBase);
  EXPECT_FALSE(fGallery.isChecked());
}

// The file-type editor opens on the group of the label it is opened from,
// else on the first; both editors are made once and kept.
TEST_F(SearchBoxPresenterTest, TheFileTypeAndContentEditorsOpenModallyOnTheRightGroup) {
  // The label's tag counts the options' groups, the group of every file
  // among them, which the editor's tree leaves out.
  auto groups = New<TFileTypeGroups>();
  // This group takes index 0 and so moves Documents to index 1, which is what makes a tag differ
  // from a row of the editor's tree.
  groups->AddGroup("All files", "*", "", "");
  groups->AddGroup("Documents", "*.doc", "", "");
  groups->AddGroup("Music", "*.mp3", "", "");
  fOptions->GetFileTypes()->AssignGroups(groups.get());
  ASSERT_EQ(fOptions->GetFileTypes()->GetItem(1)->GetCaption(), "Documents");
  fGallery.setChecked(true);
  fGalleryMenu.actions()[1]->setChecked(true);
  fQueryBox->SetText("tune");
  fPresenter->StartSearch(-1, false);
  QLabel* music = nullptr;
  for (QLabel* label : fFilterPanel->Labels())
    if (label->text() == "Music") music = label;
  ASSERT_NE(music, nullptr);
  // The gallery still holds the fixture's items, so the label reads "Music" while its tag 101
  // stands for index 1 of the new groups, Documents. The tag decides, so the editor is expected to
  // open on Documents.
  ASSERT_EQ(TFilterLabels::TagOf(*music), 101);

  struct TShown {
    QDialog* Dialog = nullptr;
    std::string Title;
    int Row = -1;
    std::string Group;
  };
  const auto open = [](const std::function<void()>& call, bool accept) {
    TShown shown;
    // Registered before the call because a modal dialog keeps the call from returning until it is
    // closed; the handler must therefore end it on both paths. Capturing the local by reference
    // works because call() returns before it goes out of scope.
    testing::OnModalDialog([&shown, accept](QDialog& dialog) {
      shown.Dialog = &dialog;
      shown.Title = dialog.windowTitle().toStdString();
      // The content dialog is opened through the same helper; where no such tree is found, Row
      // stays -1 and Group empty.
      if (const auto* tree = dialog.findChild<QTreeWidget*>("TreeFileTypeGroups"); tree && tree->currentItem()) {
        shown.Row = tree->indexOfTopLevelItem(tree->currentItem());
        shown.Group = tree->currentItem()->text(0).toStdString();
      }
      if (accept)
        dialog.findChild<QPushButton*>("OkBtn")->click();
      else
        dialog.reject();
    });
    call();
    return shown;
  };
  const TShown fromLabel = open([&] { fPresenter->OpenFileGroupsDialog(music); }, false);
  EXPECT_EQ(fromLabel.Title, "Edit File Types");
  EXPECT_EQ(fromLabel.Group, "Documents");
  const std::size_t queries = fEngine->Queries.size();
  const TShown fromCommand = open([&] { fPresenter->OpenFileGroupsDialog(&fGallery); }, true);
  // The sender is no filter label, so the first row is chosen. That is Documents again, as the
  // group of every file has no row.
  EXPECT_EQ(fromCommand.Row, 0);
  EXPECT_EQ(fromCommand.Group, "Documents");
  EXPECT_EQ(fromCommand.Dialog, fromLabel.Dialog) << "kept for the next time";
  // OK: a search over the edited groups follows.
  EXPECT_TRUE(testing::ProcessEventsUntil([&] { return fEngine->Queries.size() > queries; }, 5s));

  const TShown content = open([&] { fPresenter->OpenContentFilterDialog(nullptr); }, false);
  EXPECT_EQ(content.Title, "Edit File Extensions For Content Search");
  EXPECT_EQ(open([&] { fPresenter->OpenContentFilterDialog(nullptr); }, false).Dialog, content.Dialog);
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

TEST_F(SearchBoxPresenterTest, TheExcludeDialogWritesTheOptionsOnOkAndSearchesAtOnce) {
  fQueryBox->SetText("report");
  const auto& filters = fOptions->GetFilterOptions();
  ASSERT_TRUE(filters);
  const auto texts = [&] {
    std::vector<std::string> result;
    // A missing pattern list counts as an empty one.
    if (const auto patterns = filters->GetExcludePatterns()) {
      for (const auto& pattern : patterns->GetPatterns()) result.push_back(pattern->GetPattern());
    }
    return result;
  };
  // The options may hold patterns from the start, so the expectation is built on what is there
  // instead of on an empty list.
  const std::vector<std::string> before = texts();
  QDialog* shown = nullptr;
  testing::OnModalDialog([&](QDialog& dialog) {
    shown = &dialog;
    // The cast to a reference throws when another dialog was opened, so the test can't go on with
    // the wrong form.
    auto& form = dynamic_cast<TExcludePatternOptionForm&>(dialog);
    form.PatternManager().AddCommand().PatternEdit()->setText("*.log");
    form.OkButton().click();
  });
  fPresenter->OpenExcludePatternDialog(nullptr);
  std::vector<std::string> expected = before;
  expected.push_back("*.log");
  EXPECT_EQ(texts(), expected);
  EXPECT_TRUE(filters->GetExcludeFilterEnabled());
  ASSERT_EQ(fEngine->Queries.size(), 1u);

  // Shown again (the same dialog, filled anew), Cancel changes nothing.
  testing::OnModalDialog([&](QDialog& dialog) {
    EXPECT_EQ(&dialog, shown);
    auto& form = dynamic_cast<TExcludePatternOptionForm&>(dialog);
    // Counted before the new row is added: the stored patterns including "*.log", with no row left
    // over from the last showing.
    EXPECT_EQ(form.PatternManager().Count(), static_cast<int>(expected.size()));
    form.PatternManager().AddCommand().PatternEdit()->setText("*.tmp");
    form.CancelButton().click();
  });
  fPresenter->OpenExcludePatternDialog(nullptr);
  EXPECT_EQ(texts(), expected);
  // Still the one search from the first OK, so Cancel neither stores the new row nor starts a
  // search.
  EXPECT_EQ(fEngine->Queries.size(), 1u);
}

}  // namespace
}  // namespace qel
