#pragma once
// The window of a task dialog: the main instruction above the text, an icon,
// custom buttons (command links with their hint as note when any button has
// a hint, else push buttons), the common buttons in the bottom row, an
// optional verification check box and one default button. A button closes
// the window with its modal result; Escape and the close button with
// mrCancel.

#include <QtWidgets/QDialog>
#include <functional>
#include <string>
#include <vector>

#include "core/logging/TaskDialog.h"
#include "ui/kit/DialogsTables.h"

class QAbstractButton;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;

namespace qel {

struct TTaskDialogWindowContent {
  std::string Caption;
  std::string Title;  // the main instruction
  std::string Text;   // may hold <a href="...">links</a>; nothing else counts as markup
  int MainIcon = kTaskDialogIconNone;
  std::vector<TQelDialogCustomButton> CustomButtons;
  std::vector<TQelDialogCustomButton> CommonButtons;  // the bottom row, in order
  TDialogDefaultButton DefaultButton;
  std::string CheckBoxMessage;  // empty: no check box
  bool CheckState = false;
  // Called with a link's address when the user clicks it.
  std::function<void(const std::string& address)> OnLinkClicked;
};

// The text as rich text: everything shown as written except links written
// <a href="address">label</a>, whose address and label are shown escaped;
// line breaks become <br>. Outside data in a message (a file name holding
// "<img") thereby never turns into markup.
[[nodiscard]] std::string TaskDialogTextToHtml(const std::string& text);

class TTaskDialogWindow final : public QDialog {
 public:
  explicit TTaskDialogWindow(TTaskDialogWindowContent content, QWidget* parent = nullptr);

  // The check box's state (the content's when there is none).
  [[nodiscard]] bool CheckState() const;
  // The buttons that close the window, in the order made (custom buttons
  // first); a test clicks them.
  [[nodiscard]] const std::vector<QAbstractButton*>& Buttons() const noexcept { return fButtons; }

  void reject() override;

 private:
  void AddHeader(QVBoxLayout& layout);
  void AddCustomButtons(QVBoxLayout& layout, QHBoxLayout& row);
  void AddButton(QAbstractButton& button, int modalResult);

  TTaskDialogWindowContent fContent;
  std::vector<QAbstractButton*> fButtons;
  std::vector<int> fResults;
  QCheckBox* fCheckBox = nullptr;
};

}  // namespace qel
