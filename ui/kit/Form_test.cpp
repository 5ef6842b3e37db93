#include "ui/kit/Form.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include "core/logging/Debug.h"
#include "core/logging/ErrorDialog.h"
#include "model/ClipboardAccess.h"
#include "options/global/GlobalOptionsTesting.h"
#include "ui/kit/AutoHideForm.h"
#include "ui/kit/FormHelp.h"
#include "ui/kit/KitTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// A form on a screen of the given resolution.
class TFormAt final : public TQELForm<QWidget> {
 public:
  TFormAt(const char* name, int ppi) : fPPI(ppi) { setObjectName(name); }
  [[nodiscard]] int GetCurrentPPI() const override { return fPPI; }

 private:
  int fPPI;
};

void SendKey(QWidget& receiver, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(&receiver, &press);
}

class FormPlacementTest : public testing::GlobalOptionsTest {};

TEST_F(FormPlacementTest, AFormClosedAt150PercentComesBackInPlaceWithThePlacementStoredAt96DPI) {
  const auto options = MakeOptions();
  {
    TFormAt form("SearchWindow", 144);
    form.setGeometry(50, 40, 300, 240);
    form.show();
    form.setGeometry(50, 40, 300, 240);
    testing::SaveScreenshot(form, "form");
    form.close();
  }
  EXPECT_EQ(options->ReadRect("SearchWindowWindowPlacement.rcNormalPosition", {}), (TRect{50, 40, 250, 200}));
  EXPECT_EQ(options->ReadInteger("SearchWindowWindowPlacement.showCmd", 0), kShowNormal);
  EXPECT_EQ(options->ReadInteger("SearchWindowWindowPlacement.length", 0), 44);
  options->WriteOptions();
  const std::string xml = ReadText(SettingsPath());
  for (const char* value : {"length", "flags", "showCmd", "ptMinPosition", "ptMaxPosition", "rcNormalPosition"})
    EXPECT_NE(xml.find(std::string("SearchWindowWindowPlacement.") + value), std::string::npos) << value;

  TFormAt again("SearchWindow", 144);
  again.setGeometry(0, 0, 120, 90);
  again.show();
  EXPECT_EQ(again.geometry(), QRect(50, 40, 300, 240));

  // The same placement on a 96-DPI screen keeps its 96-DPI size.
  TFormAt plain("SearchWindow", 96);
  plain.show();
  EXPECT_EQ(plain.geometry(), QRect(50, 40, 200, 160));
}

TEST_F(FormPlacementTest, DialogsAndCentredFormsKeepTheirOwnPlace) {
  const auto options = MakeOptions();
  options->WriteRect("CentredWindowPlacement.rcNormalPosition", {10, 10, 110, 110});
  options->WriteInteger("CentredWindowPlacement.length", 44);
  TFormAt centred("Centred", 96);
  centred.SetPosition(TFormPosition::poScreenCenter);
  centred.setGeometry(100, 100, 200, 150);
  centred.show();
  EXPECT_EQ(centred.geometry(), QRect(100, 100, 200, 150));

  TFormAt dialog("Dialog", 96);
  dialog.SetBorderStyle(TFormBorderStyle::bsDialog);
  dialog.show();
  dialog.close();
  EXPECT_EQ(options->ReadInteger("DialogWindowPlacement.length", -1), -1);
}

TEST_F(FormPlacementTest, WithoutThePlacementInTheOptionsTheRegistryRecordIsUsed) {
  TWindowPlacement old;
  old.rcNormalPosition = {30, 20, 430, 320};
  ASSERT_TRUE(WritePlacementToRegistry("OldWindow", old));
  const auto options = MakeOptions();
  TFormAt form("OldWindow", 96);
  form.show();
  EXPECT_EQ(form.geometry(), QRect(30, 20, 400, 300));
}

TEST_F(FormPlacementTest, WithoutOptionsThePlacementGoesToTheRegistry) {
  {
    TFormAt form("Lonely", 96);
    form.setGeometry(60, 50, 320, 200);
    form.show();
    form.setGeometry(60, 50, 320, 200);
    form.close();
  }
  const auto stored = ReadPlacementFromRegistry("Lonely", {});
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->rcNormalPosition, (TRect{60, 50, 380, 250}));
}

TEST(Form, AFormLargerThanItsScreenIsShrunkIntoTheWorkArea) {
  TFormAt form("Huge", 96);
  form.SetPreserveFormSettings(false);
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  form.setGeometry(area.right() - 10, area.y(), area.width() + 100, 100);
  form.show();
  EXPECT_EQ(form.frameGeometry().topLeft(), area.topLeft());
  EXPECT_EQ(form.frameGeometry().width(), area.width());
}

