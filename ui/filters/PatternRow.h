#pragma once
// One row of the pattern table: a check box ("Active"), include or exclude
// ("Action"), the pattern text ("Pattern"), the attribute matched against
// ("Match Against") and the kind of pattern ("Type"), lined up under the
// table's header columns. A row builds its controls only when it is first
// painted, focused or tabbed into; until then it answers from the pattern it
// was given, so long lists open quickly.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QFrame>

#include "filters/CustomPattern.h"
#include "filters/PatternModel.h"
#include "ui/filters/PatternManagerTypes.h"
#include "ui/filters/PatternTargetList.h"

class QCheckBox;
class QComboBox;
class QHeaderView;
class QLineEdit;
class QToolButton;

namespace qel {

class TPatternGridPanel : public QFrame {
 public:
  using TNotifyEvent = std::function<void(QObject& sender)>;
  using TKeyEvent = std::function<bool(QKeyEvent& event)>;

  TPatternGridPanel(QWidget* parent, QHeaderView& header, std::shared_ptr<TPatternTargetList> targets,
                    TShellColumnId defaultTarget, TPatternType defaultType, TOptionalColumns optionalColumns);
  ~TPatternGridPanel() override;

  // The row's pattern: the one given while the controls are not built; once
  // built, a new pattern of the text, target, type and class shown, or none
  // for an empty text or a box without selection.
  [[nodiscard]] std::shared_ptr<IPattern> Pattern() const;
  // Stores the pattern and shows it when the controls exist; fires no change.
  void AssignPattern(std::shared_ptr<IPattern> pattern);

  [[nodiscard]] bool Active() const;
  void SetActive(bool value);
  [[nodiscard]] bool Selected() const noexcept { return fSelected; }
  void SetSelected(bool value);
  [[nodiscard]] bool ShowLines() const noexcept { return fShowLines; }
  void SetShowLines(bool value);
  [[nodiscard]] bool HighlightSelectedPatterns() const noexcept { return fHighlightSelectedPatterns; }
  void SetHighlightSelectedPatterns(bool value);
  [[nodiscard]] bool AllowCustomTargets() const noexcept { return fAllowCustomTargets; }
  void SetAllowCustomTargets(bool value) { fAllowCustomTargets = value; }

  TNotifyEvent OnChange;
  // Entering the row or its pattern field.
  TNotifyEvent OnEnter;
  // Left-button and other clicks on the row itself, for the row list's selection.
  std::function<void(TPatternGridPanel& row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)> OnMouseDown;
  // Keys the row does not use; true when consumed.
  TKeyEvent OnKeyDown;
  // Opens the preview of this row's pattern; the manager supplies it.
  std::function<void(TPatternGridPanel& row)> OnShowPreview;
  // Whether a double-click opens the preview (off while a preview is shown).
  static bool& PreviewOnDoubleClick();

  // Builds the controls now.
  void Initialize();
  [[nodiscard]] bool IsInitialized() const noexcept { return fState == TBuildState::Initialized; }

  // Class, type, target and text (without regard to case) agree; unbuilt:
  // the stored pattern's own comparison, the active flag aside.
  [[nodiscard]] bool EqualsPattern(const IPattern& pattern) const;
  // Empty text, the default type and target, a wildcard.
  void Reset();
  // Builds the row when needed; focuses the pattern field, else the row.
  void FocusRow();
  // Fits the controls to the header columns.
  virtual void ResizeSubControls();

  // --- the controls, once built ---
  [[nodiscard]] QCheckBox* CheckBox() const noexcept { return fCheckBox; }
  [[nodiscard]] QComboBox* PatternTypeComboBox() const noexcept { return fPatternTypeComboBox; }
  [[nodiscard]] QLineEdit* PatternEdit() const noexcept { return fPatternEdit; }
  [[nodiscard]] QComboBox* PatternTargetComboBox() const noexcept { return fPatternTargetComboBox; }
  [[nodiscard]] QComboBox* PatternClassComboBox() const noexcept { return fPatternClassComboBox; }
  // The target selected in the box; false without selection.
  [[nodiscard]] bool SelectedTarget(TShellColumnId& target) const;
  [[nodiscard]] bool IsInvalid() const noexcept { return fIsInvalid; }
  // Whether the field shows the hint about unescaped backslashes.
  [[nodiscard]] bool ShowsBackslashHint() const noexcept { return fShowsBackslashHint; }

  // The caption of the "Other..." entry.
  static const char* OtherTargetCaption();

 protected:
  virtual void CreateSubControls();
  // The controls take the stored pattern.
  void UpdateSubControls();
  // The controls in column order, for their widths.
  [[nodiscard]] virtual std::vector<QWidget*> ColumnControls() const;
  [[nodiscard]] QHeaderView& Header() const noexcept { return fHeader; }

  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class TBuildState { NotBuilt, Initializing, Initialized };

  void PatternEditChanged();
  void PatternEditExited();
  void PatternTargetChanged();
  void ChooseCustomTarget();
  void UpdatePatternClassForTarget();
  void DoChange(QObject& sender);
  void SelectTarget(const TShellColumnId& target);
  void AddTargetItem(const TShellColumnId& target);
  void TargetListChanged(const TShellColumnId& target);
  [[nodiscard]] bool IsContentTargetSelected() const;
  [[nodiscard]] bool IsFileGroupTargetSelected() const;
  void ApplySelectionColour();

  QHeaderView& fHeader;
  std::shared_ptr<TPatternTargetList> fTargets;
  std::size_t fTargetListener = 0;
  TShellColumnId fDefaultPatternTarget;
  TPatternType fDefaultPatternType;
  TOptionalColumns fOptionalColumns;
  TBuildState fState = TBuildState::NotBuilt;
  std::shared_ptr<IPattern> fPattern;
  bool fSelected = false;
  bool fShowLines = false;
  bool fHighlightSelectedPatterns = true;
  bool fAllowCustomTargets = false;
  bool fIsInvalid = false;
  bool fShowsBackslashHint = false;
  bool fUpdating = false;

  QCheckBox* fCheckBox = nullptr;
  QComboBox* fPatternTypeComboBox = nullptr;
  QLineEdit* fPatternEdit = nullptr;
  QComboBox* fPatternTargetComboBox = nullptr;
  QComboBox* fPatternClassComboBox = nullptr;
  // The targets of the target box's items, in item order ("Other..." aside).
  std::vector<TShellColumnId> fBoxTargets;
};

// A row with its own "Delete" and "Add" buttons at the right.
class TPatternGridPanelB : public TPatternGridPanel {
 public:
  using TPatternGridPanel::TPatternGridPanel;

  void SetOnDeleteButtonClickB(std::function<void(TPatternGridPanelB&)> handler) {
    fOnDeleteButtonClick = std::move(handler);
  }
  void SetOnAddButtonClickB(std::function<void(TPatternGridPanelB&)> handler) { fOnAddButtonClick = std::move(handler); }
  [[nodiscard]] QToolButton* DeleteButton() const noexcept { return fDeleteButtonB; }
  [[nodiscard]] QToolButton* AddButton() const noexcept { return fAddButtonB; }

 protected:
  void CreateSubControls() override;
  [[nodiscard]] std::vector<QWidget*> ColumnControls() const override;

 private:
  QToolButton* fDeleteButtonB = nullptr;
  QToolButton* fAddButtonB = nullptr;
  std::function<void(TPatternGridPanelB&)> fOnDeleteButtonClick;
  std::function<void(TPatternGridPanelB&)> fOnAddButtonClick;
};

}  // namespace qel
