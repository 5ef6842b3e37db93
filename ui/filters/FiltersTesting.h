#pragma once
// Helpers of the filter dialogs' tests: private options in a temporary
// folder, and a look at the message and input boxes the dialogs open.

#include <memory>
#include <string>

#include <QtGui/QTextDocumentFragment>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>

#include "options/global/GlobalOptionsConfig.h"
#include "platform/RegistryTesting.h"
#include "product/Options.h"
#include "tests/PathsTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel::testing {

// Options of their own, written only when asked, to <folder>/Settings.xml.
struct TFilterOptionsFixture {
  platform::testing::TScopedRegistryRoot Registry;
  TTemporaryFolder Folder;
  std::shared_ptr<tolvane::TGlobalOptions> Options = New<tolvane::TGlobalOptions>(
      TGlobalOptionsConfig::Create(Folder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
};

// Every label's text of a dialog, one per line.
inline std::string DialogTexts(QDialog& dialog) {
  std::string texts;
  for (const QLabel* const label : dialog.findChildren<QLabel*>())
    if (!label->text().isEmpty()) {
      const bool rich = label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text());
      const QString text = rich ? QTextDocumentFragment::fromHtml(label->text()).toPlainText() : label->text();
      texts += text.toStdString() + "\n";
    }
  return texts;
}

// The dialog's button whose caption, without its "&", is the text.
inline QAbstractButton* DialogButton(QDialog& dialog, const QString& caption) {
  for (QAbstractButton* const button : dialog.findChildren<QAbstractButton*>())
    if (button->text().remove('&') == caption) return button;
  return nullptr;
}

// The next modal dialog: its texts are kept in the answer, then the button
// is clicked (the dialog is rejected when it has none).
inline std::shared_ptr<std::string> AnswerNextDialog(const QString& caption) {
  auto texts = std::make_shared<std::string>();
  OnModalDialog([texts, caption](QDialog& dialog) {
    *texts += DialogTexts(dialog);
    if (QAbstractButton* const button = DialogButton(dialog, caption))
      button->click();
    else
      dialog.reject();
  });
  return texts;
}

// The next input box gets the text and is confirmed; the answer is the
// text it showed.
inline std::shared_ptr<std::string> TypeIntoNextInputBox(const std::string& text) {
  auto shownValue = std::make_shared<std::string>();
  OnModalDialog([text, shownValue](QDialog& dialog) {
    QLineEdit* const edit = dialog.findChild<QLineEdit*>();
    if (edit != nullptr) *shownValue = edit->text().toStdString();
    if (edit != nullptr) edit->setText(QString::fromStdString(text));
    if (QAbstractButton* const ok = DialogButton(dialog, "OK"))
      ok->click();
    else
      dialog.accept();
  });
  return shownValue;
}

}  // namespace qel::testing
