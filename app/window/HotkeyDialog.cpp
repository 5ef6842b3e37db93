/*
 * Shows the hotkey choice and writes it to the options, with the global hotkey switched off in
 * between. Showing the dialog loads the option into the radio buttons and the edit, then
 * unregisters the hotkey. The widgets hold the choice until Apply copies it to the options; a
 * dialog that is cancelled never gets that far. Closing ends in done, which registers whatever the
 * options hold by then, so Apply has to run before accept.
 */
#include "app/window/HotkeyDialog.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

#include "core/Translate.h"
#include "platform/GlobalHotkeyKeys.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {

namespace {

QString HotkeyDialogText(const char* text) { return QString::fromStdString(Translate(text)); }

}  // namespace

// The edit starts with Ctrl+U, which is what the user finds there when the option is double Ctrl,
// since showEvent fills the edit just for a key combination. The change handler is connected
// later, so this initial value does not select the custom radio button.
THotkeyDialog::THotkeyDialog(IQelHotkeyEvent& pHotkeyEvent, std::shared_ptr<tolvane::TGlobalOptions> pOptions,
                             QWidget* const pParent)
    : TQELForm<QDialog>(pParent),
      fHotkeyEvent(pHotkeyEvent),
      fOptions(std::move(pOptions)),
      fCtrlRadioBtn(new QRadioButton(this)),
      fHotkeyRadioBtn(new QRadioButton(this)),
      fHotkeyEdit(new TQelHotKey(QKeySequence(Qt::CTRL | Qt::Key_U), this)),
      fOKButton(new QPushButton(HotkeyDialogText("Apply"), this)) {
  setObjectName("ChooseHotkeyForm");
  setWindowTitle(HotkeyDialogText("Tolvane hotkey"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  SetBorderStyle(TFormBorderStyle::bsSingle);
  SetPosition(TFormPosition::poMainFormCenter);
  SetPreserveFormSettings(false);

  fCtrlRadioBtn->setObjectName("CtrlRadioBtn");
  fHotkeyRadioBtn->setObjectName("HotkeyRadioBtn");
  fHotkeyEdit->setObjectName("HotkeyEdit");
  fOKButton->setObjectName("OKButton");
  auto* const group = new QButtonGroup(this);
  group->setObjectName("HotkeyRadioButtons");
  group->addButton(fCtrlRadioBtn);
  group->addButton(fHotkeyRadioBtn);

  auto* const ctrlLabel = new QLabel(HotkeyDialogText("Use 2x Ctrl as hotkey"), this);
  ctrlLabel->setObjectName("CtrlHotkeyLabel");
  ctrlLabel->setBuddy(fCtrlRadioBtn);
  auto* const ctrlRow = new QHBoxLayout;
  ctrlRow->addWidget(fCtrlRadioBtn);
  ctrlRow->addWidget(ctrlLabel, 1);
  auto* const customRow = new QHBoxLayout;
  customRow->addWidget(fHotkeyRadioBtn);
  customRow->addWidget(fHotkeyEdit, 1);
  customRow->addWidget(fOKButton);
  auto* const panel = new QVBoxLayout(this);
  panel->addLayout(ctrlRow);
  panel->addLayout(customRow);
  setFixedSize(ScaleValue(*this, 316), ScaleValue(*this, 77));

  // Typing a combination chooses it; choosing it moves to the edit. Qt 6.4's
  // edit takes up to four combinations: a hotkey is one.
  connect(fHotkeyEdit, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence& sequence) {
    // Setting the shortened sequence emits keySequenceChanged again and re-enters this handler;
    // with one combination left the nested call skips this branch, so it ends there.
    if (sequence.count() > 1) {
      fHotkeyEdit->setKeySequence(QKeySequence(sequence[0]));
    }
    // Clearing the edit also arrives here, with an empty sequence, and must leave the chosen radio
    // button alone.
    if (!sequence.isEmpty()) {
      fHotkeyRadioBtn->setChecked(true);
    }
  });
  // The signal is clicked, not toggled, so the setChecked calls in the handler above and in
  // showEvent do not move the focus.
  connect(fHotkeyRadioBtn, &QRadioButton::clicked, this, [this] { fHotkeyEdit->setFocus(); });
  connect(fOKButton, &QPushButton::clicked, this, [this] {
    Apply();
    accept();
  });
  // Enter anywhere applies and closes, also inside the edit, which would
  // otherwise take Enter as the new hotkey.
  fHotkeyEdit->installEventFilter(this);
  // An event filter sees just the events of the object it is installed on, so the widgets inside
  // the edit need it as well.
  for (QWidget* const child : fHotkeyEdit->findChildren<QWidget*>()) {
    child->installEventFilter(this);
  }
}

void THotkeyDialog::showEvent(QShowEvent* const pEvent) {
  TQELForm<QDialog>::showEvent(pEvent);
  const std::uint16_t shortcut = fOptions->GetActivateShortcut();
  if (shortcut == platform::kDoubleCtrlHotkey) {
    fCtrlRadioBtn->setChecked(true);
    fCtrlRadioBtn->setFocus();
  } else {
    // Checked explicitly, because a shortcut without a key sequence leaves the edit empty and the
    // change handler then selects nothing.
    fHotkeyRadioBtn->setChecked(true);
    fHotkeyEdit->setKeySequence(KeySequenceOfHotkey(shortcut));
    fHotkeyEdit->setFocus();
  }
  fHotkeyEvent.UnRegisterApplicationHotkey();
}

bool THotkeyDialog::eventFilter(QObject* const pWatched, QEvent* const pEvent) {
  if (pEvent->type() == QEvent::KeyPress) {
    const auto* const key = static_cast<QKeyEvent*>(pEvent);
    // Enter on the keypad carries KeypadModifier, so that flag is masked out before the
    // comparison. Enter with Ctrl, Shift or Alt passes through and can still be typed as a hotkey.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      Apply();
      accept();
      return true;
    }
  }
  return TQELForm<QDialog>::eventFilter(pWatched, pEvent);
}

// The radio button decides, not the content of the edit: with Ctrl chosen, a combination left in
// the edit is ignored. Ctrl+Shift+K is stored as 0x4000 | 0x2000 | 0x4B = 0x604B.
void THotkeyDialog::Apply() {
  if (fCtrlRadioBtn->isChecked()) {
    fOptions->SetActivateShortcut(platform::kDoubleCtrlHotkey);
  } else if (const auto shortcut = HotkeyOfKeySequence(fHotkeyEdit->keySequence()); shortcut) {
    fOptions->SetActivateShortcut(*shortcut);
  }
}

// Accepting, rejecting and the close button all come through here, which makes it the one place
// that brings the hotkey back. After a cancel the options are unchanged, so the previous hotkey
// returns.
void THotkeyDialog::done(const int pResult) {
  TQELForm<QDialog>::done(pResult);
  fHotkeyEvent.RegisterApplicationHotkey();
}

}  // namespace qel
