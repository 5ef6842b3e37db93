/*
 * Drives the thumbnail actions, the portable installation action, the thumbnail toggle button and
 * the unique naming of components through stubs and lambdas. In the thumbnail tests, stub
 * presenters are registered with the fixture's manager, which the actions reach through the
 * Source() callback. RunActionUpdates then refreshes the actions' state, and a trigger or Execute
 * writes a mode into the stub, where the test reads it back. The portable installation test
 * replaces the dialog and the services and counts how often they are called.
 */
#include "ui/views/PresenterActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtGui/QImage>
#include <QtWidgets/QToolButton>

#include "core/Exceptions.h"
#include "core/logging/TaskDialog.h"
#include "model/PresenterIDs.h"
#include "model/PresenterManager.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/Resources.h"

namespace qel {
namespace {

using TPaManager = TPresenterManager<IHierarchicalObject>;

// A presenter that does nothing and lacks IThumbnailView: the actions can find it under its ID,
// but it has no thumbnail mode to read or set.
class TPaPlainPresenter : public TDisposableObject, public virtual IPresenter<IHierarchicalObject> {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>& /*pToDisplay*/, TUpdateLevel /*pUpdateLevel*/) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
};

// Adds the thumbnail interface and keeps the mode in a public field, so that a test can change it
// without the action and read what the action wrote.
class TPaThumbnailPresenter final : public TPaPlainPresenter, public virtual IThumbnailView {
 public:
  [[nodiscard]] TThumbnailMode GetThumbnailMode() const override { return Mode; }
  void SetThumbnailMode(TThumbnailMode pMode) override { Mode = pMode; }
  TThumbnailMode Mode = TThumbnailMode::disabled;
};

// A second ID besides presenter_ids::Results, so that two presenters can be registered at once and
// a test can tell which one an action addressed.
constexpr TPresenterID kPaOtherID = GuidLiteral("{0F3C8D3E-6E55-4B5B-9E4B-6A1D2C3B4A59}");

// Gives each test its own manager and an owner for the created actions. fOwner is declared after
// fManager and so is destroyed first: the actions go while the members their source reads still
// exist.
class PresenterActionsTest : public ::testing::Test {
 protected:
  void TearDown() override { fManager->Dispose(); }

  // The callback captures the fixture and reads fManager at each call, so an action made with it
  // must not outlive the fixture.
  TPresenterManagerSource Source() {
    return [this] { return fManager; };
  }
  // Searches fOwner's children by type and object name, so CreateThumbnailActions has to run
  // first.
  [[nodiscard]] TShowThumbnailsAction& Action(const char* name) const {
    auto* action = fOwner.findChild<TShowThumbnailsAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return *action;
  }