TEST(Form, CtrlAltShiftDTogglesTheDebugLogAndTheCaptionOfEveryForm) {
  ASSERT_FALSE(TDebug::IsDebugLogActive());
  TFormAt form("Main", 96);
  TFormAt other("Other", 96);
  form.UpdateCaption("Tolvane");
  other.setWindowTitle("Options");
  const auto ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;

  SendKey(form, Qt::Key_D, ctrlAltShift);
  EXPECT_TRUE(TDebug::IsDebugLogActive());
  EXPECT_EQ(form.windowTitle(), "Tolvane - DEBUG MODE");
  EXPECT_EQ(other.windowTitle(), "Options - DEBUG MODE");
  form.UpdateCaption("Tolvane");
  EXPECT_EQ(form.windowTitle(), "Tolvane - DEBUG MODE");

  SendKey(form, Qt::Key_D, ctrlAltShift);
  EXPECT_FALSE(TDebug::IsDebugLogActive());
  EXPECT_EQ(form.windowTitle(), "Tolvane");
  EXPECT_EQ(other.windowTitle(), "Options");
}

// Ctrl+Alt+C opens the options file unless an enabled command of the window
// has that key: the form then leaves the key to the command.
TEST(Form, AHiddenKeyGoesToTheWindowsCommandThatHasIt) {
  TFormAt form("Main", 96);
  auto* const command = new QAction(&form);
  command->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C));
  form.addAction(command);
  // Two events alive at once: the form sees each event object once.
  QKeyEvent first(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  QKeyEvent second(QEvent::ShortcutOverride, Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
  const auto claimed = [&form](QKeyEvent& pOverride) {
    pOverride.ignore();
    QApplication::sendEvent(&form, &pOverride);
    return pOverride.isAccepted();
  };
  EXPECT_FALSE(claimed(first)) << "an enabled command keeps its key";
  command->setEnabled(false);
  EXPECT_TRUE(claimed(second)) << "a disabled one leaves it to the form";
}

TEST(Form, TheDebugSuffixIsAddedOnceAndRemovedWhateverItsCase) {
  EXPECT_EQ(CaptionForDebugMode("A - debug mode", true), "A - debug mode");
  EXPECT_EQ(CaptionForDebugMode("A - debug mode - DEBUG MODE", false), "A");
}

TEST(Form, CtrlAltShiftLCopiesTheLanguageAndCtrlAltShiftERaisesTheTestException) {
  TFormAt form("Main", 96);
  GetClipboardAccess()->SetText("");
  SendKey(form, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(GetClipboardAccess()->GetText(), "en");
  QKeyEvent key(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_THROW(form.FormAssistant().HandleShortCuts(key, {}), EQELTestException);
}

TEST(Form, ControlsSharingAnAcceleratorAreFoundInTreeOrderAndTakeTheFocusInTurn) {
  QWidget form;
  auto* const layout = new QVBoxLayout(&form);
  auto* const open = new QPushButton("&Open", &form);
  auto* const label = new QLabel("&Owner", &form);  // cannot take the focus
  auto* const other = new QPushButton("&other", &form);
  auto* const plain = new QPushButton("Save && &Close", &form);
  for (QWidget* widget : std::vector<QWidget*>{open, label, other, plain}) layout->addWidget(widget);
  form.show();
  const auto controls = ControlsWithAccelerator(form, 'O');
  EXPECT_EQ(controls, (std::vector<QWidget*>{open, other}));
  EXPECT_EQ(ControlsWithAccelerator(form, 'C'), std::vector<QWidget*>{plain});
  EXPECT_EQ(NextAcceleratorTarget(controls, nullptr), 0U);
  EXPECT_EQ(NextAcceleratorTarget(controls, open), 1U);
  EXPECT_EQ(NextAcceleratorTarget(controls, other), 0U);
}

TEST(Form, AScrollBoxMovesTwentyPixelsPerNotch) {
  EXPECT_EQ(ScrollBoxWheelOffset(120, Qt::NoModifier), -20);
  EXPECT_EQ(ScrollBoxWheelOffset(-120, Qt::NoModifier), 20);
  EXPECT_EQ(ScrollBoxWheelOffset(-240, Qt::NoModifier), 40);
  EXPECT_EQ(ScrollBoxWheelOffset(120, Qt::ControlModifier), 0);
}

TEST(Form, TheEndOfTheSessionAsksOnceAndTheCloseThatFollowsDoesNotAskAgain) {
  class TAskingForm final : public TQELForm<QWidget> {
   public:
    bool CloseQuery() override {
      ++Asked;
      return Answer;
    }
    int Asked = 0;
    bool Answer = false;
  } form;
  form.show();
  form.FormAssistant().QueryEndSession();
  EXPECT_EQ(form.Asked, 1);
  EXPECT_FALSE(form.close());
  EXPECT_EQ(form.Asked, 1);
  EXPECT_TRUE(form.isVisible());
  form.Answer = true;
  EXPECT_TRUE(form.close());
  EXPECT_EQ(form.Asked, 2);
}

class HelpRequests : public ::testing::Test {
 protected:
  THelpRequestHandler MakeHandler() {
    THelpRequestHandler::TServices services;
    services.Now = [this] { return fNow; };
    services.FileExists = [this](const std::string& path) { return path == fExisting; };
    services.OpenLocal = [this](const std::string& address) {
      fOpened.push_back(address);
      return true;
    };
    services.OpenWeb = services.OpenLocal;
    services.ProgramFolder = [] { return std::string("/opt/tolvane"); };
    services.Language = [] { return std::string("de"); };
    services.OnlineManual = [] { return std::string("https://manual.tolvane.com/de/"); };
    return THelpRequestHandler(services);
  }
  std::uint64_t fNow = 5000;
  std::string fExisting;
  std::vector<std::string> fOpened;
};

TEST_F(HelpRequests, TheSameContextWithinOneSecondOpensHelpOnce) {
  THelpRequestHandler handler = MakeHandler();
  EXPECT_TRUE(handler.Handle(kHelpCommandHtmlContext, 42));
  fNow += 999;
  EXPECT_TRUE(handler.Handle(kHelpCommandHtmlContext, 42));
  EXPECT_EQ(fOpened, std::vector<std::string>{"https://manual.tolvane.com/de/?contextid=42"});
  fNow += 1;
  handler.Handle(kHelpCommandHtmlContext, 42);
  handler.Handle(kHelpCommandHtmlContext, 43);
  EXPECT_EQ(fOpened.size(), 3U);
}

TEST_F(HelpRequests, TheLocalIndexOfTheLanguageElseEnglishIsOpenedAtTheContext) {
  fExisting = "/opt/tolvane/HELP_EN/index.html";
  THelpRequestHandler handler = MakeHandler();
  handler.Handle(kHelpCommandHtmlContext, 7);
  handler.Handle(kHelpCommandContents, 0);
  EXPECT_EQ(fOpened, (std::vector<std::string>{"file:///opt/tolvane/HELP_EN/index.html?contextid=7",
                                               "file:///opt/tolvane/HELP_EN/index.html"}));
  const auto exists = [](const std::string& path) { return path == "/p/HELP_DE/index.html"; };
  EXPECT_EQ(FindLocalHelpIndex("/p", "de-ch", exists), "/p/HELP_DE/index.html");
  EXPECT_EQ(FindLocalHelpIndex("/q", "de", exists), "");
}

// With no opener installed, F1 tells the user why the manual did not open.
TEST_F(HelpRequests, WithoutAnOpenerTheUserReadsWhyHelpDidNotOpen) {
  const testing::TTemporaryFolder bin;
  const testing::TScopedEnvironment path("PATH", bin.Path());
  std::vector<std::string> dialogs;
  SetErrorDialogHandler([&dialogs](const std::exception& pError, std::string_view, bool) { dialogs.emplace_back(pError.what()); });
  THelpRequestHandler handler;
  EXPECT_TRUE(handler.Handle(kHelpCommandHtmlContext, 42));
  SetErrorDialogHandler({});
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_NE(dialogs[0].find("xdg-open"), std::string::npos) << dialogs[0];
  EXPECT_NE(dialogs[0].find("contextid=42"), std::string::npos) << dialogs[0];
}

TEST(AutoHideForm, EscapeClosesItWithCancel) {
  TQelAutoHideForm popup;
  popup.SetBorderWidth(1);
  auto* const layout = new QVBoxLayout(&popup);
  layout->addWidget(new QLabel("Whole time span", &popup));
  layout->addWidget(new QLabel("Today", &popup));
  popup.resize(180, 70);
  popup.show();
  testing::SaveScreenshot(popup, "auto_hide_form");
  EXPECT_EQ(popup.ModalResult(), TPopupResult::mrNone);
  SendKey(popup, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_FALSE(popup.isVisible());
  EXPECT_EQ(popup.ModalResult(), TPopupResult::mrCancel);
}

}  // namespace
}  // namespace qel
