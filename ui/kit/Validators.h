#pragma once
// An edit box for a regular expression that marks a pattern PCRE2 cannot
// compile: while AutoValidateRegEx is on, every change of the text is
// checked; an invalid pattern gets a red frame and the compiler's message
// as its tool tip, and the tip and frame it had before return once the
// pattern is valid again. An empty text is always valid.

#include <optional>

#include <QtWidgets/QLineEdit>

namespace qel {

class TRegExEdit : public QLineEdit {
 public:
  explicit TRegExEdit(QWidget* parent = nullptr);

  [[nodiscard]] bool AutoValidateRegEx() const noexcept { return fAutoValidateRegEx; }
  // On: validates at once; off: the text counts as valid.
  void SetAutoValidateRegEx(bool value);
  [[nodiscard]] bool IsValid() const noexcept { return fIsValid; }
  void ValidateRegEx();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void SetValid(bool valid, const QString& errorMessage = {});

  // The tip saved while the text is invalid.
  std::optional<QString> fHint;
  bool fFrameVisible = true;
  bool fAutoValidateRegEx = false;
  bool fIsValid = true;
};

}  // namespace qel
