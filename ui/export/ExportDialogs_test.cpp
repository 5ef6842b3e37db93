/*
 * Drives the dialogs without a person: a task-dialog handler answers the warning, and a zero timer
 * operates the page setup from inside its modal loop. The tests replace process-wide state, namely
 * the dialog handler, the no-GUI flag, the printer platform and the path shortener, and put it
 * back at their end. The last test sends paths through the subject placeholders and the header
 * encoding to see what a mail would carry.
 */
#include "ui/export/ExportDialogs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "export/BaseExport.h"
#include "export/mail/EmailExport.h"
#include "export/mail/SmtpTransfer.h"
#include "model/ResultObjectsTesting.h"
#include "options/common/PrinterPlatform.h"
#include "product/MediaOptions.h"
#include "ui/export/PageSetupFrame.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

TEST(InvalidEmailSettingsDialogTest, ReviewRunsTheActionCancelDoesNotAndWithoutActionOnlyCancelIsOffered) {
  struct Case {
    bool WithAction;
    int Answer;
    std::vector<int> Buttons;
    int Triggered;
  };
  // The last row answers with a button that was not offered. The dialog must then neither run an
  // action nor touch the null pointer, so the count stays 0.
  const Case cases[] = {
      {true, kReviewEmailSettingsResult, {kReviewEmailSettingsResult, kCancelEmailSettingsResult}, 1},
      {true, kCancelEmailSettingsResult, {kReviewEmailSettingsResult, kCancelEmailSettingsResult}, 0},
      // Review has nothing to open: it is not offered.
      {false, kReviewEmailSettingsResult, {kCancelEmailSettingsResult}, 0},
  };
  for (const Case& c : cases) {
    QAction action("Email options");
    int triggered = 0;
    QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
    std::vector<int> buttons;
    std::string title;
    std::string text;
    int defaultButton = 0;
    // The handler refers to locals of this round. The next round, or the handler set after the
    // loop, replaces it before another dialog is asked for.
    SetTaskDialogHandler([&](TTaskDialogProperties& properties) {
      for (int i = 0; i < properties.CustomButtons().Count(); ++i)
        buttons.push_back(properties.CustomButtons().Get(i).ModalResult);
      title = properties.MessageTitle;
      text = properties.MessageText;
      defaultButton = properties.DefaultButton;
      return c.Answer;
    });
    ShowInvalidEmailSettingsDialog("The SMTP server is missing.", c.WithAction ? &action : nullptr);
    EXPECT_EQ(buttons, c.Buttons);
    // The first button is also the default in each row: review when there is an action, cancel
    // when there is none.
    EXPECT_EQ(defaultButton, c.Buttons.front());
    EXPECT_EQ(title, "Invalid email settings");
    EXPECT_EQ(text, "The SMTP server is missing.");
    EXPECT_EQ(triggered, c.Triggered);
  }
  // Without a user interface nobody is asked.
  bool asked = false;
  // This handler is in place before the flag is set, so a dialog requested by mistake is recorded
  // instead of waiting for input.
  SetTaskDialogHandler([&](TTaskDialogProperties&) {
    asked = true;
    return mrCancel;
  });
  SetNoGui(true);
  QAction action("Email options");
  ShowInvalidEmailSettingsDialog("x", &action);
  // The flag is process-wide; left on, it would silence the dialogs of later tests.
  SetNoGui(false);
  EXPECT_FALSE(asked);
  // The handler above refers to a local variable and must not stay installed after the test
  // returns.
  SetTaskDialogHandler({});
}

// One printer with index 0 is the least that counts as a current printer, so the page setup reads
// and writes its orientation.
class TOnePrinter final : public TInterfacedObject, public virtual IPrinterPlatform {
 public:
  [[nodiscard]] std::vector<std::string> Printers() const override { return {"Office"}; }
  [[nodiscard]] int PrinterIndex() const override { return 0; }
  void SetPrinterIndex(int) override {}
  [[nodiscard]] bool Printing() const override { return false; }
  [[nodiscard]] std::string DefaultPrinterName() const override { return "Office"; }
  [[nodiscard]] TPrinterOrientation Orientation() const override { return fOrientation; }
  void SetOrientation(TPrinterOrientation pOrientation) override { fOrientation = pOrientation; }

 private:
  // Landscape differs from the portrait that the test later chooses, so a missing write to the
  // printer is noticed.
  TPrinterOrientation fOrientation = TPrinterOrientation::poLandscape;
};

// Runs pUser on the page setup frame of the modal dialog once it shows.
void WhenPageSetupShows(std::function<void(QDialog&, TPageSetupFrame&)> pUser) {
  // The timer is set before the dialog exists and fires once the dialog's own event loop runs. The
  // caller is blocked in that loop meanwhile, so pUser may refer to the caller's locals.
  QTimer::singleShot(0, [pUser = std::move(pUser)] {
    QDialog* dialog = nullptr;
    TPageSetupFrame* frame = nullptr;
    // The timer can fire before the dialog is on screen, so events are processed until its frame
    // is found and it is visible.
    const bool shown = qel::testing::ProcessEventsUntil([&] {
      dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      frame = dialog != nullptr ? dialog->findChild<TPageSetupFrame*>() : nullptr;
      return frame != nullptr && dialog->isVisible();
    });
    if (!shown) {
      ADD_FAILURE() << "the page setup did not show";
      // Without closing the modal widget, the call that opened it would never return and the test
      // would hang.
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      return;
    }
    pUser(*dialog, *frame);
  });
}

