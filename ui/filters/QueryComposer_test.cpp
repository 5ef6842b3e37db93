#include "ui/filters/QueryComposer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "core/Core.h"
#include "filters/FileTypeGroups.h"
#include "options/common/SystemPalette.h"
#include "product/Options.h"
#include "tests/PathsTesting.h"
#include "ui/filters/FilterPopupsTesting.h"
#include "ui/kit/BalloonHelpButton.h"
#include "ui/kit/ButtonEx.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/Edits.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/SmallControls.h"
#include "ui/kit/TaskDialogWindow.h"

namespace qel {
namespace {

using namespace std::chrono_literals;

// Answers the next apply question with the button of that result (0: only
// records that it was asked, closing it without an answer).
class TApplyQuestionDriver {
 public:
  TApplyQuestionDriver() {
    fTimer.setInterval(10);
    QObject::connect(&fTimer, &QTimer::timeout, &fTimer, [this] { Poll(); });
  }

  void AnswerNext(int answer) {
    fAnswer = answer;
    fStarted = std::chrono::steady_clock::now();
    fTimer.start();
  }
  [[nodiscard]] int Asked() const noexcept { return fAsked; }
  [[nodiscard]] const std::string& Title() const noexcept { return fTitle; }

 private:
  void Poll() {
    TTaskDialogWindow* const window = Visible();
    if (window == nullptr) {
      if (std::chrono::steady_clock::now() - fStarted > 10s) fTimer.stop();
      return;
    }
    fTimer.stop();
    ++fAsked;
    fTitle = window->findChild<QLabel*>("MainInstruction")->text().toStdString();
    testing::SaveScreenshot(*window, "QueryComposerApplyQuestion");
    auto* const button = window->findChild<QAbstractButton*>(QString("Button%1").arg(fAnswer));
    if (button != nullptr) button->click();
    if (window->isVisible()) window->reject();
  }
  static TTaskDialogWindow* Visible() {
    for (QWidget* const widget : QApplication::topLevelWidgets())
      if (auto* const window = dynamic_cast<TTaskDialogWindow*>(widget); window != nullptr && window->isVisible())
        return window;
    return nullptr;
  }

