#pragma once
// A borderless label that shows a fragment of HTML in the colours and font
// of the window around it. The page is rebuilt whenever the text, the
// single-line or scroll-bar choice, the palette or the font change. Links
// never navigate inside the label: a click goes to OnURLClick, or without
// one to the default browser, and only for web and mail addresses. GUI
// thread only.

#include <functional>
#include <string>

#include <QtGui/QColor>
#include <QtWidgets/QTextBrowser>

namespace qel {

// What the label's page is made of, apart from its text.
struct THtmlLabelLook {
  QColor Background;
  QString FontFamily;
  QColor FontColor;
  int FontPixelSize = 0;
  bool SingleLine = false;
  bool AutoScrollBars = true;
};

// "#RRGGBB", upper-case hexadecimal digits.
[[nodiscard]] std::string ColorToHtml(const QColor& color);

// Whether the text is a whole document, loaded as it is.
[[nodiscard]] bool IsWholeHtmlDocument(const std::string& text);

// The page the label loads: a whole document unchanged, a fragment inside a
// page whose body style carries the look.
[[nodiscard]] std::string BuildHtmlLabelPage(const std::string& text, const THtmlLabelLook& look);

class THtmlLabel : public QTextBrowser {
 public:
  using TUrlClickEvent = std::function<void(THtmlLabel& sender, const std::string& url, bool isRightClick)>;

  explicit THtmlLabel(QWidget* parent = nullptr);

  [[nodiscard]] const std::string& Text() const noexcept { return fText; }
  void SetText(const std::string& value);
  [[nodiscard]] bool SingleLine() const noexcept { return fSingleLine; }
  void SetSingleLine(bool value);
  [[nodiscard]] bool AutoScrollBars() const noexcept { return fAutoScrollBars; }
  void SetAutoScrollBars(bool value);

  // The page last loaded.
  [[nodiscard]] const std::string& Page() const noexcept { return fPage; }

  // A click (false) or right click (true) on a link; without a handler a
  // click opens web and mail addresses in the default program.
  TUrlClickEvent OnURLClick;

  // What a click on the link does; the tests call it as the mouse would.
  void ClickLink(const std::string& target, bool isRightClick);

 protected:
  virtual void UpdateContent();
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // Pages come from texts and the web: they read no files and fetch
  // nothing, whatever their images and style sheets name.
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  [[nodiscard]] THtmlLabelLook CurrentLook() const;

  std::string fText;
  bool fSingleLine = false;
  bool fAutoScrollBars = true;
  std::string fPage;
};

}  // namespace qel
