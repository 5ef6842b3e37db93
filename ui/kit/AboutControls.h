#pragma once
// The small controls of the about box: link labels, the close panel and the
// close cross, and the wordmark and program icon, both drawn in code.

#include <functional>
#include <string>
#include <utility>

#include <QtGui/QColor>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

namespace qel {

// An underlined label with a hand cursor that reports clicks; its address is
// asked for when it is clicked, so that it follows the interface language.
class TAboutLinkLabel final : public QLabel {
 public:
  TAboutLinkLabel(const QString& caption, std::function<std::string()> address, QWidget* parent);

  [[nodiscard]] std::string Address() const { return fAddress(); }
  void SetOnClick(std::function<void()> onClick) { fOnClick = std::move(onClick); }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::function<std::string()> fAddress;
  std::function<void()> fOnClick;
};

// Something that closes the window on a left click and tells whether the
// mouse is over it.
class TAboutClickable : public QWidget {
 public:
  using QWidget::QWidget;
  void SetOnClick(std::function<void()> onClick) { fOnClick = std::move(onClick); }
  [[nodiscard]] bool IsHot() const noexcept { return fHot; }

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  std::function<void()> fOnClick;
  bool fHot = false;
};

// The green "Close" panel; darker while the mouse is over it.
class TAboutClosePanel final : public TAboutClickable {
 public:
  static constexpr QRgb kColor = 0x00A64A;
  static constexpr QRgb kHotColor = 0x009945;

  TAboutClosePanel(const QString& caption, QWidget* parent);
  [[nodiscard]] const QString& Caption() const noexcept { return fCaption; }
  // The colour it is filled with now.
  [[nodiscard]] QColor FillColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString fCaption;
};

// A cross in the top right corner; white while the mouse is over it.
class TAboutCloseImage final : public TAboutClickable {
 public:
  using TAboutClickable::TAboutClickable;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The product's name set as a spaced wordmark, stretched to the control.
class TAboutLogo final : public QWidget {
 public:
  TAboutLogo(QString text, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString fText;
};

// The program icon: a green rounded square with a white magnifier.
class TAboutProgramIcon final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace qel
