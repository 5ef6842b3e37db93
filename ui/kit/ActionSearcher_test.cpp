#include "ui/kit/ActionSearcher.h"

#include <gtest/gtest.h>

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>

#include "core/Exceptions.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/GroupBox.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/NavigationArea.h"
#include "ui/kit/Panel.h"

namespace qel {
namespace {

std::vector<std::string> Captions(const TActionSearcherItems& items) {
  std::vector<std::string> captions;
  for (const auto& item : items) captions.push_back(item->GetCaption());
  return captions;
}

// An action list of five commands with handlers, in list order.
struct ActionListFixture : ::testing::Test {
  ActionListFixture() {
    Add("&Open...", "File", "Shows the &open... dialog before you print")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    Add("Open file", "Tools", "Opens one file");
    Add("&Print", "File", "Print the results");
    Add("E&xit", "", "Closes the window");
    Add("Re&fresh", "View", "Refresh the file list");
    fSearcher.RegisterActions(fActions);
  }
  QAction* Add(const char* caption, const char* category, const char* hint) {
    auto* action = new QAction(QString::fromUtf8(caption), &fActions);
    action->setProperty(kActionCategoryProperty, QString::fromUtf8(category));
    action->setToolTip(QString::fromUtf8(hint));
    QObject::connect(action, &QAction::triggered, action, [this, action] { fTriggered.push_back(action->text()); });
    return action;
  }

