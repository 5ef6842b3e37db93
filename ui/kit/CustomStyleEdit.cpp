#include "ui/kit/CustomStyleEdit.h"

#include <algorithm>
#include <array>
#include <exception>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QInputMethod>
#include <QtGui/QInputMethodEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QStyleHints>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>

#include "core/Core.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

// Text widths by font style, summed character by character from remembered
// advances: the edit measures every part at each paint and walks characters
// at each hit test, and shaping each part anew would cost a millisecond for
// a long query. With kerning off the sum is the width the part is drawn at;
// each part is drawn at its own x, so no difference could add up across parts.
class TCustomStyleEditMetrics {
 public:
  explicit TCustomStyleEditMetrics(const QFont& font) : fFont(font) {}

  [[nodiscard]] const QFont& Font() const { return fFont; }

  double Width(QStringView text, TFontStyles style) {
    TStyleWidths& widths = WidthsFor(style);
    double width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      const char16_t c = text[i].unicode();
      if (c < widths.Ascii.size()) {
        double& advance = widths.Ascii[c];
        if (advance < 0) advance = widths.Metrics.horizontalAdvance(QChar(c));
        width += advance;
      } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        width += widths.Metrics.horizontalAdvance(text.mid(i, 2).toString());
        ++i;
      } else {
        const auto [entry, added] = widths.Other.try_emplace(c, 0.0);
        if (added) entry->second = widths.Metrics.horizontalAdvance(QChar(c));
        width += entry->second;
      }
    }
    return width;
  }

 private:
  struct TStyleWidths {
    explicit TStyleWidths(const QFont& font) : Metrics(font) { Ascii.fill(-1); }
    QFontMetricsF Metrics;
    std::array<double, 128> Ascii;
    std::unordered_map<char16_t, double> Other;
  };

  TStyleWidths& WidthsFor(TFontStyles style) {
    std::unique_ptr<TStyleWidths>& widths = fWidths[style.Bits() & 0xF];
    if (!widths) {
      QFont font = fFont;
      font.setBold(style.Contains(TFontStyle::fsBold));
      font.setItalic(style.Contains(TFontStyle::fsItalic));
      font.setUnderline(style.Contains(TFontStyle::fsUnderline));
      font.setStrikeOut(style.Contains(TFontStyle::fsStrikeOut));
      widths = std::make_unique<TStyleWidths>(font);
    }
    return *widths;
  }

  QFont fFont;
  std::array<std::unique_ptr<TStyleWidths>, 16> fWidths;
};

TQelCustomStyleEdit::TQelCustomStyleEdit(QWidget* parent)
    : QLineEdit(parent), fCanvas(New<TStyleCanvas>()), fClock([] { return std::chrono::steady_clock::now(); }) {
  // A pasted query stays whole; QLineEdit would cut it at 32767 characters.
  setMaxLength(std::numeric_limits<int>::max());
  fCaretTimer = new QTimer(this);
  QObject::connect(fCaretTimer, &QTimer::timeout, this, [this] {
    fCaretVisible = !fCaretVisible;
    update(fCaretRect.adjusted(-1, 0, 1, 0));
  });
  // The caret, the selection and the scrolling depend on the whole text, so
  // every change repaints the whole edit (Qt would repaint only where its
  // own layout puts the change).
  const auto changed = [this] { ShowCaretNow(); };
  QObject::connect(this, &QLineEdit::textChanged, this, changed);
  QObject::connect(this, &QLineEdit::cursorPositionChanged, this, changed);
  QObject::connect(this, &QLineEdit::selectionChanged, this, changed);
  // Switching the input language switches the painting.
  QObject::connect(QGuiApplication::inputMethod(), &QInputMethod::localeChanged, this, [this] { update(); });
  RefreshCanvas();
}

TQelCustomStyleEdit::~TQelCustomStyleEdit() {
  // An open context menu is a child that Qt deletes after this part of the
  // edit is gone; it must not call back into it.
  if (fContextMenu) fContextMenu->disconnect(this);
}

