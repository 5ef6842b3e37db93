#pragma once
// A single-line edit that paints its text as styled parts: a mapping function
// cuts the text into parts, each with its own font colour, font style and
// background (the search box colours its query token by token this way).
// Editing, undo and the clipboard stay QLineEdit's; the edit paints the
// parts, a translucent overlay per selected part, the caret and the text
// hint itself and scrolls its text so that the caret stays in view. While
// the input language is right-to-left or one whose input method composes
// text in place (Chinese, Japanese, Korean), while an input method composes,
// for hidden input, and when a mapping's parts do not join to the text, Qt
// paints the edit as any QLineEdit.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QtCore/QLocale>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtWidgets/QLineEdit>

#include "query/CustomStyleSettings.h"
#include "ui/kit/CustomStyleEditLayout.h"
#include "ui/kit/StyleCanvas.h"

class QMenu;
class QTimer;

namespace qel {

class TCustomStyleEditMetrics;

class TQelCustomStyleEdit : public QLineEdit {
 public:
  using TPopupCloseEvent = std::function<void(TQelCustomStyleEdit& sender)>;
  using TClock = std::function<std::chrono::steady_clock::time_point()>;

  explicit TQelCustomStyleEdit(QWidget* parent = nullptr);
  ~TQelCustomStyleEdit() override;

  // The mapping; when none was set, one that shows the whole text as one part
  // in the window's text colours, made at the first call and kept.
  [[nodiscard]] const TStringCustomStyleMappingFunction& CustomStyleMapping();
  // Takes effect at the next paint.
  void SetCustomStyleMapping(TStringCustomStyleMappingFunction mapping);
  // A mapping that shows the whole text in the window's text and background
  // colours as they are at each call.
  [[nodiscard]] TStringCustomStyleMappingFunction GetDefaultCustomStyleMapping() const;
  [[nodiscard]] TCustomStyleSettings GetDefaultStyle() const;

  // The template of the parts' styles: the edit's font, text and base colours
  // (refreshed at every paint and hit test). Mappings read their starting
  // style from it.
  [[nodiscard]] std::shared_ptr<const TStyleCanvas> Canvas() const { return fCanvas; }

  // Whether the text hint (the placeholder text) shows while the edit has the
  // focus as well; off by default.
  [[nodiscard]] bool TextHintShowFocused() const { return fTextHintShowFocused; }
  void SetTextHintShowFocused(bool show);
  // Whether the click that gives the edit the focus selects the whole text;
  // on by default. Focus by Tab always selects it.
  [[nodiscard]] bool AutoSelect() const { return fAutoSelect; }
  void SetAutoSelect(bool autoSelect) { fAutoSelect = autoSelect; }

  // Called after the edit's context menu has closed and its command has run.
  void SetOnPopupClose(TPopupCloseEvent event) { fOnPopupClose = std::move(event); }

  // The mapping's parts of the current text.
  [[nodiscard]] std::vector<TStyledTextPart> GetStyledParts();
  // The caret position nearest to the widget x (see CustomStyleCharIndexAt);
  // -1 only left of an empty text; the text length past its end.
  [[nodiscard]] int CharIndexFromX(int x);

  // Whether Qt paints the edit now instead of the parts.
  [[nodiscard]] bool UsesNativePainting();
  // Where the text starts in the contents rectangle: 2 at rest, negative
  // when scrolled left.
  [[nodiscard]] double ScrollOffset() const { return fScrollOffset; }
  // Of the last styled paint, in widget coordinates: the caret (empty when
  // not drawn) and the selection overlays.
  [[nodiscard]] QRect CaretRect() const { return fCaretRect; }
  [[nodiscard]] const std::vector<QRectF>& OverlayRects() const { return fOverlayRects; }
  // The caret's distance from the right edge while typing, scaled.
  [[nodiscard]] int CaretMargin() const;
  // Where the text shows: the style's contents rectangle less the text margins.
  [[nodiscard]] QRect ContentsRect() const;

  // The time source of the triple click; the steady clock by default.
  void SetClock(TClock clock) { fClock = std::move(clock); }

 protected:
  // The language of the current input method (keyboard layout).
  [[nodiscard]] virtual QLocale InputLanguage() const;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void changeEvent(QEvent* event) override;

 private:
  void RefreshCanvas();
  [[nodiscard]] std::optional<TCustomStyleEditParts> MappedParts(const QString& text);
  [[nodiscard]] TCustomStyleTextWidth WidthFunction();
  [[nodiscard]] bool IsTextHintVisible() const;
  void PaintStyledText(const QString& text, const TCustomStyleEditParts& parts);
  void ShowCaretNow();

  std::shared_ptr<TStyleCanvas> fCanvas;
  std::shared_ptr<TCustomStyleEditMetrics> fMetrics;
  TStringCustomStyleMappingFunction fCustomStyleMapping;
  bool fTextHintShowFocused = false;
  bool fAutoSelect = true;
  bool fHasNewFocus = false;
  bool fComposing = false;
  bool fCaretVisible = true;
  double fScrollOffset = kCustomStyleRestOffset;
  int fClickedCharIndex = 0;
  TCustomStyleTripleClick fTripleClick;
  TClock fClock;
  TPopupCloseEvent fOnPopupClose;
  QTimer* fCaretTimer = nullptr;
  QPointer<QMenu> fContextMenu;
  QRect fCaretRect;
  std::vector<QRectF> fOverlayRects;
};

}  // namespace qel
