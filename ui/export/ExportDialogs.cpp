/*
 * Shows a warning and a page setup form around exports, and supplies the text measurement that
 * shortens paths in e-mail subjects. The page setup copies margins and orientation into a frame,
 * runs it modally and writes them back only after acceptance. The shortener is a stored callback
 * that outlives the call installing it, so it carries its own copy of the font.
 */
#include "ui/export/ExportDialogs.h"

#include <cmath>

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include "core/CommandLine.h"
#include "core/Translate.h"
#include "core/logging/TaskDialog.h"
#include "export/mail/EmailExport.h"
#include "options/common/PrinterPlatform.h"
#include "product/MediaOptions.h"
#include "ui/export/PageSetupFrame.h"
#include "ui/kit/DrawingText.h"
#include "ui/kit/SingleControlDialog.h"

namespace qel {

void ShowInvalidEmailSettingsDialog(const std::string& pErrorMessage, QAction* pShowEmailOptionsAction) {
  if (IsNoGui()) return;
  TTaskDialogProperties properties;
  properties.DialogCaption = Translate("Invalid email settings");
  properties.MessageTitle = Translate("Invalid email settings");
  properties.MessageText = pErrorMessage;
  properties.IconType = TQelDialogIcon::diWarning;
  properties.CommonButtons = TQelDialogButtons{};
  if (pShowEmailOptionsAction != nullptr) {
    properties.CustomButtons().Add(Translate("Review settings"), Translate("Go to the email settings page."),
                                   kReviewEmailSettingsResult);
    properties.DefaultButton = kReviewEmailSettingsResult;
  } else {
    properties.DefaultButton = kCancelEmailSettingsResult;
  }
  properties.CustomButtons().Add(Translate("&Cancel"), Translate("Cancel and go back."), kCancelEmailSettingsResult);
  // The handler can answer with the review result even when that button was not added, so the
  // pointer is tested again before it is used.
  if (ShowTaskDialog(properties) == kReviewEmailSettingsResult && pShowEmailOptionsAction != nullptr)
    pShowEmailOptionsAction->trigger();
}

namespace {

// The current printer; nullptr when none is installed or chosen.
std::shared_ptr<IPrinterPlatform> CurrentPrinter() {
  auto platform = GetPrinterPlatform();
  // An index below zero counts as no choice, so callers need to test only for null.
  return platform && !platform->Printers().empty() && platform->PrinterIndex() >= 0 ? platform : nullptr;
}

}  // namespace

bool ShowPageSetupDialog(TMediaSettings& pMediaSettings) {
  // Declared before the dialog, which hands it back when it ends.
  TPageSetupFrame frame;
  const TRect& margins = pMediaSettings.GetPrintMargins();
  frame.SetMarginLeft(margins.Left);
  frame.SetMarginRight(margins.Right);
  frame.SetMarginTop(margins.Top);
  frame.SetMarginBottom(margins.Bottom);
  const auto printer = CurrentPrinter();
  if (printer) frame.SetOrientation(printer->Orientation());
  TSingleControlDialog dialog(&frame);
  dialog.SetTitle(QString::fromStdString(Translate("Page Setup")));
  if (dialog.Show() != QDialog::Accepted) return false;
  const auto rounded = [](double pValue) { return static_cast<std::int32_t>(std::lround(pValue)); };
  // TRect takes left, top, right, bottom, which is not the order of the setters above. A margin of
  // 149.98 is stored as 150.
  pMediaSettings.SetPrintMargins(TRect{rounded(frame.MarginLeft()), rounded(frame.MarginTop()),
                                       rounded(frame.MarginRight()), rounded(frame.MarginBottom())});
  // This is the printer object read before the dialog opened, so orientation goes back to where it
  // came from even if the current platform changed meanwhile.
  if (printer) printer->SetOrientation(frame.Orientation());
  return true;
}

void InstallSubjectPathShortener() {
  // The font is taken here, on the GUI thread; the subject is made on a worker.
  SetSubjectPathShortener([font = QApplication::font()](const std::string& pPath, int pMaxWidth) {
    // The metrics are built for each call from the captured font, so nothing is shared between
    // calls on different threads.
    const QFontMetrics metrics(font);
    return ShortenFileNameToWidth(QString::fromStdString(pPath), pMaxWidth, &metrics).toStdString();
  });
}

}  // namespace qel