const TStringCustomStyleMappingFunction& TQelCustomStyleEdit::CustomStyleMapping() {
  if (!fCustomStyleMapping) fCustomStyleMapping = GetDefaultCustomStyleMapping();
  return fCustomStyleMapping;
}

void TQelCustomStyleEdit::SetCustomStyleMapping(TStringCustomStyleMappingFunction mapping) {
  fCustomStyleMapping = std::move(mapping);
}

TStringCustomStyleMappingFunction TQelCustomStyleEdit::GetDefaultCustomStyleMapping() const {
  // Held apart from the edit, the function outlives it safely: then it
  // answers black on white.
  const QPointer<const TQelCustomStyleEdit> edit(this);
  return [edit](const std::string& text) {
    return std::vector<TStyledTextPart>{
        {text, edit ? edit->GetDefaultStyle() : TCustomStyleSettings::Create(nullptr)}};
  };
}

TCustomStyleSettings TQelCustomStyleEdit::GetDefaultStyle() const {
  TCustomStyleSettings style = TCustomStyleSettings::Create(nullptr);
  style.FontColor = ToTColor(palette().color(QPalette::Text));
  style.FontColorSelected = clWhite;
  style.BackGroundColor = ToTColor(palette().color(QPalette::Base));
  return style;
}

void TQelCustomStyleEdit::SetTextHintShowFocused(bool show) {
  fTextHintShowFocused = show;
  update();
}

std::vector<TStyledTextPart> TQelCustomStyleEdit::GetStyledParts() {
  RefreshCanvas();
  return CustomStyleMapping()(text().toStdString());
}

int TQelCustomStyleEdit::CaretMargin() const { return ScaleValue(*this, 3); }

QLocale TQelCustomStyleEdit::InputLanguage() const { return QGuiApplication::inputMethod()->locale(); }

bool TQelCustomStyleEdit::UsesNativePainting() {
  return fComposing || echoMode() != QLineEdit::Normal || CustomStyleUsesNativePainting(InputLanguage());
}

void TQelCustomStyleEdit::RefreshCanvas() {
  fCanvas->SetFont(font());
  fCanvas->SetFontColor(ToTColor(palette().color(QPalette::Text)));
  fCanvas->SetBrushColor(ToTColor(palette().color(QPalette::Base)));
}

std::optional<TCustomStyleEditParts> TQelCustomStyleEdit::MappedParts(const QString& text) {
  if (UsesNativePainting()) return std::nullopt;
  RefreshCanvas();
  const std::string utf8 = text.toStdString();
  std::vector<TStyledTextPart> parts;
  try {
    parts = CustomStyleMapping()(utf8);
  } catch (const std::exception&) {
    // A paint or a mouse event cannot report; Qt shows the text instead.
    return std::nullopt;
  }
  return CustomStyleEditPartsOf(text, utf8, parts);
}

TCustomStyleTextWidth TQelCustomStyleEdit::WidthFunction() {
  // Kept while the font stays; a new font measures anew.
  if (!fMetrics || fMetrics->Font() != fCanvas->Font())
    fMetrics = std::make_shared<TCustomStyleEditMetrics>(fCanvas->Font());
  return [metrics = fMetrics](QStringView text, TFontStyles style) { return metrics->Width(text, style); };
}

QRect TQelCustomStyleEdit::ContentsRect() const {
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  return style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
}

bool TQelCustomStyleEdit::IsTextHintVisible() const {
  return text().isEmpty() && !placeholderText().isEmpty() && (fTextHintShowFocused || !hasFocus());
}

int TQelCustomStyleEdit::CharIndexFromX(int x) {
  const QString text = this->text();
  const std::optional<TCustomStyleEditParts> parts = MappedParts(text);
  if (!parts) return cursorPositionAt(QPoint(x, height() / 2));
  return CustomStyleCharIndexAt(CustomStyleDisplayText(text), *parts, WidthFunction(),
                                x - ContentsRect().left() - fScrollOffset);
}