TEST(PageSetupDialogTest, StartsWithTheMarginsAndPrinterOrientationAndStoresThemOnlyOnOk) {
  const auto printer = New<TOnePrinter>();
  SetPrinterPlatform(printer);
  TMediaSettings settings(TMediaType::cmPrinter);
  settings.SetPrintMargins(TRect{100, 150, 200, 250});
  std::vector<double> shown;
  // Starts as the opposite of the printer's landscape, so the check below fails if the frame was
  // never given the printer's orientation.
  TPrinterOrientation shownOrientation = TPrinterOrientation::poPortrait;
  WhenPageSetupShows([&](QDialog& dialog, TPageSetupFrame& frame) {
    shown = {frame.MarginLeft(), frame.MarginTop(), frame.MarginRight(), frame.MarginBottom()};
    shownOrientation = frame.Orientation();
    // Both values are changed before the rejection; otherwise the unchanged settings afterwards
    // would prove nothing.
    frame.SetMarginLeft(300);
    frame.SetOrientation(TPrinterOrientation::poPortrait);
    dialog.reject();
  });
  EXPECT_FALSE(ShowPageSetupDialog(settings));
  ASSERT_EQ(shown.size(), 4u);
  // The frame works with doubles, and a value read back may differ slightly from the one set,
  // hence the tolerance of 1.
  EXPECT_NEAR(shown[0], 100, 1);
  EXPECT_NEAR(shown[1], 150, 1);
  EXPECT_NEAR(shown[2], 200, 1);
  EXPECT_NEAR(shown[3], 250, 1);
  EXPECT_EQ(shownOrientation, TPrinterOrientation::poLandscape);
  EXPECT_EQ(settings.GetPrintMargins(), (TRect{100, 150, 200, 250}));
  EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poLandscape);

  // The second round starts from the same 100, 150, 200, 250, since the rejected one stored
  // nothing.
  WhenPageSetupShows([&](QDialog& dialog, TPageSetupFrame& frame) {
    frame.SetMarginLeft(300);
    frame.SetMarginBottom(120);
    frame.SetOrientation(TPrinterOrientation::poPortrait);
    qel::testing::SaveScreenshot(dialog, "page_setup_dialog");
    dialog.accept();
  });
  EXPECT_TRUE(ShowPageSetupDialog(settings));
  const TRect stored = settings.GetPrintMargins();
  EXPECT_NEAR(stored.Left, 300, 1);
  // Top and right were not edited and must come back exactly: rounding has to remove any small
  // deviation picked up in the frame, or each accepted dialog could shift the margins.
  EXPECT_EQ(stored.Top, 150);
  EXPECT_EQ(stored.Right, 200);
  EXPECT_NEAR(stored.Bottom, 120, 1);
  EXPECT_EQ(printer->Orientation(), TPrinterOrientation::poPortrait);
  // The platform is process-wide, so the test printer is taken away from the tests that follow.
  SetPrinterPlatform(nullptr);
}

// The installed shortening measures with the application's font, so a
// long path in a subject is cut to the width; a short one stays whole.
TEST(SubjectPathShortenerTest, LongPathsAreCutShortOnesStay) {
  InstallSubjectPathShortener();
  const auto root = testing::TFakeResultRoot::Create("/data");
  const auto top = root->Top();
  top->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), "/d/r");
  EXPECT_EQ(ReplaceSubjectPlaceholders("Scan %SCANPATH%", top), "Scan /d/r");
  const std::string longPath = "/mnt/data/" + std::string(300, 'x') + "/report.txt";
  top->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), longPath);
  const std::string subject = ReplaceSubjectPlaceholders("Scan %SCANPATH%", top);
  // The path has 10 + 300 + 11 = 321 characters and the subject adds 5 for "Scan ". An uncut
  // subject would have 326, so at least 6 must have gone.
  EXPECT_LT(subject.size(), longPath.size());
  EXPECT_NE(subject.find("..."), std::string::npos);

  // A path with a line break stays inside the encoded subject: no line of
  // the header starts anew, so it cannot add a header of its own.
  top->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), "/d/x\r\nBcc: evil@example.org");
  const std::string header = "Subject: " + EncodeMailHeaderText(ReplaceSubjectPlaceholders("Scan %SCANPATH%", top));
  EXPECT_EQ(header.find("Bcc:"), std::string::npos) << header;
  // A mail header may be folded over several lines, but each further line must begin with a space
  // or a tab. The loop looks at the character after every line feed; the length check before it
  // also rules out a header that ends in one.
  for (std::size_t at = header.find('\n'); at != std::string::npos; at = header.find('\n', at + 1)) {
    ASSERT_LT(at + 1, header.size()) << header;
    EXPECT_TRUE(header[at + 1] == ' ' || header[at + 1] == '\t') << header;
  }
  // An empty function replaces the shortener, so later tests do not measure with this
  // application's font.
  SetSubjectPathShortener({});
}

}  // namespace
}  // namespace qel
