#pragma once
// The main window's status bar: a row of panels that size themselves to their
// text, share the free width, or keep a width of their own; a panel may look
// like a link and run a handler when clicked, show a progress fraction as a
// bar, and carry a control (such as a progress bar) laid over it. The bar
// paints its panels itself; at most 128 panels are laid out. Main thread only.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QFont>
#include <QtWidgets/QStatusBar>

namespace qel {

inline constexpr int kStatusBarMaxPanels = 128;

// What the width rule reads of one panel.
struct TStatusPanelSizing {
  bool AutoSize = false;
  bool AutoWidth = false;
  int Width = 50;
  int MinWidth = 0;
  int MaxWidth = 10000;
  // The text's width in the panel's font, in the bar's pixels.
  int TextWidth = 0;
  // Extra room for the text, in indent steps.
  int Indent = 0;
  bool HasImage = false;
};

// Sizes already scaled to the bar's DPI.
struct TStatusBarMetrics {
  int IndentStep = 25;
  // Width of the bar's images; 0 when the bar has none.
  int ImageWidth = 0;
  int ImageGap = 10;
};

// The widths of the first 128 panels in a bar of pClientWidth pixels: an
// auto-width panel takes its text width plus (indent + 1) steps plus its
// image, within its bounds; the auto-size panels share what the others leave,
// in equal integer parts, none below 0; every other panel keeps its width.
[[nodiscard]] std::vector<int> CalcAutoWidths(std::span<const TStatusPanelSizing> pPanels, int pClientWidth,
                                              const TStatusBarMetrics& pMetrics);

class TQelStatusBar;

class TQelStatusPanel {
 public:
  using TClickHandler = std::function<void(TQelStatusPanel& pSender)>;

  explicit TQelStatusPanel(TQelStatusBar& pBar) : fBar(&pBar) {}
  TQelStatusPanel(const TQelStatusPanel&) = delete;
  TQelStatusPanel& operator=(const TQelStatusPanel&) = delete;

  // The first panel's text is shown after one blank, unless it is empty or
  // begins with one.
  void ChangeText(const std::string& pText);
  [[nodiscard]] const std::string& GetText() const noexcept { return fText; }

  // With a handler and pFormatAsLink the panel shows its text trimmed,
  // underlined in the link colour, with the hand cursor; otherwise in the
  // bar's font with the bar's cursor.
  void SetClickHandler(TClickHandler pHandler, int pImageIndex, bool pFormatAsLink);
  [[nodiscard]] bool HasClickHandler() const noexcept { return static_cast<bool>(fOnClick); }
  [[nodiscard]] bool IsLink() const noexcept { return fLink; }
  void Click();
  // No hint, default cursor, no image, the bar's font, no progress, no handler.
  void Reset();

  // Ignored while AutoSize or AutoWidth is set; otherwise kept within the bounds.
  void SetWidth(int pValue);
  [[nodiscard]] int GetWidth() const noexcept { return fWidth; }
  void SetMinWidth(int pValue);
  [[nodiscard]] int GetMinWidth() const noexcept { return fMinWidth; }
  void SetMaxWidth(int pValue);
  [[nodiscard]] int GetMaxWidth() const noexcept { return fMaxWidth; }
  // AutoSize and AutoWidth exclude each other: setting one clears the other.
  void SetAutoSize(bool pValue);
  [[nodiscard]] bool GetAutoSize() const noexcept { return fAutoSize; }
  void SetAutoWidth(bool pValue);
  [[nodiscard]] bool GetAutoWidth() const noexcept { return fAutoWidth; }
  void SetIndent(int pValue);
  [[nodiscard]] int GetIndent() const noexcept { return fIndent; }
  void SetImageIndex(int pValue);
  [[nodiscard]] int GetImageIndex() const noexcept { return fImageIndex; }
  void SetHint(std::string pValue) { fHint = std::move(pValue); }
  [[nodiscard]] const std::string& GetHint() const noexcept { return fHint; }
  void SetCursor(Qt::CursorShape pValue) { fCursor = pValue; }
  // Qt::ArrowCursor means the bar's cursor.
  [[nodiscard]] Qt::CursorShape GetCursor() const noexcept { return fCursor; }
  void SetAlignment(Qt::Alignment pValue);
  [[nodiscard]] Qt::Alignment GetAlignment() const noexcept { return fAlignment; }
  // Below 0: no progress bar.
  void SetProgress(double pFraction);
  [[nodiscard]] double GetProgress() const noexcept { return fProgress; }
  // The control lies over the panel; a control held by another panel moves here.
  void SetControl(QWidget* pControl);
  [[nodiscard]] QWidget* GetControl() const noexcept { return fControl; }

  // The font the text is drawn with: the bar's, or the link font.
  [[nodiscard]] QFont GetFont() const;
  // The text as drawn: a link's text without surrounding blanks.
  [[nodiscard]] QString DisplayText() const;
  [[nodiscard]] int Index() const;

 private:
  void Changed(bool pRelayout);

  TQelStatusBar* fBar;
  std::string fText;
  std::string fHint;
  TClickHandler fOnClick;
  QPointer<QWidget> fControl;
  Qt::CursorShape fCursor = Qt::ArrowCursor;
  Qt::Alignment fAlignment = Qt::AlignLeft;
  double fProgress = -1.0;
  int fImageIndex = -1;
  int fWidth = 50;
  int fMinWidth = 0;
  int fMaxWidth = 10000;
  int fIndent = 0;
  bool fAutoSize = false;
  bool fAutoWidth = false;
  bool fLink = false;
};

class TQelStatusBar : public QStatusBar {
 public:
  explicit TQelStatusBar(QWidget* pParent = nullptr);
  ~TQelStatusBar() override;

  TQelStatusPanel& AddPanel();
  [[nodiscard]] int PanelCount() const noexcept { return static_cast<int>(fPanels.size()); }
  [[nodiscard]] TQelStatusPanel& Panel(int pIndex) const { return *fPanels.at(static_cast<std::size_t>(pIndex)); }
  [[nodiscard]] int IndexOf(const TQelStatusPanel& pPanel) const;

  // Lays the panels out again: widths, rectangles, controls; then repaints.
  void UpdatePanels();
  // The rectangle of a laid-out panel; empty for the panels past 128.
  [[nodiscard]] QRect PanelRect(int pIndex) const;
  // -1 when no panel holds the point.
  [[nodiscard]] int PanelAtPos(QPoint pPoint) const;
  [[nodiscard]] TStatusBarMetrics Metrics() const;

  // Lets a panel take a control from another one.
  void ReleaseControl(QWidget* pControl, const TQelStatusPanel* pExcept);

 protected:
  bool event(QEvent* pEvent) override;
  void paintEvent(QPaintEvent* pEvent) override;
  void resizeEvent(QResizeEvent* pEvent) override;
  void mouseMoveEvent(QMouseEvent* pEvent) override;
  void mouseReleaseEvent(QMouseEvent* pEvent) override;

 private:
  std::vector<std::unique_ptr<TQelStatusPanel>> fPanels;
  std::vector<QRect> fRects;
  int fPanelUnderMouse = -1;
};

}  // namespace qel
