#pragma once
// A scroll area with a row of column sections above its content, like the
// header of a report list: the header moves sideways with the content but
// stays at the top when the content scrolls down. The header lives in the
// top viewport margin; the content sits on a background panel inside the
// viewport, which the box moves as the scroll bars move.
//
//   THeaderScrollBox box(parent);
//   box.AddHeaderSection("Name");
//   auto* row = new QWidget(&box.Panel());   // content goes onto the panel
//   box.UpdateScrollRanges();

#include <functional>
#include <string>

#include <QtWidgets/QAbstractScrollArea>

class QHeaderView;
class QStandardItemModel;

namespace qel {

class THeaderScrollBox : public QAbstractScrollArea {
 public:
  using TScrollEventEx = std::function<void(THeaderScrollBox& sender, int scrollPos)>;
  using THeaderResizeEvent = std::function<void(THeaderScrollBox& sender)>;
  using TSectionResizeEvent = std::function<void(THeaderScrollBox& sender, int section)>;

  // The height of the header row, in pixels (not scaled).
  static constexpr int kHeaderHeight = 20;

  explicit THeaderScrollBox(QWidget* parent);
  ~THeaderScrollBox() override;

  // Appends a column with a centred caption, neither clickable nor sized by itself.
  void AddHeaderSection(const std::string& caption);

  [[nodiscard]] QHeaderView& HeaderControl() const noexcept { return *fHeaderControl; }
  [[nodiscard]] QWidget& Panel() const noexcept { return *fBackgroundPanel; }

  // The larger of the viewport's extent and the scroll range's.
  [[nodiscard]] int LogicalWidth() const;
  [[nodiscard]] int LogicalHeight() const;
  void SetLogicalWidth(int value);
  void SetLogicalHeight(int value);

  // Over the panel's visible children: the largest right edge (children that
  // follow the panel's width do not count) and the largest bottom edge.
  [[nodiscard]] int ContentWidth() const;
  [[nodiscard]] int ContentHeight() const;
  // The sum of the header columns' widths.
  [[nodiscard]] int SectionsWidth() const;

  // A child of the panel that keeps the panel's width: it takes no part in
  // the horizontal extent.
  static void SetFollowsPanelWidth(QWidget& child, bool value);

  // Both scroll ranges from the content and the header columns.
  void UpdateScrollRanges();
  // The panel under the header, moved by the scroll positions.
  virtual void UpdateBackgroundPanel();

  TScrollEventEx OnHorzScroll;
  TScrollEventEx OnVertScroll;
  THeaderResizeEvent OnHeaderControlResize;
  TSectionResizeEvent OnHeaderSectionResize;

 protected:
  virtual void HeaderControlResize();
  virtual void HeaderSectionResize(int section);

  void scrollContentsBy(int dx, int dy) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void PlaceHeader();
  // Header and panel as wide as the widest of viewport, content and columns.
  void UpdateHeaderWidth();

  QStandardItemModel* fHeaderModel;
  QHeaderView* fHeaderControl;
  QWidget* fBackgroundPanel;
  bool fIsUpdatingHeaderControl = false;
  bool fIsUpdatingRanges = false;
};

}  // namespace qel
