#pragma once
// The tab control of the program's windows: a tab widget whose tab bar
// paints flat colour blocks (the active tab in the control's colour, the
// others darker; a turned block for tabs on the left; white under the active
// tab at the bottom), a bold caption for highlighted pages and a page's
// picture when its image index is above 0. OnChange fires whenever the page
// really changes, by the user or by code, and not while the control is
// being loaded. GUI thread only.

#include <functional>

#include <QtGui/QPixmap>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"

namespace qel {

class TCustomImageList;
class TQelPageControl;

QEL_ENUM(TTextDirection, ttHorizontal, ttVertical);

// The tab bar of TQelPageControl; paints every tab itself.
class TQelTabBar : public QTabBar {
 public:
  explicit TQelTabBar(TQelPageControl& pageControl);

 protected:
  void paintEvent(QPaintEvent* event) override;
  [[nodiscard]] QSize tabSizeHint(int index) const override;

 private:
  // Paints one tab into its rectangle r.
  void DrawTab(QPainter& painter, int index, const QRect& r, bool active) const;

  TQelPageControl& fPageControl;
};

class TQelPageControl : public QTabWidget {
 public:
  explicit TQelPageControl(QWidget* parent = nullptr);

  [[nodiscard]] int ActivePageIndex() const { return currentIndex(); }
  void SetActivePageIndex(int value);
  [[nodiscard]] QWidget* ActivePage() const { return currentWidget(); }
  void SetActivePage(QWidget* value);

  // Stored and repainted; the tabs look the same either way.
  [[nodiscard]] TTextDirection TextOrientation() const noexcept { return fTextOrientation; }
  void SetTextOrientation(TTextDirection value);

  // While loading (a form being built), page changes fire no OnChange.
  void SetLoading(bool value) noexcept { fLoading = value; }
  [[nodiscard]] bool Loading() const noexcept { return fLoading; }

  // The control's colour: the active tab's block; inactive tabs are darker
  // by 41 on each channel.
  [[nodiscard]] TColor Color() const;
  void SetColor(TColor value);

  // A highlighted page's caption is bold.
  void SetPageHighlighted(int index, bool highlighted);
  [[nodiscard]] bool PageHighlighted(int index) const;
  // The page's picture in Images; 0 or below: none.
  void SetPageImageIndex(int index, int imageIndex);
  [[nodiscard]] int PageImageIndex(int index) const;
  void SetImages(const TCustomImageList* images);
  [[nodiscard]] const TCustomImageList* Images() const noexcept { return fImages; }

  // A block of the tab colour of that size, active or not.
  [[nodiscard]] QPixmap GetTabAsBitmap(int pWidth, int pHeight, bool pActive) const;

  std::function<void(TQelPageControl&)> OnChange;

 private:
  void NotifyChange();

  TQelTabBar* fTabBar = nullptr;
  TTextDirection fTextOrientation = TTextDirection::ttHorizontal;
  bool fLoading = false;
  TColor fColor = clBtnFace;
  const TCustomImageList* fImages = nullptr;
};

}  // namespace qel
