#pragma once
// One entry of a side navigation or of a row of tabs: an image, a caption,
// an optional check box at the left, a "NEW" badge, a grey badge text in the
// top-right corner and a thin busy bar at the bottom. Activating the entry
// (a click, Enter, Space, its accelerator) shows the page it stands for -
// a page of a tab widget or a card of a stacked widget - and fires OnClick.
// A deactivated entry ignores all of that, draws its image disabled and its
// caption grey. Its caption and hint are kept untranslated and shown in the
// current language. GUI thread only.
//
//   auto* entry = new TNavigationPanel(area);
//   entry->SetCaption("Directory");
//   entry->SetFocusControl(directoryCard);
//   area->AddControl(entry);

#include <cstddef>
#include <functional>

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "options/common/Colors.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QShortcut;

namespace qel {

class TCustomImageList;
class TTransparentControl;

QEL_ENUM(TNavigationPanelMode, Button, Tab, LeftTab);

class TNavigationPanel : public QWidget {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;
  using TMouseEvent =
      std::function<void(QWidget& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos)>;
  // Whether the entry takes what is dragged over it (pos in its coordinates).
  using TDragOverEvent = std::function<void(QWidget& sender, QObject* source, const QPoint& pos, bool& accept)>;

  explicit TNavigationPanel(QWidget* parent = nullptr);
  ~TNavigationPanel() override;
  TNavigationPanel(const TNavigationPanel&) = delete;
  TNavigationPanel& operator=(const TNavigationPanel&) = delete;

  // The untranslated caption; the entry shows its translation.
  [[nodiscard]] QString Caption() const { return fCaption; }
  void SetCaption(const QString& value);
  // The untranslated hint; shown translated as the tool tip.
  [[nodiscard]] QString Hint() const { return fHint; }
  void SetHint(const QString& value);

  [[nodiscard]] int ImageIndex() const noexcept { return fImageIndex; }
  void SetImageIndex(int value);
  [[nodiscard]] const TCustomImageList* ImageList() const noexcept { return fImageList; }
  void SetImageList(const TCustomImageList* value);

  [[nodiscard]] bool Selected() const noexcept { return fSelected; }
  void SetSelected(bool value);
  // The check box's state; setting it fires nothing.
  [[nodiscard]] bool Checked() const;
  void SetChecked(bool value);
  [[nodiscard]] bool Activated() const noexcept { return fActivated; }
  void SetActivated(bool value);
  [[nodiscard]] bool NewFeature() const noexcept { return fNewFeature; }
  void SetNewFeature(bool value);
  // The text of the grey badge in the top-right corner; empty: none.
  [[nodiscard]] const QString& HighlightText() const noexcept { return fHighlightText; }
  void SetHighlightText(const QString& value);
  // The page shown on activation (not owned).
  [[nodiscard]] QWidget* FocusControl() const { return fFocusControl; }
  void SetFocusControl(QWidget* value) { fFocusControl = value; }
  // F2 asks for a new caption.
  [[nodiscard]] bool Editable() const noexcept { return fEditable; }
  void SetEditable(bool value) noexcept { fEditable = value; }
  [[nodiscard]] bool ShowCheckbox() const noexcept { return fShowCheckbox; }
  void SetShowCheckbox(bool value);
  // The image at the left of a right-aligned caption instead of centred
  // above it.
  [[nodiscard]] bool ImageLeft() const noexcept { return fImageLeft; }
  void SetImageLeft(bool value);
  // The width follows caption, image and check box.
  [[nodiscard]] bool AutoWidth() const noexcept { return fAutoWidth; }
  void SetAutoWidth(bool value);
  [[nodiscard]] TNavigationPanelMode Mode() const noexcept { return fMode; }
  void SetMode(TNavigationPanelMode value);
  [[nodiscard]] TColor Color() const noexcept { return fColor; }
  void SetColor(TColor value);
  // The room the navigation column keeps beside the entry.
  [[nodiscard]] QMargins Margins() const;
  void SetMargins(const QMargins& value);
  // Whether it may be reached with Tab; activation always focuses it.
  [[nodiscard]] bool TabStop() const;
  void SetTabStop(bool value);

  // Shows (true) or removes (false) the busy bar.
  void SetInProgress(bool value);
  [[nodiscard]] bool InProgress() const { return fProgress != nullptr; }
  // Asks for a new caption; true when the user confirmed.
  bool EditCaption();
  // Focuses the entry, shows its page and fires OnClick; nothing while
  // deactivated.
  void ActivateItem();

  [[nodiscard]] QSize sizeHint() const override { return size(); }

  TNotifyEvent OnClick;
  TNotifyEvent OnEditCaption;
  TMouseEvent OnMouseDown;
  void SetOnDragOver(TDragOverEvent handler);

  // The parts, for the tests and for the look of a form.
  [[nodiscard]] QCheckBox& CheckBox() const noexcept { return *fCheckbox; }
  [[nodiscard]] QLabel& CaptionLabel() const noexcept { return *fLabel; }
  [[nodiscard]] QLabel& NewFeatureLabel() const noexcept { return *fNewFeatureLabel; }
  [[nodiscard]] QWidget& MainPanel() const noexcept;
  // The colours in force now.
  [[nodiscard]] TColor GetSelectionColor() const;
  [[nodiscard]] TColor GetFrameColor() const;
  [[nodiscard]] TColor GetBackgroundColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateChildControls();
  void CreateProgressBar();
  void ChildMouseDown(QWidget& sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, const QPoint& pos);
  void CheckboxClicked();
  void InvalidateIfActivated();
  void UpdateSelectionMargin(bool value);
  void UpdateProgressMargin();
  void UpdateAutoWidth();
  void UpdateAccelerator();
  void Retranslate();
  void AlignChildren();
  [[nodiscard]] bool HasFocusedPart() const;
  void PaintBackground(QPainter& painter) const;
  void PaintFocusFrame(QPainter& painter) const;
  void PaintImage(QPainter& painter) const;
  void PaintHighlightText(QPainter& painter) const;

  bool fSelected = false;
  QPointer<QWidget> fFocusControl;
  bool fEditable = false;
  bool fHot = false;
  int fImageIndex = 0;
  const TCustomImageList* fImageList = nullptr;
  TTransparentControl* fMainPanel = nullptr;
  QProgressBar* fProgress = nullptr;
  QCheckBox* fCheckbox = nullptr;
  QLabel* fNewFeatureLabel = nullptr;
  QLabel* fLabel = nullptr;
  QString fHighlightText;
  bool fShowCheckbox = true;
  bool fImageLeft = false;
  bool fAutoWidth = false;
  bool fActivated = true;
  bool fNewFeature = false;
  TNavigationPanelMode fMode = TNavigationPanelMode::Button;
  // The right margin kept while selected; -1 when none is kept.
  int fOldMarginRight = -1;
  TColor fColor = clWindow;
  QString fCaption;
  QString fHint;
  // The caption label's margins (left, right) and alignment.
  int fLabelMarginLeft = 12;
  int fLabelMarginRight = 3;
  QShortcut* fAccelerator = nullptr;
  // The left button went down on the entry itself, not on one of its parts.
  bool fPressedOnSelf = false;
  TDragOverEvent fOnDragOver;
  std::size_t fLanguageHandler = 0;
};

}  // namespace qel