void TQelCustomStyleEdit::ShowCaretNow() {
  fCaretVisible = true;
  const int flashTime = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flashTime > 0) fCaretTimer->start(flashTime / 2);
  update();
}

void TQelCustomStyleEdit::paintEvent(QPaintEvent* event) {
  const QString text = this->text();
  const std::optional<TCustomStyleEditParts> parts = MappedParts(text);
  if (!parts) {
    fCaretRect = {};
    fOverlayRects.clear();
    QLineEdit::paintEvent(event);
    return;
  }
  PaintStyledText(CustomStyleDisplayText(text), *parts);
}

void TQelCustomStyleEdit::PaintStyledText(const QString& text, const TCustomStyleEditParts& parts) {
  QPainter painter(this);
  QStyleOptionFrame panel;
  initStyleOption(&panel);
  style()->drawPrimitive(QStyle::PE_PanelLineEdit, &panel, &painter, this);
  const QRect contents = ContentsRect();
  painter.setClipRect(contents);

  const TStyleCanvasPainting attached(*fCanvas, painter);
  const double lineHeight = fCanvas->Metrics().height();
  const double textTop = contents.top() + std::floor((contents.height() - lineHeight) / 2);
  const bool focused = hasFocus();
  const TCustomStyleEditLayout layout =
      LayoutCustomStyleEdit(text, parts, WidthFunction(), selectionStart(), selectionLength(), cursorPosition());
  fScrollOffset =
      CustomStyleScrollOffset(fScrollOffset, focused ? std::optional<double>(layout.CaretX) : std::nullopt,
                              layout.PartX.back(), contents.width(), CaretMargin());
  const double left = contents.left() + fScrollOffset;

  // Only the parts in view are drawn; a pasted text can be very long.
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const double x = left + layout.PartX[i];
    const double width = layout.PartX[i + 1] - layout.PartX[i];
    if (width <= 0 || x + width < contents.left() || x > contents.right() + 1) continue;
    parts[i].Style.ApplyToCanvas(*fCanvas);
    fCanvas->DrawText(QRectF(x, textTop, width, lineHeight), text.mid(parts[i].Start, parts[i].Length));
  }

  // The selection is a translucent overlay per part: the text stays in its
  // colours beneath.
  fOverlayRects.clear();
  const double margin = ScaleValue(*this, 1);
  for (const TCustomStyleOverlay& overlay : layout.Overlays) {
    const QRectF rect(left + overlay.X1, textTop - margin, overlay.X2 - overlay.X1, lineHeight + 2 * margin);
    fCanvas->FillTranslucent(rect, parts[overlay.Part].Style.BackGroundColorSelected, 100);
    fOverlayRects.push_back(rect);
  }

  if (IsTextHintVisible()) {
    RefreshCanvas();
    fCanvas->SetFontColor(TCustomStyleSettings::Create(fCanvas.get()).FontColorTextHint);
    fCanvas->DrawText(QRectF(contents.left() + kCustomStyleRestOffset, textTop, contents.width(), lineHeight),
                      placeholderText());
    fScrollOffset = kCustomStyleRestOffset;
  }

  fCaretRect = {};
  if (focused && !isReadOnly()) {
    const int caretWidth = std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
    fCaretRect = QRect(static_cast<int>(std::lround(left + layout.CaretX)), static_cast<int>(textTop), caretWidth,
                       static_cast<int>(std::ceil(lineHeight)));
    if (fCaretVisible) painter.fillRect(fCaretRect, palette().color(QPalette::Text));
  }
  // Mappings read the canvas as their template: leave it as the edit is.
  RefreshCanvas();
}