  std::shared_ptr<TPaManager> fManager = New<TPaManager>(nullptr);
  QObject fOwner;
};

TEST_F(PresenterActionsTest, ThumbnailCommandsStayDisabledUntilTheListCanShowIcons) {
  CreateThumbnailActions(fOwner, Source(), presenter_ids::Results);
  auto& large = Action("ShowThumbnailsActionLarge");
  EXPECT_EQ(large.text(), "&Large Icons");

  // No presenter at all, then one without icon support: disabled, unchecked,
  // and triggering does nothing.
  RunActionUpdates(fOwner);
  EXPECT_FALSE(large.isEnabled());
  fManager->RegisterPresenter(presenter_ids::Results, New<TPaPlainPresenter>(), false);
  RunActionUpdates(fOwner);
  EXPECT_FALSE(large.isEnabled());
  EXPECT_FALSE(large.Execute());
  EXPECT_FALSE(large.isChecked());

  // A presenter with icon support, registered later, is found at the next update.
  const auto icons = New<TPaThumbnailPresenter>();
  // Replaces the presenter under the ID registered above; the actions were made with the ID, not
  // with a presenter, and so need no change.
  fManager->SetPresenter(presenter_ids::Results, icons);
  RunActionUpdates(fOwner);
  EXPECT_TRUE(large.isEnabled());
  // The stub starts in mode disabled, so this command is the checked one although nothing has been
  // triggered yet.
  EXPECT_TRUE(Action("ShowThumbnailsActionDisabled").isChecked());
  EXPECT_FALSE(large.isChecked());

  large.trigger();
  EXPECT_EQ(icons->Mode, TThumbnailMode::large);
  // The update takes the checks from the presenter's mode, now large: Large gains the check and
  // Disabled loses it.
  RunActionUpdates(fOwner);
  EXPECT_TRUE(large.isChecked());
  EXPECT_FALSE(Action("ShowThumbnailsActionDisabled").isChecked());
  EXPECT_FALSE(Action("ShowThumbnailsActionExtraLarge").isChecked());
}

TEST_F(PresenterActionsTest, AViewTypeHandlerRedirectsToAnotherPresenter) {
  const auto results = New<TPaThumbnailPresenter>();
  const auto other = New<TPaThumbnailPresenter>();
  fManager->RegisterPresenter(presenter_ids::Results, results, false);
  fManager->RegisterPresenter(kPaOtherID, other, false);
  TShowThumbnailsAction action(nullptr, Source(), presenter_ids::Results, TThumbnailMode::medium);
  // The ID is passed by reference, and what the handler leaves in it decides which presenter the
  // action addresses, both when it executes and when it updates.
  action.SetOnGetViewType([](QAction& /*sender*/, TPresenterID& id) { id = kPaOtherID; });

  EXPECT_TRUE(action.Execute());
  EXPECT_EQ(other->Mode, TThumbnailMode::medium);
  EXPECT_EQ(results->Mode, TThumbnailMode::disabled);
  // Results now holds medium, the action's own mode, and the other presenter does not: an update
  // that read Results would check the action.
  other->Mode = TThumbnailMode::large;
  results->Mode = TThumbnailMode::medium;
  EXPECT_TRUE(action.Update());
  EXPECT_FALSE(action.isChecked()) << "the state comes from the redirected presenter";
}

// Very small and small share picture 357; the other modes have one each.
TEST(PresenterActions, ImageIndexesOfTheModes) {
  const std::vector<std::pair<TThumbnailMode, int>> cases{
      {TThumbnailMode::disabled, 361}, {TThumbnailMode::verySmall, 357}, {TThumbnailMode::small, 357},
      {TThumbnailMode::medium, 358},   {TThumbnailMode::large, 359},     {TThumbnailMode::veryLarge, 360},
  };
  for (const auto& [mode, index] : cases) {
    EXPECT_EQ(TShowThumbnailsAction::GetImageIndexForThumbnailMode(mode), index) << EnumToString(mode);
  }
}

TEST_F(PresenterActionsTest, EachThumbnailCommandShowsThePictureOfItsSize) {
  // The index goes through GetIndexForCurrentTheme, so the expected picture fits whichever theme
  // the test runs under.
  const auto pictureOf = [](int index) {
    return QelResources().GetImageListForSize(16).GetIcon(QelResources().GetIndexForCurrentTheme(index)).pixmap(16).toImage();
  };
  CreateThumbnailActions(fOwner, Source(), presenter_ids::Results);
  const std::vector<std::pair<const char*, int>> cases{
      {"ShowThumbnailsActionDisabled", ImageIndex::ViewDetails},
      {"ShowThumbnailsActionSmall", ImageIndex::ViewSmallIcons},
      {"ShowThumbnailsActionMedium", ImageIndex::ViewMediumIcons},
      {"ShowThumbnailsActionLarge", ImageIndex::ViewLargeIcons},
      {"ShowThumbnailsActionExtraLarge", ImageIndex::ViewExtraLarge},
  };
  for (const auto& [name, index] : cases) {
    const QImage shown = Action(name).icon().pixmap(16).toImage();
    // Two null images compare equal, so without this check a command without an icon could match a
    // picture that is missing too.
    ASSERT_FALSE(shown.isNull()) << name;
    EXPECT_EQ(shown, pictureOf(index)) << name;
  }
  // Distinct sizes are told apart, and a changed mode changes the picture.
  EXPECT_NE(pictureOf(ImageIndex::ViewMediumIcons), pictureOf(ImageIndex::ViewLargeIcons));
  auto& medium = Action("ShowThumbnailsActionMedium");
  medium.SetThumbnailMode(TThumbnailMode::large);
  EXPECT_EQ(medium.icon().pixmap(16).toImage(), pictureOf(ImageIndex::ViewLargeIcons));
}

// The action picks a folder, creates the installation there and then asks whether to open it. An
// empty folder or a failed creation ends it with false before the dialog. After a creation the
// result is true for both answers, and 102 opens the folder as well.
TEST(PresenterActions, PortableInstallationReportsOnlySuccessAndOpensOnRequest) {
  struct TPaCase {
    std::string Chosen;
    bool Created;
    // What the dialog handler returns: 101 stands for the first custom button and 102 for the
    // second. The first two cases never reach the dialog, so their value is not used.
    int Answer;
    bool ExpectedResult;
    int ExpectedDialogs;
    int ExpectedOpens;
  };
  const std::vector<TPaCase> cases{
      {"", true, 102, false, 0, 0},             // cancelled: nothing else
      {"/media/stick", false, 102, false, 0, 0},  // failed: no result dialog
      {"/media/stick", true, 101, true, 1, 0},    // "Continue"
      {"/media/stick", true, 102, true, 1, 1},    // "Open"
  };
  for (const TPaCase& c : cases) {
    int dialogs = 0;
    int opens = 0;
    std::string text;
    // The handler captures this iteration's counters and case by reference, so each iteration has
    // to install its own.
    SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
      ++dialogs;
      text = properties.MessageText;
      EXPECT_EQ(properties.CustomButtons().GetCaptions(), (std::vector<std::string>{"Continue", "Open"}));
      return c.Answer;
    });
    TQelPortableAction action;
    // The services stand in the order in which they are needed: choose a folder, create the
    // installation, open it.
    action.SetServices({[&](QWidget*, const std::string&) { return c.Chosen; },
                        [&](const std::string&) { return c.Created; },
                        [&](const std::string& path) {
                          EXPECT_EQ(path, c.Chosen);
                          ++opens;
                          return true;
                        }});
    EXPECT_EQ(action.Execute(), c.ExpectedResult) << c.Chosen << c.Created;
    EXPECT_EQ(dialogs, c.ExpectedDialogs);
    EXPECT_EQ(opens, c.ExpectedOpens);
    if (dialogs > 0) {
      EXPECT_EQ(text, "Successfully created Portable Installation at \"/media/stick\".");
    }
  }
  // The last handler still refers to locals of a finished iteration, so it is cleared before
  // another test can open a dialog.
  SetTaskDialogHandler({});
}