  QObject fActions;
  TActionSearcher fSearcher;
  std::vector<QString> fTriggered;
};

TEST_F(ActionListFixture, QueriesFindCaptionsAndCategoriesAndHintsOnlyWhenFewerThanThreeMatch) {
  const std::string open = "Open (Ctrl+O)";
  struct TCase {
    const char* Query;
    std::vector<std::string> Expected;
  };
  const std::vector<TCase> cases{
      {"", {open, "Open file", "Print", "Exit", "Refresh"}},
      {"open", {open, "Open file"}},
      {"OPEN", {open, "Open file"}},
      {"ctrl+o", {open}},
      // The cleaned caption has no "&" or "...": only the first hint holds them.
      {"&open", {open}},
      {"open...", {open}},
      // One substring, not words.
      {"file open", {}},
      // Two entries by the category "File", one by its caption: three, so the
      // hint "Refresh the file list" is not searched.
      {"fil", {open, "Open file", "Print"}},
      // One caption match: the hints join, in list order.
      {"print", {open, "Print"}},
      {"the", {open, "Print", "Exit", "Refresh"}},
      {"nothing like it", {}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Captions(fSearcher.GetMatchingItems(c.Query)), c.Expected) << c.Query;
}

TEST_F(ActionListFixture, EntriesShareTheActionsStateAndRunIt) {
  const auto items = fSearcher.GetMatchingItems("print");
  ASSERT_EQ(items.size(), 2u);
  const auto& print = items[1];
  EXPECT_EQ(print->GetCategory(), "File");
  EXPECT_EQ(print->GetHint(), "Print the results");
  EXPECT_TRUE(print->GetShortCut().isEmpty());
  EXPECT_EQ(items[0]->GetShortCut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  print->Execute();
  EXPECT_EQ(fTriggered, std::vector<QString>{"&Print"});

  QAction& action = *fActions.findChildren<QAction*>()[2];
  action.setCheckable(true);
  print->SetChecked(true);
  EXPECT_TRUE(action.isChecked());
  action.setChecked(false);
  EXPECT_FALSE(print->GetChecked());
  action.setEnabled(false);
  EXPECT_FALSE(print->GetEnabled());
  // The same entry objects in the list and in every answer.
  EXPECT_EQ(fSearcher.GetMatchingItems("")[2], print);
}

TEST_F(ActionListFixture, OnlyMatchingEntriesAreUpdatedAndThoseHiddenByTheirUpdateAreLeftOut) {
  QAction* hidden = Add("Hidden command", "File", "");
  int updates = 0;
  SetActionUpdateHandler(*hidden, [&updates](QAction& a) {
    ++updates;
    a.setVisible(false);
  });
  TActionSearcher searcher;
  searcher.RegisterActions(fActions);
  EXPECT_EQ(Captions(searcher.GetMatchingItems("exit")), std::vector<std::string>{"Exit"});
  EXPECT_EQ(updates, 0);
  EXPECT_TRUE(searcher.GetMatchingItems("hidden").empty());
  EXPECT_EQ(updates, 2);  // matched in both passes, listed in neither
  EXPECT_EQ(searcher.GetMatchingItems("").size(), 5u);
}

TEST_F(ActionListFixture, LowerCasingFollowsTheUsersLocale) {
  Add("Info", "", "");
  TActionSearcher searcher;
  searcher.RegisterActions(fActions);
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
  // In Turkish the capital I lower-cases to a dotless i.
  const auto turkish = Captions(searcher.GetMatchingItems("\u0131nfo"));
  QLocale::setDefault(before);
  EXPECT_EQ(turkish, std::vector<std::string>{"Info"});
  EXPECT_EQ(Captions(searcher.GetMatchingItems("info")), std::vector<std::string>{"Info"});
}

TEST(ActionSearcherRegistration, AnActionWithoutHandlerIsACaptionUnlessItKeepsItsState) {
  QObject actions;
  auto* captionOnly = new QAction("Caption only", &actions);
  auto* kept = new QAction("Kept", &actions);
  kept->setProperty(kDisableIfNoHandlerProperty, false);
  auto* toggled = new QAction("Toggled", &actions);
  QObject::connect(toggled, &QAction::toggled, toggled, [] {});
  (void)captionOnly;
  TActionSearcher searcher;
  searcher.RegisterActions(actions);
  EXPECT_EQ(Captions(searcher.Items()), (std::vector<std::string>{"Kept", "Toggled"}));
  // No duplicate check: a second registration adds them again.
  searcher.RegisterActions(actions);
  EXPECT_EQ(searcher.Items().size(), 4u);
}

TEST(ActionSearcherRegistration, AControlItemOfAnUnsupportedControlFails) {
  QLabel label("Without buddy");
  QLineEdit edit;
  for (QWidget* control : std::initializer_list<QWidget*>{&label, &edit}) {
    EXPECT_FALSE(TControlItem::IsSupported(*control));
    try {
      (void)New<TControlItem>(*control, TExecuteItemProcedure());
      ADD_FAILURE() << "no error";
    } catch (const sys::ENotImplemented& error) {
      EXPECT_STREQ(error.what(), "Unsupported TControl type given.");
    }
  }
}

// The window "Options": a radio button, a tab widget with the pages "&Search"
// (a label "&Name:" with its edit) and "Display" (not the active page; a
// group box "Colours" with a check box), hidden containers with check boxes,
// a navigation area with one, and an action list.
struct OptionsFormFixture : ::testing::Test {
  OptionsFormFixture() {
    fForm.setWindowTitle("Options");
    fForm.resize(400, 300);
    fActions = new QObject(&fForm);
    auto* save = new QAction("&Save settings", fActions);
    QObject::connect(save, &QAction::triggered, save, [] {});
    new QRadioButton("&Fast", &fForm);
    auto* tabs = new QTabWidget(&fForm);
    auto* search = new QWidget;
    fName = new QLabel("&Name:", search);
    fNameEdit = new QLineEdit(search);
    fName->setBuddy(fNameEdit);
    new QLabel("No buddy:", search);
    tabs->addTab(search, "&Search");
    auto* display = new QWidget;
    auto* colours = new TQelGroupBox("Colours", display);
    new QCheckBox("Dark &mode", colours);
    tabs->addTab(display, "Display");
    tabs->setCurrentIndex(0);
    auto* hiddenPanel = new TQelPanel(&fForm);
    new QCheckBox("In hidden panel", hiddenPanel);
    hiddenPanel->hide();
    auto* hiddenPlain = new QWidget(&fForm);
    new QCheckBox("In hidden widget", hiddenPlain);
    hiddenPlain->hide();
    auto* hiddenBox = new TQelGroupBox("Hidden box", &fForm);
    new QCheckBox("In hidden group box", hiddenBox);
    hiddenBox->hide();
    auto* navigation = new TNavigationArea(&fForm);
    navigation->AddControl(new QCheckBox("In navigation"));
  }
  std::vector<std::pair<std::string, std::string>> Entries() const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& item : fSearcher.Items()) entries.emplace_back(item->GetCaption(), item->GetCategory());
    return entries;
  }

  QWidget fForm;
  QObject* fActions;
  QLabel* fName;
  QLineEdit* fNameEdit;
  TActionSearcher fSearcher;
  std::vector<QWidget*> fRun;
};

TEST_F(OptionsFormFixture, TheWalkListsSupportedControlsWithTheirCaptionedAncestorsAndSkipsHiddenContainers) {
  fSearcher.RegisterActions(fForm, [this](QWidget* control) { fRun.push_back(control); });
  // Children in their parent's order: a tab widget raises its active page
  // to the end of its pages.
  const std::vector<std::pair<std::string, std::string>> expected{
      {"Fast", "Options"},
      {"Display", "Options"},
      {"Dark mode", "Options > Display > Colours"},
      {"Search", "Options"},
      {"Name", "Options > Search"},
  };
  // The window is not shown: its action list is left out.
  EXPECT_EQ(Entries(), expected);
  // The inactive page and its check box are found.
  EXPECT_EQ(Captions(fSearcher.GetMatchingItems("dark")), std::vector<std::string>{"Dark mode"});
  EXPECT_EQ(Captions(fSearcher.GetMatchingItems("display")), (std::vector<std::string>{"Display", "Dark mode"}));
}

TEST_F(OptionsFormFixture, ALabelRunsOnItsBuddyAndOtherControlsOnThemselves) {
  fSearcher.RegisterActions(fForm, [this](QWidget* control) { fRun.push_back(control); });
  const auto name = fSearcher.GetMatchingItems("name");
  ASSERT_EQ(name.size(), 1u);
  name[0]->Execute();
  EXPECT_TRUE(name[0]->GetEnabled());
  const auto fast = fSearcher.GetMatchingItems("fast");
  ASSERT_EQ(fast.size(), 1u);
  fast[0]->Execute();
  ASSERT_EQ(fRun.size(), 2u);
  EXPECT_EQ(fRun[0], fNameEdit);
  EXPECT_EQ(fRun[1], fForm.findChild<QRadioButton*>());
}

TEST_F(OptionsFormFixture, AShownWindowsActionListsComeFirst) {
  fForm.show();
  fSearcher.RegisterActions(fForm, {});
  ASSERT_EQ(fSearcher.Items().size(), 6u);
  EXPECT_EQ(fSearcher.Items()[0]->GetCaption(), "Save settings");
  EXPECT_EQ(fSearcher.Items()[1]->GetCaption(), "Fast");
}

}  // namespace
}  // namespace qel
