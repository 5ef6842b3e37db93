#pragma once
// Turns one control into a sizeable modal dialog: the control fills it, an
// optional word-wrapped message stands above it, and a row below holds OK,
// Cancel and one button per extra action. The dialog is created here
// (centred, captioned with the application's name, F1 opening the control's
// help) or supplied by the caller. Sizes follow the dialog's font.
//
// The control stays the caller's: when the object goes it is handed back to
// its former parent, and a caller's dialog gets rid of every hook of ours.
//
//   TSingleControlDialog::ShowDialog(&patternEdit, Translate("Patterns:"), "", nullptr);

#include <vector>

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

class QAction;
class QDialog;
class QWidget;

namespace qel {

class TSingleControlDialog : public QObject {
 public:
  TSingleControlDialog(QWidget* control, QDialog* dialog = nullptr, std::vector<QAction*> actions = {});
  ~TSingleControlDialog() override;

  [[nodiscard]] QDialog& Dialog() const { return *fDialog; }
  [[nodiscard]] QWidget* Control() const { return fControl; }
  void SetControl(QWidget* control);
  QString MessageText;
  // Empty: no OK (Cancel) button.
  QString CommitButtonCaption;
  QString CancelButtonCaption;
  bool AutoSizeAdditionalActionsButtons = true;
  [[nodiscard]] QString Title() const;
  void SetTitle(const QString& title);

  // Builds the message and the buttons once and shows the dialog modally;
  // its result (QDialog::Accepted, Rejected).
  int Show();

  static int ShowDialog(QWidget* control, const QString& messageText, const QString& title, QDialog* dialog,
                        const QString& commitButtonCaption = DefaultCommitCaption(),
                        const QString& cancelButtonCaption = DefaultCancelCaption(),
                        std::vector<QAction*> actions = {});
  // A list of the strings; listIndex in: the selected row, out: the row
  // selected when the dialog closed, whatever the result.
  static int ShowListBoxDialog(const QStringList& strings, int& listIndex, const QString& messageText,
                               const QString& title, QDialog* dialog);

  [[nodiscard]] static QString DefaultCommitCaption();
  [[nodiscard]] static QString DefaultCancelCaption();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Build();
  void DialogShow();

  QPointer<QDialog> fDialog;
  bool fOwnsDialog;
  QPointer<QWidget> fControl;
  QPointer<QWidget> fControlFormerParent;
  QRect fControlFormerGeometry;
  bool fControlWasHidden = false;
  bool fBuilt = false;
  std::vector<QAction*> fAdditionalActions;
  std::vector<QPointer<QWidget>> fBuiltWidgets;
  int fButtonWidth = 0;
  int fPromptWidth = 0;
  int fPromptLeft = 0;
  int fControlWidth = 0;
  int fControlHeight = 0;
};

}  // namespace qel