  QTimer fTimer;
  int fAnswer = 0;
  std::chrono::steady_clock::time_point fStarted;
  int fAsked = 0;
  std::string fTitle;
};

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class QueryComposerTest : public ::testing::Test {
 protected:
  QueryComposerTest() {
    fComposer.SetSyncEdit(&fSearchEdit);
    fComposer.SetOnComposerHide([this](QObject&) { ++fHidden; });
  }

  // Shows the composer, lets the steps fill its fields, and closes it with
  // the key (Enter, Escape) or, with none, by a click elsewhere.
  void Compose(const std::function<void()>& fill, std::optional<Qt::Key> key = Qt::Key_Return) {
    ASSERT_TRUE(testing::ShowFocused(fComposer, *fComposer.FileNameEdit));
    fill();
    if (key) {
      QTest::keyClick(QApplication::focusWidget(), *key);
    } else {
      testing::TElsewhereWindow elsewhere;
      elsewhere.Click();
      ASSERT_TRUE(testing::ProcessEventsUntil([this] { return !fComposer.isVisible(); }));
    }
    ASSERT_FALSE(fComposer.isVisible());
  }

  static void Type(QWidget* control, const QString& text) {
    control->setFocus();
    QTest::keyClicks(control, text);
  }

  testing::TTemporaryFolder fFolder;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
  QLineEdit fSearchEdit;
  TQelQueryComposer fComposer;
  TApplyQuestionDriver fQuestion;
  int fHidden = 0;
};

// Typing into a field ticks its row; Enter writes the composed query into
// the empty search edit without asking.
TEST_F(QueryComposerTest, FieldsTickTheirRowsAndEnterWritesAnEmptySearchEdit) {
  Compose([this] {
    testing::SaveScreenshot(fComposer, "QueryComposer");
    Type(fComposer.FileNameRegExEdit, "copy");
    EXPECT_TRUE(fComposer.FileNameRegExRadioBtn->isChecked());
    EXPECT_FALSE(fComposer.FileNameRadioBtn->isChecked());
    Type(fComposer.FileExtensionEdit, "txt, doc");
    Type(fComposer.FileCreatorEdit, "John");
    EXPECT_TRUE(fComposer.FileCreatorCheckBox->isChecked());
    Type(&fComposer.FileDateCombobox->EditField(), "1.2.2024");
    EXPECT_TRUE(fComposer.FileDateCheckBox->isChecked());
    Type(fComposer.FileContentEdit, "invoice");
    testing::SaveScreenshot(fComposer, "QueryComposerFilled");
  });
  EXPECT_EQ(fComposer.ModalResult(), TPopupResult::mrOk);
  EXPECT_EQ(fSearchEdit.text().toStdString(),
            "~copy (ext: txt,ext: doc) creator: John modified: 1.2.2024 cont: invoice");
  EXPECT_EQ(fSearchEdit.cursorPosition(), fSearchEdit.text().size());
  EXPECT_TRUE(fComposer.ValueChanged());
  EXPECT_EQ(fQuestion.Asked(), 0);
  EXPECT_EQ(fHidden, 1);
}

// Nothing composed, or the edit's own query in other letter case: the edit
// stays as it is, and nobody is asked.
TEST_F(QueryComposerTest, NothingNewLeavesTheSearchEditAlone) {
  fSearchEdit.setText("DOCU");
  fQuestion.AnswerNext(TQelQueryComposer::kApplyAnswerYes);
  Compose([] {});
  EXPECT_EQ(fSearchEdit.text(), "DOCU");
  Compose([this] { Type(fComposer.FileNameEdit, "docu"); });
  EXPECT_EQ(fSearchEdit.text(), "DOCU");
  EXPECT_FALSE(fComposer.ValueChanged());
  EXPECT_EQ(fQuestion.Asked(), 0);
}

// Over another query the composer asks first: "Yes" writes, "Cancel" and a
// closed question keep the edit and put the fields back, a focus loss
// counts as Execute.
TEST_F(QueryComposerTest, AQueryInTheEditIsReplacedOnlyAfterYes) {
  struct TCase {
    const char* Description;
    int Answer;
    std::optional<Qt::Key> Key;
    const char* Edit;
    TPopupResult Result;
  };
  const TCase cases[] = {
      {"yes", TQelQueryComposer::kApplyAnswerYes, Qt::Key_Return, "report", TPopupResult::mrOk},
      {"yes after a click elsewhere", TQelQueryComposer::kApplyAnswerYes, std::nullopt, "report", TPopupResult::mrNone},
      {"cancel", TQelQueryComposer::kApplyAnswerCancel, Qt::Key_Return, "old query", TPopupResult::mrCancel},
      {"closed", 0, Qt::Key_Return, "old query", TPopupResult::mrCancel},
  };
  for (const TCase& row : cases) {
    SCOPED_TRACE(row.Description);
    fSearchEdit.setText("old query");
    fComposer.ResetBtnClick();
    const int asked = fQuestion.Asked();
    fQuestion.AnswerNext(row.Answer);
    Compose([this] { Type(fComposer.FileNameEdit, "report"); }, row.Key);
    EXPECT_EQ(fQuestion.Asked(), asked + 1);
    EXPECT_EQ(fQuestion.Title(), "Start a search with the specified search criteria?");
    EXPECT_EQ(fSearchEdit.text().toStdString(), row.Edit);
    EXPECT_EQ(fComposer.ModalResult(), row.Result);
    // Refused, the fields are what they were when the composer showed.
    EXPECT_EQ(fComposer.FileNameEdit->text().isEmpty(), row.Result == TPopupResult::mrCancel);
  }
}

// "Yes, always" is asked once: it is kept in the options' list of remembered
// answers, written to Settings.xml and still holds after a restart.
TEST_F(QueryComposerTest, YesAlwaysIsRememberedInTheSettingsFile) {
  fSearchEdit.setText("old query");
  fQuestion.AnswerNext(TQelQueryComposer::kApplyAnswerAlways);
  Compose([this] { Type(fComposer.FileNameEdit, "report"); });
  EXPECT_EQ(fQuestion.Asked(), 1);
  EXPECT_EQ(fSearchEdit.text(), "report");
  fOptions->WriteOptions();
  fOptions.reset();

  const std::string settings = fFolder / "Settings.xml";
  QProcess xmllint;
  xmllint.start("xmllint", {"--xpath",
                            QString("string(//DoNotAskAgainList/Item[Key='%1']/Value)")
                                .arg(TQelQueryComposer::kApplyQuestionId),
                            QString::fromStdString(settings)});
  ASSERT_TRUE(xmllint.waitForFinished(10000));
  EXPECT_EQ(xmllint.readAllStandardOutput().trimmed().toStdString(), "101") << FileText(settings);

  fOptions = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
  fSearchEdit.setText("another query");
  Compose([this] { Type(fComposer.FileContentEdit, "invoice"); });
  EXPECT_EQ(fSearchEdit.text(), "report cont: invoice");
  EXPECT_EQ(fQuestion.Asked(), 1);
}

// Escape puts the search edit's text back and keeps the fields as edited;
// Cancel also puts back the fields, the "not" box with them.
TEST_F(QueryComposerTest, EscapeRestoresTheEditCancelAlsoTheFields) {
  fSearchEdit.setText("before");
  Compose([this] { Type(fComposer.FileNameEdit, "report"); }, Qt::Key_Escape);
  EXPECT_EQ(fComposer.ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(fSearchEdit.text(), "before");
  EXPECT_EQ(fComposer.FileNameEdit->text(), "report");
  EXPECT_EQ(fQuestion.Asked(), 0);

  ASSERT_TRUE(testing::ShowFocused(fComposer, *fComposer.FileNameEdit));
  Type(fComposer.FileNameEdit, "s");
  fComposer.FileNameNotCB->setChecked(true);
  Type(fComposer.FileNameRegExEdit, "x+");
  ASSERT_TRUE(fComposer.FileNameRegExRadioBtn->isChecked());
  QTest::mouseClick(fComposer.CancelBtn, Qt::LeftButton);
  EXPECT_FALSE(fComposer.isVisible());
  EXPECT_EQ(fComposer.ModalResult(), TPopupResult::mrCancel);
  EXPECT_EQ(fComposer.FileNameEdit->text(), "report");
  EXPECT_FALSE(fComposer.FileNameNotCB->isChecked());
  EXPECT_TRUE(fComposer.FileNameEdit->isEnabled());
  EXPECT_TRUE(fComposer.FileNameRadioBtn->isChecked());
  EXPECT_TRUE(fComposer.FileNameRegExEdit->text().isEmpty());
  EXPECT_EQ(fSearchEdit.text(), "before");
  EXPECT_EQ(fHidden, 2);
}

// The group list follows the options' groups and keeps the chosen text; the
// group radio button takes the first group when none is chosen, and the
// chosen interval composes its dates.
TEST_F(QueryComposerTest, GroupsAndIntervalsComeFromTheirLists) {
  const auto groups = New<TFileTypeGroups>();
  groups->Add(New<TFileTypeGroup>("Videos", "*.mp4;*.mkv", "", ""));
  groups->Add(New<TFileTypeGroup>("Documents", "*.odt", "", ""));
  fComposer.UpdateFileTypes(*groups);
  ASSERT_TRUE(fComposer.FileGroupsBox->Items());
  EXPECT_EQ(*fComposer.FileGroupsBox->Items(), (QStringList{"Videos", "Documents"}));
  ASSERT_EQ(fComposer.FileDateCombobox->Items()->size(), 8);
  Compose([this, &groups] {
    QTest::mouseClick(fComposer.FileGroupsRadioBtn, Qt::LeftButton);
    EXPECT_EQ(fComposer.FileGroupsBox->Text(), "Videos");
    fComposer.FileDateCombobox->SetText("Today");
    EXPECT_TRUE(fComposer.FileDateCheckBox->isChecked());
    fComposer.UpdateFileTypes(*groups);
    EXPECT_EQ(fComposer.FileGroupsBox->Text(), "Videos");
    fComposer.FileNameEdit->setFocus();
  });
  const TQueryComposerFields fields = fComposer.Fields();
  EXPECT_EQ(fields.DateInterval, TIntervalDefinition::ThisDay);
  EXPECT_EQ(fSearchEdit.text().toStdString(),
            "filetype: Videos modified: " + IntervalQueryText(TIntervalDefinition::ThisDay));
}

// A press on the title or the first header moves the window, and closes
// an open help balloon; each help button has its text.
TEST_F(QueryComposerTest, HelpTextsAndTheHeadersPress) {
  ASSERT_TRUE(testing::ShowFocused(fComposer, *fComposer.FileNameEdit));
  for (TQelBalloonHelpButton* const button :
       {fComposer.FileNameHelpBtn, fComposer.FileNameRegExHelpBtn, fComposer.ExtensionHelpBtn,
        fComposer.FileGroupsHelpBtn, fComposer.FileCreatorHelpBtn, fComposer.FileDateHelpBtn,
        fComposer.FileContentHelpBtn, fComposer.QueryComposerHelpBtn})
    EXPECT_FALSE(button->BalloonHelpText.isEmpty()) << button->objectName().toStdString();
  EXPECT_TRUE(fComposer.FileNameHelpBtn->BalloonHelpText.endsWith("\n\nExample: 'docu'"));
  fComposer.FileNameHelpBtn->ToggleBalloonHelp();
  ASSERT_TRUE(fComposer.FileNameHelpBtn->HelpHint().Showing());
  // Another button's balloon replaces it.
  fComposer.FileDateHelpBtn->click();
  EXPECT_FALSE(fComposer.FileNameHelpBtn->HelpHint().Showing());
  QTest::mousePress(fComposer.FileNameGroupHeaderPanel, Qt::LeftButton);
  EXPECT_FALSE(fComposer.FileDateHelpBtn->HelpHint().Showing());
  QTest::mouseRelease(fComposer.FileNameGroupHeaderPanel, Qt::LeftButton);
  EXPECT_TRUE(fComposer.isVisible());
  fComposer.close();
}

class TFixedContrastPalette : public THeadlessSystemPalette {
 public:
  explicit TFixedContrastPalette(bool high) : fHigh(high) {}
  [[nodiscard]] bool IsHighContrast() const override { return fHigh; }

 private:
  bool fHigh;
};

// The composer's own colours stay off while the desktop asks for high
// contrast.
TEST(QueryComposerColors, HighContrastKeepsTheDesktopColours) {
  for (const bool high : {false, true}) {
    SCOPED_TRACE(high ? "high contrast" : "normal");
    SetSystemPalette(New<TFixedContrastPalette>(high));
    TQelQueryComposer composer;
    const QColor header = composer.FileNameGroupHeaderPanel->palette().color(QPalette::Window);
    EXPECT_EQ(header == QColor(246, 247, 248), !high);
    EXPECT_EQ(composer.FileNameGroupHeaderPanel->autoFillBackground(), !high);
    SetSystemPalette(nullptr);
  }
}

}  // namespace
}  // namespace qel