void TQelCustomStyleEdit::mousePressEvent(QMouseEvent* event) {
  const Qt::MouseButton button = event->button();
  const QString text = this->text();
  const std::optional<TCustomStyleEditParts> parts =
      button == Qt::LeftButton || button == Qt::MiddleButton ? MappedParts(text) : std::nullopt;
  if (!parts) {
    QLineEdit::mousePressEvent(event);
    return;
  }
  event->accept();
  if (button == Qt::LeftButton && fTripleClick.Pressed(fClock())) {
    selectAll();
    fClickedCharIndex = 0;
    return;
  }
  const int hit = std::clamp(CharIndexFromX(static_cast<int>(event->position().x())), 0,
                             static_cast<int>(text.size()));
  if (button == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier)) {
    // Shift extends the selection from its fixed end (the end without the
    // cursor) to the point.
    const int anchor = !hasSelectedText()                     ? cursorPosition()
                       : cursorPosition() == selectionStart() ? selectionEnd()
                                                              : selectionStart();
    setSelection(anchor, hit - anchor);
    fClickedCharIndex = anchor;
    return;
  }
  setCursorPosition(hit);
  fClickedCharIndex = hit;
}

void TQelCustomStyleEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || UsesNativePainting()) {
    QLineEdit::mouseMoveEvent(event);
    return;
  }
  const int hit = CharIndexFromX(static_cast<int>(event->position().x()));
  if (hit < 0) return;
  const int to = std::min(hit, static_cast<int>(text().size()));
  const int from = std::min(fClickedCharIndex, static_cast<int>(text().size()));
  if (to == from) setCursorPosition(to);
  else setSelection(from, to - from);
}

void TQelCustomStyleEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  // The click that brought the focus selects the whole text.
  if (event->button() == Qt::LeftButton && fHasNewFocus) {
    fHasNewFocus = false;
    if (fAutoSelect) selectAll();
  }
}

void TQelCustomStyleEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  const QString text = this->text();
  const std::optional<TCustomStyleEditParts> parts =
      event->button() == Qt::LeftButton ? MappedParts(text) : std::nullopt;
  if (!parts) {
    QLineEdit::mouseDoubleClickEvent(event);
    return;
  }
  event->accept();
  fTripleClick.DoubleClicked(fClock());
  const int hit = std::clamp(CharIndexFromX(static_cast<int>(event->position().x())), 0,
                             static_cast<int>(text.size()));
  fClickedCharIndex = hit;
  // One styled part: one token of a query.
  const TCustomStylePartRange range = CustomStylePartRange(*parts, hit);
  if (range.Length > 0) setSelection(static_cast<int>(range.Start), static_cast<int>(range.Length));
  else setCursorPosition(hit);
}

void TQelCustomStyleEdit::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  ShowCaretNow();
}

void TQelCustomStyleEdit::focusInEvent(QFocusEvent* event) {
  // Qt selects the whole text when the focus comes by Tab, Backtab or a
  // short-cut; a click selects it on release.
  QLineEdit::focusInEvent(event);
  fHasNewFocus = event->reason() == Qt::MouseFocusReason;
  ShowCaretNow();
}

void TQelCustomStyleEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  fHasNewFocus = false;
  fCaretTimer->stop();
  update();
}

void TQelCustomStyleEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* const menu = createStandardContextMenu();
  if (menu == nullptr) return;
  menu->setAttribute(Qt::WA_DeleteOnClose);
  fContextMenu = menu;
  // The menu hides before its command runs; the event comes after both.
  QObject::connect(menu, &QMenu::aboutToHide, this, [this] {
    ExecuteLater(this, [this] {
      if (fOnPopupClose) fOnPopupClose(*this);
    });
  });
  menu->popup(event->globalPos());
}

void TQelCustomStyleEdit::inputMethodEvent(QInputMethodEvent* event) {
  QLineEdit::inputMethodEvent(event);
  // The text being composed is Qt's to show.
  fComposing = !event->preeditString().isEmpty();
  update();
}

QVariant TQelCustomStyleEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  if (query == Qt::ImCursorRectangle && !fCaretRect.isNull()) return QRectF(fCaretRect);
  return QLineEdit::inputMethodQuery(query);
}

void TQelCustomStyleEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  update();
}

}  // namespace qel
