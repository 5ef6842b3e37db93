#pragma once
// The coloured header at the top of a dialog: the program's icon, a bold
// title and a description below it, in white on the program's colour. The
// dialog sets the two texts; with no description the title is centred
// vertically.

#include <QtWidgets/QFrame>

class QLabel;

namespace qel {

class TDialogHeaderFrame : public QFrame {
 public:
  explicit TDialogHeaderFrame(QWidget* parent = nullptr);

  [[nodiscard]] QWidget& HeaderPanel() const noexcept { return *fHeaderPanel; }
  [[nodiscard]] QLabel& HeaderTitleLabel() const noexcept { return *fHeaderTitleLabel; }
  [[nodiscard]] QLabel& HeaderDescriptionLabel() const noexcept { return *fHeaderDescriptionLabel; }
  [[nodiscard]] QWidget& HeaderImage() const noexcept { return *fHeaderImage; }

  void SetTitle(const QString& title);
  void SetDescription(const QString& description);

 protected:
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The labels take the frame's font in white; the title 16 pixels high, bold.
  void ApplyFonts();
  // Re-measures the labels after a size or text change.
  void HeaderPanelResize();

  QWidget* fHeaderPanel = nullptr;
  QLabel* fHeaderTitleLabel = nullptr;
  QLabel* fHeaderDescriptionLabel = nullptr;
  QWidget* fHeaderImage = nullptr;
};

}  // namespace qel
