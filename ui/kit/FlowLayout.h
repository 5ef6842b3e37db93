#pragma once
// A layout that places its widgets in a row from left to right and wraps
// to a new row when the width runs out, each row as high as its tallest
// widget; a panel over it whose controls can be moved within the flow; and
// the reading of a flow panel's controls in flow order. GUI thread only.

#include <vector>

#include <QtWidgets/QFrame>
#include <QtWidgets/QLayout>

namespace qel {

class TFlowLayout : public QLayout {
 public:
  explicit TFlowLayout(QWidget* parent = nullptr);
  ~TFlowLayout() override;
  TFlowLayout(const TFlowLayout&) = delete;
  TFlowLayout& operator=(const TFlowLayout&) = delete;

  void addItem(QLayoutItem* item) override;
  [[nodiscard]] int count() const override;
  [[nodiscard]] QLayoutItem* itemAt(int index) const override;
  [[nodiscard]] QLayoutItem* takeAt(int index) override;
  [[nodiscard]] Qt::Orientations expandingDirections() const override;
  [[nodiscard]] bool hasHeightForWidth() const override;
  [[nodiscard]] int heightForWidth(int width) const override;
  [[nodiscard]] QSize minimumSize() const override;
  [[nodiscard]] QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

  // Moves the item at from to the place to (both within the items).
  void MoveItem(int from, int to);

 private:
  // Places the items in rect (only measures when testOnly); the height used.
  int DoLayout(const QRect& rect, bool testOnly) const;

  std::vector<QLayoutItem*> fItems;
};

class TFlowPanel : public QFrame {
 public:
  explicit TFlowPanel(QWidget* parent = nullptr);

  [[nodiscard]] TFlowLayout& FlowLayout() const noexcept { return *fLayout; }
  // Adds the control at the end of the flow; the panel becomes its parent.
  void AddControl(QWidget* control);
  // Moves a control of the panel to that place in the flow (clamped).
  void SetControlIndex(QWidget* control, int index);

 private:
  TFlowLayout* fLayout = nullptr;
};

class TFlowPanelHelper {
 public:
  TFlowPanelHelper() = delete;
  // The panel's controls in flow order.
  [[nodiscard]] static std::vector<QWidget*> GetControlsInOrder(const TFlowPanel& panel);
  // The control at that place in the flow; nullptr at or past the end. A
  // negative index raises EInvalidArgumentValue.
  [[nodiscard]] static QWidget* GetFlowControl(const TFlowPanel& panel, int index);
};

}  // namespace qel
