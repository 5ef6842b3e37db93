#pragma once
// A one-line search box with a button on its right: a magnifying glass while
// the box is empty, a clear glyph once text is typed. Typing searches after
// a short pause (quick search) or, with quick search off, on Enter; Escape or
// a click on the clear glyph asks the owner to reset (the box never clears
// itself: what reset means is the owner's business).
//
// The glyphs come from the icon theme ("edit-find", "edit-clear") when it
// has them, else they are painted from a symbol font at the box's height and
// text colour into images the box keeps, rebuilt when font, colours or size
// change.

#include <QtCore/QTimer>
#include <QtGui/QImage>
#include <QtWidgets/QLineEdit>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QAction;

namespace qel {

// The glyph slots of the box.
enum class TQelSearchEditButtonType { Search, Cancel, CancelHot, CancelPressed, LeftButton };

// What an OnGetButtonIcon handler may say about one slot.
struct TQelSearchEditIconEventArgs {
  int ImageListIndex = -1;  // an image of Images(); -1 = none
  char32_t FontGlyph = 0;   // a character of the symbol font; 0 = the default
  bool Empty = false;       // no glyph at all
};

// The font the glyphs are painted with: "DejaVu Sans" when installed (it has
// both glyphs), else the application font.
[[nodiscard]] std::string GetSymbolFontName();
// The glyph of index 0 (search: U+26B2) or 1 (clear: U+2715); 0 otherwise.
[[nodiscard]] char32_t GetSymbolFontChar(int index);

class TQelSearchEdit : public QLineEdit {
 public:
  using TOnInvokeSearch = std::function<void(TQelSearchEdit& sender, const std::string& query)>;
  using TOnReset = std::function<void(TQelSearchEdit& sender)>;
  using TSymbolFunction = std::function<char32_t()>;
  using TOnPaintButtonEvent =
      std::function<void(TQelSearchEdit& sender, TQelSearchEditButtonType button, TQelSearchEditIconEventArgs& args)>;

  static constexpr int kDefaultQuickSearchDelay = 250;

  explicit TQelSearchEdit(QWidget* parent = nullptr);

  TOnInvokeSearch OnInvokeSearch;
  TOnReset OnReset;
  TSymbolFunction GetButtonSymbolFunction;
  TSymbolFunction GetButtonClearSymbolFunction;
  TOnPaintButtonEvent OnGetButtonIcon;

  [[nodiscard]] bool QuickSearch() const noexcept { return fQuickSearch; }
  void SetQuickSearch(bool value) noexcept { fQuickSearch = value; }
  [[nodiscard]] int QuickSearchDelay() const noexcept { return fQuickSearchDelay; }
  void SetQuickSearchDelay(int milliseconds);
  [[nodiscard]] bool ShowButton() const;
  void SetShowButton(bool value);
  [[nodiscard]] bool ShowLeftButton() const;
  void SetShowLeftButton(bool value);

  // The image list. Images given before the box is first shown are the
  // box's own: a handler's ImageListIndex picks one of them, and only slots
  // without an index get a painted glyph.
  [[nodiscard]] const std::vector<QImage>& Images() const noexcept { return fImages; }
  void SetImages(std::vector<QImage> images);
  // The image of a slot; -1 when it has none.
  [[nodiscard]] int SlotImageIndex(TQelSearchEditButtonType slot) const;
  // Whether the right button shows the clear glyph (else the magnifying glass).
  [[nodiscard]] bool ShowsClearGlyph() const noexcept { return fShowsClear; }
  [[nodiscard]] QAction& RightButton() const noexcept { return *fRightButton; }

  // Rebuilds the glyph images at once and repaints.
  void Repaint();

 protected:
  virtual void TextChanged();
  [[nodiscard]] virtual char32_t GetButtonSymbol();
  [[nodiscard]] virtual char32_t GetButtonClearSymbol();
  virtual void DoInvokeSearch(const std::string& query);
  virtual void DoReset();
  [[nodiscard]] virtual TQelSearchEditIconEventArgs DoGetButtonIcon(TQelSearchEditButtonType button);

  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void RunReset();
  void RebuildImages();
  [[nodiscard]] int MakeGlyph(TQelSearchEditButtonType slot, int size, char32_t defaultChar,
                              const char* themeIcon);
  [[nodiscard]] QIcon SlotIcon(TQelSearchEditButtonType slot) const;
  void RunTextChangedQuietly();

  QAction* fRightButton;  // owned by the box
  QAction* fLeftButton;   // owned by the box
  QTimer fSearchTimer;
  std::vector<QImage> fImages;
  // How many of fImages were given; the painted glyphs follow them.
  std::size_t fGivenImageCount = 0;
  std::array<int, 5> fSlotImages{-1, -1, -1, -1, -1};
  bool fQuickSearch = true;
  bool fUpdating = false;
  bool fFullRepaint = true;
  bool fImagesAssigned = false;
  bool fShown = false;
  bool fShowsClear = false;
  bool fRightIconSet = false;
  int fQuickSearchDelay = kDefaultQuickSearchDelay;
};

}  // namespace qel
