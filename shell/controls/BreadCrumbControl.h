#pragma once
// A generic breadcrumb address bar: one row of crumbs with caption and
// drop-down button zones, the location icon at the left, a combo button at
// the right that switches the bar into an editor, leading crumbs folded into
// one overflow crumb, hot tracking by mouse and keyboard. It knows nothing of
// the shell: a derived bar supplies the editor, the drop-down, the text
// translation and the navigation. Main thread only.

#include <functional>
#include <memory>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include "shell/controls/BreadCrumbModel.h"

namespace qel {

class TBreadCrumbStyleHook;
class TCustomImageList;

// The editor of a bar in edit mode.
class IBreadCrumbEditor {
 public:
  virtual ~IBreadCrumbEditor() = default;
  virtual void ShowAndActivate() = 0;
  [[nodiscard]] virtual QString Text() const = 0;
  virtual void SetText(const QString& text) = 0;
  virtual void Hide() = 0;
  [[nodiscard]] virtual QWidget* Control() const = 0;
};

class TCustomBreadCrumbControl : public QWidget {
 public:
  explicit TCustomBreadCrumbControl(QWidget* parent = nullptr);
  ~TCustomBreadCrumbControl() override;

  [[nodiscard]] TBreadCrumbModel& Model() noexcept { return fModel; }
  [[nodiscard]] const TBreadCrumbModel& Model() const noexcept { return fModel; }
  // The path: the captions, each followed by "/".
  [[nodiscard]] virtual QString Path() const;
  // Another path (apart from one trailing "/") builds the crumbs anew.
  virtual void SetPath(const QString& value);
  // The text a new editor starts with; here Path.
  [[nodiscard]] virtual QString GetEditText() const { return Path(); }
  // The area of the bar that crumbs and editor take; panes a derived bar
  // shows inside itself keep the rest.
  [[nodiscard]] virtual QRect PaneFreeRect() const { return rect(); }
  [[nodiscard]] TBreadCrumbStyle Style() const noexcept { return fStyle; }
  void SetStyle(TBreadCrumbStyle value);
  [[nodiscard]] bool HasComboButton() const noexcept { return fSettings.HasComboButton; }
  void SetHasComboButton(bool value);
  [[nodiscard]] bool ReadOnly() const noexcept { return fReadOnly; }
  void SetReadOnly(bool value);
  [[nodiscard]] int TextMargin() const noexcept { return fTextMargin; }
  void SetTextMargin(int value);
  [[nodiscard]] const TBreadCrumbLayoutSettings& LayoutSettings() const noexcept { return fSettings; }
  [[nodiscard]] TCustomImageList* Images() const noexcept { return fImages; }
  void SetImages(TCustomImageList* value);
  // The icon shown for the last crumb; -1 none.
  [[nodiscard]] int GlyphIndex() const;
  void SetDefaultImageIndex(int value);
  [[nodiscard]] bool EditMode() const;
  // The editor while editing; nullptr otherwise.
  [[nodiscard]] IBreadCrumbEditor* Editor() const noexcept { return fEditor.get(); }
  void BeginEdit();
  // Applying an edit: a text the derived bar rejects keeps the editor open.
  void EndEdit(bool apply);
  // The layout runs before the next painting.
  void RequestLayout();
  // Runs the layout now in the crumb area of the current style (tests).
  void LayoutNow();
  [[nodiscard]] QRect CrumbArea() const;
  [[nodiscard]] int CalcHeight() const;
  [[nodiscard]] bool NeedMetrics() const noexcept { return fNeedMetrics; }
  void LayoutDone() noexcept { fNeedMetrics = false; }

  // The hint over the combo button.
  [[nodiscard]] const QString& ComboButtonHint() const noexcept { return fComboButtonHint; }
  void SetComboButtonHint(const QString& value) { fComboButtonHint = value; }

  [[nodiscard]] static const char* Version() noexcept { return "TCustomBreadCrumbControl V1.0.0.1"; }
  [[nodiscard]] bool IsHot() const noexcept { return fHot; }

  std::function<void(int index, bool button, bool clicked)> OnBreadCrumbClick;
  std::function<void()> OnPathChanged;
  std::function<void(QString& editText, bool& apply)> OnEndEdit;

 protected:
  // The drop-down of a crumb's button.
  virtual void DropDown(int index) = 0;
  virtual void CloseMenu() = 0;
  [[nodiscard]] virtual std::unique_ptr<IBreadCrumbEditor> CreateEditor() = 0;
  // The text offered to OnEndEdit.
  [[nodiscard]] virtual QString TranslateEditText(const QString& text) = 0;
  // Builds the crumbs; a text the bar cannot show raises EPaneviewError.
  virtual void ParsePath(const QString& text);
  // Where a rejected path is reported.
  virtual void ReportError(const QString& message);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void ItemClicked(int index, bool button, bool clicked);
  void Track(QPoint point, bool leftDown);

  TBreadCrumbModel fModel;
  std::unique_ptr<TBreadCrumbStyleHook> fStyleHook;
  std::unique_ptr<IBreadCrumbEditor> fEditor;
  TBreadCrumbLayoutSettings fSettings;
  TBreadCrumbStyle fStyle = TBreadCrumbStyle::bsBreadCrumbThemed;
  TCustomImageList* fImages = nullptr;
  QString fPath;
  QString fComboButtonHint;
  int fTextMargin = 6;
  int fDefaultImageIndex = -1;
  bool fReadOnly = false;
  bool fNeedMetrics = true;
  bool fHot = false;
  bool fLeftDown = false;
  bool fHitOnPress = false;
};

}  // namespace qel
