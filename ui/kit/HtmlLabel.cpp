/*
 * Turns a text and the look of the surrounding window into an HTML page and shows it in a
 * QTextBrowser. Setters and palette or font changes all end in UpdateContent, which sets the
 * widget's own options, builds the page from CurrentLook and loads it. Mouse clicks and context
 * menus on links meet in ClickLink, which filters the target before the handler or the browser
 * gets it. Resource requests are answered only for qrc names.
 */
#include "ui/kit/HtmlLabel.h"

#include <cstdio>
#include <cstdlib>

#include <QtCore/QEvent>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontInfo>
#include <QtWidgets/QScrollBar>

#include "core/paths/URL.h"
#include "core/system/WebLinks.h"

namespace qel {

std::string ColorToHtml(const QColor& color) {
  // Room for '#', six digits and the terminating zero. Each component is 0 to 255 and fills two
  // digits: 240, 224, 10 gives "#F0E00A". Alpha is dropped.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red(), color.green(), color.blue());
  return text;
}

bool IsWholeHtmlDocument(const std::string& text) {
  // The match is case-sensitive and may lie anywhere in the text, so markup before the tag does
  // not matter.
  return text.find("<html>") != std::string::npos || text.find("<html lang=") != std::string::npos;
}

std::string BuildHtmlLabelPage(const std::string& text, const THtmlLabelLook& look) {
  if (IsWholeHtmlDocument(text)) return text;
  std::string page = "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html;charset=UTF-8\">";
  page += "<style>body {margin: 0px; padding: 0px; ";
  page += "background-color: " + ColorToHtml(look.Background) + ";";
  page += "font-family: " + look.FontFamily.toStdString() + ";";
  page += "color: " + ColorToHtml(look.FontColor) + ";";
  // The sign is dropped, so a size of -12 and one of 12 both give "12px".
  page += "font-size: " + std::to_string(std::abs(look.FontPixelSize)) + "px;";
  if (look.SingleLine) page += "white-space: nowrap;";
  if (!look.AutoScrollBars) page += "overflow: hidden;";
  page += "}</style><body>" + text + "</body></html>";
  return page;
}

THtmlLabel::THtmlLabel(QWidget* parent) : QTextBrowser(parent) {
  setFrameShape(QFrame::NoFrame);
  // With open links off, QTextBrowser only emits anchorClicked and keeps its page.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  // Links answer the mouse; the text itself cannot be selected.
  setTextInteractionFlags(Qt::LinksAccessibleByMouse);
  viewport()->setCursor(Qt::ArrowCursor);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    ClickLink(url.toString().toStdString(), false);
  });
  // Qt also emits highlighted with an empty URL when the mouse leaves a link, which clears the
  // tool tip.
  connect(this, qOverload<const QUrl&>(&QTextBrowser::highlighted), this,
          [this](const QUrl& url) { setToolTip(url.toString()); });
  // During construction a virtual call stays in this class, so an override of UpdateContent in a
  // derived class does not run here.
  UpdateContent();
}

void THtmlLabel::SetText(const std::string& value) {
  if (value == fText) return;
  fText = value;
  UpdateContent();
}

void THtmlLabel::SetSingleLine(bool value) {
  if (value == fSingleLine) return;
  fSingleLine = value;
  UpdateContent();
}

void THtmlLabel::SetAutoScrollBars(bool value) {
  if (value == fAutoScrollBars) return;
  fAutoScrollBars = value;
  UpdateContent();
}

THtmlLabelLook THtmlLabel::CurrentLook() const {
  // The palette and font that Qt hands down from the parents are the
  // surrounding window's.
  THtmlLabelLook look;
  look.Background = palette().color(QPalette::Window);
  look.FontFamily = font().family();
  look.FontColor = palette().color(QPalette::WindowText);
  // font().pixelSize() is -1 for a font set in points; QFontInfo gives the size in pixels in
  // either case.
  look.FontPixelSize = QFontInfo(font()).pixelSize();
  look.SingleLine = fSingleLine;
  look.AutoScrollBars = fAutoScrollBars;
  return look;
}

void THtmlLabel::UpdateContent() {
  // The viewer follows no CSS overflow or white-space of its own body, so
  // the same choices are set on the widget.
  const Qt::ScrollBarPolicy policy = fAutoScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
  setHorizontalScrollBarPolicy(policy);
  setVerticalScrollBarPolicy(policy);
  setLineWrapMode(fSingleLine ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
  QPalette colors = palette();
  colors.setColor(QPalette::Base, colors.color(QPalette::Window));
  // The colours go to the viewport, not to the label: setting the label's own palette would raise
  // PaletteChange and lead back here through changeEvent.
  viewport()->setPalette(colors);
  viewport()->setAutoFillBackground(true);
  fPage = BuildHtmlLabelPage(fText, CurrentLook());
  setHtml(QString::fromStdString(fPage));
}

void THtmlLabel::changeEvent(QEvent* event) {
  QTextBrowser::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) UpdateContent();
}

void THtmlLabel::contextMenuEvent(QContextMenuEvent* event) {
  // No editor menu; a right click on a link goes to the handler.
  const QString target = anchorAt(viewport()->mapFromGlobal(event->globalPos()));
  if (!target.isEmpty()) ClickLink(target.toStdString(), true);
  event->accept();
}

void THtmlLabel::ClickLink(const std::string& target, bool isRightClick) {
  // The filter comes before the handler, so a handler never sees a target that IsURL rejects.
  // Without a handler a right click does nothing.
  if (!TURL::IsURL(target)) return;
  if (OnURLClick) {
    OnURLClick(*this, target, isRightClick);
  } else if (!isRightClick) {
    OpenWebAddress(target);
  }
}

QVariant THtmlLabel::loadResource(int type, const QUrl& name) {
  if (name.scheme() == QLatin1String("qrc")) return QTextBrowser::loadResource(type, name);
  // An invalid QVariant tells the document that there is no such resource.
  return {};
}

}  // namespace qel
