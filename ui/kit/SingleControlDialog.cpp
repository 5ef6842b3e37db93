/*
 * Shows a single control in a modal dialog, with an optional message above it and a row of buttons
 * below. The dialog is either the caller's or one made and owned here. The constructor moves the
 * control into the dialog, the caller then adjusts message, title and captions, and Show builds
 * the widgets once and runs the dialog. An event filter sets the minimum size when the dialog
 * appears, and the destructor gives a borrowed control back to its former parent. The two static
 * functions wrap this whole sequence in one call.
 */
#include "ui/kit/SingleControlDialog.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QAction>
#include <QtGui/QFontMetrics>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include "core/Translate.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/FormHelp.h"

namespace qel {

namespace {

QString SingleControlText(const char* text) { return QString::fromStdString(Translate(text)); }

}  // namespace

QString TSingleControlDialog::DefaultCommitCaption() { return SingleControlText("OK"); }
QString TSingleControlDialog::DefaultCancelCaption() { return SingleControlText("Cancel"); }

TSingleControlDialog::TSingleControlDialog(QWidget* const control, QDialog* const dialog,
                                           std::vector<QAction*> actions)
    : fDialog(dialog), fOwnsDialog(dialog == nullptr), fAdditionalActions(std::move(actions)) {
  if (fOwnsDialog) {
    fDialog = new QDialog(QApplication::activeWindow());
    fDialog->setSizeGripEnabled(true);
    fDialog->setWindowTitle(QApplication::applicationDisplayName());
    fDialog->setObjectName(QStringLiteral("SingleControlDialog"));
    auto* const help = new QShortcut(QKeySequence(Qt::Key_F1), fDialog);
    // The control is looked up when F1 is pressed, so help falls back to the dialog when there is
    // no control or it has been destroyed.
    connect(help, &QShortcut::activated, this, [this] { ShowFormHelp(fControl ? fControl.data() : fDialog.data()); });
  }
  fDialog->installEventFilter(this);
  CommitButtonCaption = DefaultCommitCaption();
  CancelButtonCaption = DefaultCancelCaption();
  // Comes last because SetControl moves the control into fDialog, which must exist by then.
  SetControl(control);
}

TSingleControlDialog::~TSingleControlDialog() {
  // The caller's control goes back where it was, so that freeing an owned
  // dialog does not free it and a caller's dialog does not keep it.
  if (fControl && fControl->parentWidget() == fDialog && fControlFormerParent != fDialog) {
    // Reached only for a control that came from elsewhere. The list made by ShowListBoxDialog was
    // a child of the dialog from the start, so it stays and goes with the dialog.
    fControl->hide();
    // Changing the parent hides a widget and moves it, so geometry and visibility are restored
    // afterwards. A control that had no parent stays hidden instead of appearing as a window of
    // its own.
    fControl->setParent(fControlFormerParent);
    fControl->setGeometry(fControlFormerGeometry);
    if (fControlFormerParent && !fControlWasHidden) fControl->show();
  }
  // The dialog may already be gone, for instance destroyed together with its parent window.
  if (!fDialog) return;
  fDialog->removeEventFilter(this);
  if (fOwnsDialog) delete fDialog.data();
}

// Records parent, geometry and visibility before the move, since setParent changes them. The size
// is kept as well, because Build derives the dialog's size from it. Null leaves the dialog without
// a control for now; ShowListBoxDialog starts that way.
void TSingleControlDialog::SetControl(QWidget* const control) {
  fControl = control;
  if (!control) return;
  fControlFormerParent = control->parentWidget();
  fControlFormerGeometry = control->geometry();
  fControlWasHidden = control->isHidden();
  fControlWidth = control->width();
  fControlHeight = control->height();
  control->setParent(fDialog);
  // Only an owned dialog takes over the control's help settings; a caller's dialog keeps its own.
  if (fOwnsDialog) {
    fDialog->setProperty(kHelpContextProperty, control->property(kHelpContextProperty));
    fDialog->setProperty(kHelpKeywordProperty, control->property(kHelpKeywordProperty));
  }
}

QString TSingleControlDialog::Title() const { return fDialog->windowTitle(); }

void TSingleControlDialog::SetTitle(const QString& title) { fDialog->setWindowTitle(title); }

void TSingleControlDialog::Build() {
  QDialog& dialog = *fDialog;
  const QFontMetrics metrics(dialog.font());
  // Average letter width over the 52 letters: a total of 364 pixels gives 7, and so buttons of 16
  // * 7 = 112.
  const int cx = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
  const int cy = metrics.height();
  const int m = ScaleValue(dialog, 9);
  fButtonWidth = 16 * cx;
  // Multiplies before dividing to lose less in integer arithmetic: a font height of 15 gives 210 /
  // 8 = 26.
  const int buttonHeight = 14 * cy / 8;

  // Stays null when the dialog has a layout that is not a box layout, which is why the additions
  // below test it. An existing box layout keeps its own margins and spacing.
  auto* layout = qobject_cast<QBoxLayout*>(dialog.layout());
  if (!dialog.layout()) {
    layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(m, m, m, m);
    layout->setSpacing(0);
  }
  // Adds up the height alongside the layout, so that the dialog can be sized before it is shown.
  int height = m;
  if (!MessageText.isEmpty()) {
    auto* const label = new QLabel(MessageText, &dialog);
    label->setObjectName(QStringLiteral("MessageLabel"));
    label->setWordWrap(true);
    fPromptLeft = m;
    fPromptWidth = fControlWidth;
    if (layout) {
      layout->addWidget(label);
      layout->addSpacing(m);
    }
    // The label wraps, so its height is taken at the control's width, the width it is expected to
    // get.
    height += label->heightForWidth(fControlWidth) + m;
    fBuiltWidgets.emplace_back(label);
  }
  if (fControl) {
    // The stretch factor gives the control the extra height when the dialog grows. It was hidden
    // by the change of parent and has to be shown again.
    if (layout) layout->addWidget(fControl, 1);
    fControl->show();
  }
  height += fControlHeight;

  if (!CommitButtonCaption.isEmpty() || !CancelButtonCaption.isEmpty() || !fAdditionalActions.empty()) {
    auto* const panel = new QWidget(&dialog);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* const row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(m);
    int number = 0;
    for (QAction* const action : fAdditionalActions) {
      auto* const button = new QPushButton(action->text(), panel);
      const QString name = action->objectName().isEmpty() ? QString() : action->objectName();
      // The counter keeps names distinct even for unnamed actions: an unnamed first action gives
      // "Button0", a second one called "Copy" gives "CopyButton1".
      button->setObjectName(name + QStringLiteral("Button") + QString::number(number++));
      const int textWidth = metrics.horizontalAdvance(button->text()) + 2 * cx;
      button->setFixedSize(AutoSizeAdditionalActionsButtons ? std::max(fButtonWidth, textWidth) : fButtonWidth,
                           buttonHeight);
      button->setEnabled(action->isEnabled());
      button->setToolTip(action->toolTip());
      // Only the enabled state follows the action later; caption and tool tip are copied once.
      // With the button as context, the connection ends when the button goes.
      connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
      connect(button, &QPushButton::clicked, action, &QAction::trigger);
      row->addWidget(button);
    }
    // Pushes OK and Cancel to the right, leaving the additional actions on the left.
    row->addStretch(1);
    if (!CommitButtonCaption.isEmpty()) {
      auto* const ok = new QPushButton(CommitButtonCaption, panel);
      ok->setObjectName(QStringLiteral("OkButton"));
      ok->setDefault(true);
      ok->setFixedSize(fButtonWidth, buttonHeight);
      connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
      row->addWidget(ok);
    }
    if (!CancelButtonCaption.isEmpty()) {
      auto* const cancel = new QPushButton(CancelButtonCaption, panel);
      cancel->setObjectName(QStringLiteral("CancelButton"));
      cancel->setFixedSize(fButtonWidth, buttonHeight);
      connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
      row->addWidget(cancel);
    }
    // With m = 9 this is 13.5, which lround takes to 14.
    const int gap = static_cast<int>(std::lround(1.5 * m));
    if (layout) {
      layout->addSpacing(gap);
      layout->addWidget(panel);
    }
    height += gap + buttonHeight;
    fBuiltWidgets.emplace_back(panel);
  }
  height += m;
  // The widest need wins: with m = 9, buttons of 112 and a control 300 wide, the buttons need 36 +
  // 224 = 260 but the control 18 + 300 = 318.
  const int width = std::max({4 * m + 2 * fButtonWidth, 2 * m + fControlWidth, 2 * fPromptLeft + fPromptWidth});
  dialog.resize(width, height);
  fBuilt = true;
}

// The widgets are built on the first call only, so message, captions and actions have to be set
// before it. The result is the dialog's code from accept or reject.
int TSingleControlDialog::Show() {
  if (!fBuilt) Build();
  return fDialog->exec();
}

void TSingleControlDialog::DialogShow() {
  if (!fControl) return;
  // Dialog height less control height is what everything else takes up; adding the control's
  // minimum gives the smallest useful dialog. For a dialog 250 high with a control of 160 and
  // minimum 80, that is 170.
  const int minHeight = fDialog->height() - fControl->height() + fControl->minimumHeight();
  const int minWidth = std::max({fDialog->width() - fControl->width() + fControl->minimumWidth(), 2 * fButtonWidth + 36,
                                 2 * fPromptLeft + fPromptWidth});
  fDialog->setMinimumSize(minWidth, minHeight);
}

bool TSingleControlDialog::eventFilter(QObject* const watched, QEvent* const event) {
  // Show events before Build has finished are ignored, as the sizes DialogShow relies on are not
  // set yet. The event itself still reaches the dialog.
  if (watched == fDialog && event->type() == QEvent::Show && fBuilt) DialogShow();
  return QObject::eventFilter(watched, event);
}

int TSingleControlDialog::ShowDialog(QWidget* const control, const QString& messageText, const QString& title,
                                     QDialog* const dialog, const QString& commitButtonCaption,
                                     const QString& cancelButtonCaption, std::vector<QAction*> actions) {
  TSingleControlDialog builder(control, dialog, std::move(actions));
  builder.MessageText = messageText;
  // An empty title keeps the one already there: the application's name on an owned dialog, or the
  // caller's own. Empty captions, in contrast, leave their buttons out.
  if (!title.isEmpty()) builder.SetTitle(title);
  builder.CommitButtonCaption = commitButtonCaption;
  builder.CancelButtonCaption = cancelButtonCaption;
  return builder.Show();
}

int TSingleControlDialog::ShowListBoxDialog(const QStringList& strings, int& listIndex, const QString& messageText,
                                            const QString& title, QDialog* const dialog) {
  // Starts without a control because the list needs the dialog as its parent, and the dialog may
  // be made only here.
  TSingleControlDialog builder(nullptr, dialog);
  // Owned by the dialog: it goes with it.
  auto* const list = new QListWidget(&builder.Dialog());
  list->setObjectName(QStringLiteral("ListBox"));
  list->addItems(strings);
  // An index of -1 selects nothing.
  list->setCurrentRow(listIndex);
  list->setMinimumSize(300, 80);
  // The size has to be set before SetControl, which records 300 × 160 as the basis for the
  // dialog's size.
  list->resize(300, 160);
  builder.SetControl(list);
  builder.MessageText = messageText;
  if (!title.isEmpty()) builder.SetTitle(title);
  const int result = builder.Show();
  // Read while the builder, and with it the list, still exists. The index is written back after
  // Cancel as well, so callers have to look at the result before using it.
  listIndex = list->currentRow();
  return result;
}

}  // namespace qel
