/*
 * Builds a dialog's button row as one widget. Cancel and Help are wired here, while OK and the
 * optional left button are only created, so the owning dialog must connect them. The buttons are
 * children of the panel and the panel is a child of the dialog, so Qt deletes them together.
 */
#include "ui/filters/DialogButtonPanel.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "core/Translate.h"
#include "ui/kit/Form.h"

namespace qel {

namespace {

QString ButtonPanelText(const char* text) { return QString::fromStdString(Translate(text)); }

QPushButton* NewPanelButton(QWidget& panel, const char* name, const QString& caption, const QString& hint) {
  auto* const button = new QPushButton(caption, &panel);
  button->setObjectName(name);
  button->setToolTip(hint);
  // Inside a QDialog a QPushButton is auto-default unless told otherwise, and would take Enter
  // away from OK as soon as it got the focus.
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TDialogButtonPanel::TDialogButtonPanel(QDialog& pDialog, TQELFormCore& pForm, const QString& pLeftCaption,
                                       const QString& pLeftHint)
    : QWidget(&pDialog),
      fOkBtn(NewPanelButton(*this, "OkBtn", ButtonPanelText("&OK"),
                            ButtonPanelText("Apply changes and close dialog."))),
      fCancelBtn(NewPanelButton(*this, "CancelBtn", ButtonPanelText("&Cancel"),
                                ButtonPanelText("Discard changes and close dialog."))),
      fHelpBtn(NewPanelButton(*this, "HelpBtn", ButtonPanelText("Help (F1)"), ButtonPanelText("Display help file."))) {
  setObjectName("ButtonPanel");
  auto* const layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!pLeftCaption.isEmpty()) {
    fLeftBtn = NewPanelButton(*this, "DefaultButton", pLeftCaption, pLeftHint);
    layout->addWidget(fLeftBtn);
  }
  layout->addStretch(1);
  layout->addWidget(fOkBtn);
  layout->addWidget(fCancelBtn);
  layout->addWidget(fHelpBtn);
  fOkBtn->setDefault(true);
  connect(fCancelBtn, &QPushButton::clicked, &pDialog, &QDialog::reject);
  // The captured dialog is also the context object, so the connection ends with it; pForm must
  // live at least as long.
  connect(fHelpBtn, &QPushButton::clicked, &pDialog, [&pForm, &pDialog] { pForm.ShowHelp(&pDialog); });
}

}  // namespace qel
