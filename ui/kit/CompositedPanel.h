#pragma once
// A panel and a scroll box for content that repaints often. Qt composes
// every widget through its window's back buffer, so they never flicker and
// UseWSExComposited is kept for callers without changing anything. Without
// DoEraseBackGround the panel fills no background of its own: what lies
// behind it shows until its children paint. GUI thread only.

#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>

namespace qel {

class TCompositedPanel : public QFrame {
 public:
  explicit TCompositedPanel(QWidget* parent = nullptr);

  [[nodiscard]] bool DoEraseBackGround() const noexcept { return fDoEraseBackground; }
  void SetDoEraseBackGround(bool value);
  [[nodiscard]] bool UseWSExComposited() const noexcept { return fUseWSExComposited; }
  void SetUseWSExComposited(bool value) noexcept { fUseWSExComposited = value; }

 private:
  bool fDoEraseBackground = true;
  bool fUseWSExComposited = false;
};

class TCompositedScrollBox : public QScrollArea {
 public:
  explicit TCompositedScrollBox(QWidget* parent = nullptr);
};

}  // namespace qel