TEST(PresenterActions, ToggleButtonKeepsAtMostOneButtonDown) {
  TQelThumbnailToggleButton toggle;
  int left = 0;
  int right = 0;
  toggle.SetOnLeftButtonClick([&] { ++left; });
  toggle.SetOnRightButtonClick([&] { ++right; });
  // The control is exactly as wide as both buttons side by side, with no gap or margin.
  EXPECT_EQ(toggle.width(), toggle.LeftButton().width() + toggle.RightButton().width());
  EXPECT_EQ(toggle.height(), toggle.LeftButton().height());

  // Each click runs its own handler once, and pressing the right button releases the left one.
  toggle.LeftButton().click();
  toggle.RightButton().click();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(right, 1);
  EXPECT_TRUE(toggle.RightButton().isChecked());
  EXPECT_FALSE(toggle.LeftButton().isChecked());
  toggle.RightButton().click();  // both up is allowed
  EXPECT_FALSE(toggle.RightButton().isChecked());
  EXPECT_FALSE(toggle.LeftButton().isChecked());
  testing::SaveScreenshot(toggle, "thumbnail_toggle_button");
}

// A free name comes back unchanged. Otherwise a number is appended, starting at 2: with "Button"
// and "Button2" taken, the third object gets "Button3".
TEST(PresenterActions, UniqueComponentNamesCountFromTwo) {
  QObject owner;
  auto* first = new QObject(&owner);
  first->setObjectName("Button");
  (new QObject(&owner))->setObjectName("Button2");
  auto* fresh = new QObject(&owner);
  EXPECT_EQ(GetUniqueComponentName(*fresh, "Button"), "Button3");
  EXPECT_EQ(GetUniqueComponentName(*first, "Button"), "Button") << "its own name is no clash";
  EXPECT_EQ(GetUniqueComponentName(*fresh, "Panel"), "Panel");

  auto* action = new QAction(&owner);
  // This sets the object name, so "QAction" is taken when the next action asks and gets
  // "QAction2".
  AssignUniqueComponentName(*action);
  EXPECT_EQ(action->objectName(), "QAction") << "the class name";
  EXPECT_EQ(GetUniqueComponentName(*new QAction(&owner)), "QAction2");

  // Names are compared within one owner, so an object without a parent has nothing to be unique
  // among and the call throws.
  const QObject orphan;
  EXPECT_THROW((void)GetUniqueComponentName(orphan, "Button"), EInvalidArgumentValue);
}

}  // namespace
}  // namespace qel
