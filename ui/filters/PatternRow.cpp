/*
 * Turns a pattern into a row of editing controls and the controls back into a pattern. Initialize
 * creates the controls, fills them from the stored pattern and fits them to the header; afterwards
 * the controls, not the stored pattern, hold the row's state. User edits run through the change
 * handlers, which may adjust target and class before they report to OnChange. Code that sets
 * controls itself raises fUpdating so that their signals aren't taken for user input. fBoxTargets
 * mirrors the target box item by item, so the two must change together.
 */
#include "ui/filters/PatternRow.h"

#include <algorithm>
#include <cmath>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "columns/MetaDataHelper.h"
#include "columns/PatternTargets.h"
#include "columns/ShellColumns.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/xml/Component.h"
#include "filters/FileGroupPattern.h"
#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "shell/controls/ColumnSelectionDialog.h"
#include "ui/filters/PatternRowRules.h"
#include "ui/kit/BalloonTip.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/ExecuteLater.h"
#include "ui/kit/Resources.h"

namespace qel {

namespace {

const char* const kPatternEditHint = "Use this text field to enter the desired pattern";
const char* const kContentHint =
    "Combine multiple file content filters, using the syntax {word1;word2;word3;...}. The search will only return "
    "files that contain ALL of the search words.";

// IsContentTargetSelected and IsFileGroupTargetSelected compare the target box's text with this
// caption.
QString Caption(TPatternTarget target) { return QString::fromStdString(TPatternTargetHelper::GetCaption(target)); }

QComboBox* NewDropDown(QWidget* parent, const char* hint) {
  auto* box = new QComboBox(parent);
  box->setEditable(false);
  box->setToolTip(QString::fromUtf8(hint));
  return box;
}

}  // namespace

// The row keeps a reference to the header, which must therefore outlive it. No control is created
// here and the target list isn't listened to yet; both happen in CreateSubControls.
TPatternGridPanel::TPatternGridPanel(QWidget* parent, QHeaderView& header, std::shared_ptr<TPatternTargetList> targets,
                                     TShellColumnId defaultTarget, TPatternType defaultType,
                                     TOptionalColumns optionalColumns)
    : QFrame(parent),
      fHeader(header),
      fTargets(std::move(targets)),
      fDefaultPatternTarget(defaultTarget),
      fDefaultPatternType(defaultType),
      fOptionalColumns(optionalColumns) {
  setObjectName("TPatternGridPanel");
  setFrameShape(QFrame::NoFrame);
  // Tab lands on a row whose controls do not exist yet; the row builds them.
  setFocusPolicy(Qt::TabFocus);
  resize(fHeader.length(), kPatternRowHeight);
}

TPatternGridPanel::~TPatternGridPanel() {
  // The listener captures this row, and the shared target list can live longer than the row. Zero
  // means that the row was never built and has nothing to cancel.
  if (fTargetListener != 0) fTargets->StopListening(fTargetListener);
}

bool& TPatternGridPanel::PreviewOnDoubleClick() {
  // One flag shared by all rows; callers switch it by assigning to the returned reference.
  static bool value = true;
  return value;
}

const char* TPatternGridPanel::OtherTargetCaption() { return "Other..."; }

// --- building ---

void TPatternGridPanel::Initialize() {
  if (IsInitialized()) return;
  // Until the state reaches Initialized, paintEvent draws nothing and ResizeSubControls returns at
  // once, so neither touches half-built controls.
  fState = TBuildState::Initializing;
  CreateSubControls();
  // Controls made now would come last in the window's tab order: they take
  // the row's own place in it.
  QWidget* previous = this;
  // Each control is chained behind the one before it, starting from the row, so Tab follows the
  // columns from left to right.
  for (QWidget* control : ColumnControls()) {
    QWidget::setTabOrder(previous, control);
    previous = control;
  }
  // The row's own focus goes to its pattern field from now on.
  setFocusPolicy(Qt::NoFocus);
  setFocusProxy(fPatternEdit);
  UpdateSubControls();
  // Must come before ResizeSubControls, which does nothing for a row that isn't initialized.
  fState = TBuildState::Initialized;
  ResizeSubControls();
  for (QWidget* control : ColumnControls()) {
    if (control->width() > 0) control->show();
  }
  update();
}

void TPatternGridPanel::CreateSubControls() {
  // Each box gets its starting value before its signal is connected, so building a row reports no
  // change.
  fCheckBox = new QCheckBox(this);
  fCheckBox->setToolTip("Check to activate this pattern");
  fCheckBox->setChecked(true);
  // When the column isn't among the optional ones, Tab must not stop at its control. The type and
  // class boxes follow the same rule.
  fCheckBox->setFocusPolicy(fOptionalColumns.Contains(TOptionalColumn::hcActive) ? Qt::StrongFocus : Qt::NoFocus);
  // clicked comes from the user, not from setChecked, so SetActive and UpdateSubControls need no
  // guard against reporting a change.
  QObject::connect(fCheckBox, &QCheckBox::clicked, this, [this] {
    if (OnChange) OnChange(*fCheckBox);
  });

  fPatternTypeComboBox = NewDropDown(this, "Allows you to choose if matches should be included or excluded");
  // The item order must match the values of TPatternType, because Pattern() and UpdateSubControls
  // convert directly between index and enum value.
  for (const TPatternType type : {TPatternType::ptyInclude, TPatternType::ptyExclude}) {
    fPatternTypeComboBox->addItem(QString::fromStdString(TCustomPattern::PatternTypeToString(type)),
                                  static_cast<int>(type));
  }
  fPatternTypeComboBox->setCurrentIndex(static_cast<int>(fDefaultPatternType));
  fPatternTypeComboBox->setFocusPolicy(fOptionalColumns.Contains(TOptionalColumn::hcAction) ? Qt::StrongFocus
                                                                                             : Qt::NoFocus);
  QObject::connect(fPatternTypeComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!fUpdating && OnChange) OnChange(*fPatternTypeComboBox);
  });

  fPatternEdit = new QLineEdit(this);
  fPatternEdit->setToolTip(kPatternEditHint);
  fPatternEdit->setContextMenuPolicy(Qt::NoContextMenu);
  fPatternEdit->installEventFilter(this);
  // textChanged also fires for setText from code, so the flag keeps loading or resetting a row
  // from counting as typing.
  QObject::connect(fPatternEdit, &QLineEdit::textChanged, this, [this] {
    if (!fUpdating) PatternEditChanged();
  });
  // Validity is judged when editing ends, by Return or by leaving the field, so a half-typed
  // expression isn't marked as wrong.
  QObject::connect(fPatternEdit, &QLineEdit::editingFinished, this, [this] { PatternEditExited(); });

  fPatternTargetComboBox = NewDropDown(this, "Choose the attribute that the pattern is matched against.");
  for (const TShellColumnId& target : fTargets->Items()) AddTargetItem(target);
  // The permission is read once here: allowing custom targets after the row is built doesn't add
  // this entry.
  if (fAllowCustomTargets) fPatternTargetComboBox->addItem(OtherTargetCaption());
  fPatternTargetComboBox->setMaxVisibleItems(std::max(1, fPatternTargetComboBox->count()));
  SelectTarget(fDefaultPatternTarget);
  QObject::connect(fPatternTargetComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!fUpdating) PatternTargetChanged();
  });
  // Targets that other rows add to the shared list reach this box through the listener. The
  // destructor cancels it by the stored number.
  fTargetListener = fTargets->Listen([this](const TShellColumnId& target) { TargetListChanged(target); });

  fPatternClassComboBox = NewDropDown(this, "Choose the type of pattern here");
  // As with the include and exclude box, the item order must match the enum values, here those of
  // TPatternClass.
  for (const TPatternClass kind : {TPatternClass::pcWildcard, TPatternClass::pcRegEx, TPatternClass::pcExact}) {
    fPatternClassComboBox->addItem(QString::fromStdString(TCustomPattern::PatternClassToString(kind)),
                                   static_cast<int>(kind));
  }
  fPatternClassComboBox->setCurrentIndex(0);
  fPatternClassComboBox->setFocusPolicy(fOptionalColumns.Contains(TOptionalColumn::hcPatternType) ? Qt::StrongFocus
                                                                                                   : Qt::NoFocus);
  QObject::connect(fPatternClassComboBox, &QComboBox::currentIndexChanged, this, [this] {
    if (!fUpdating) DoChange(*fPatternClassComboBox);
  });

  for (QWidget* control : {static_cast<QWidget*>(fCheckBox), static_cast<QWidget*>(fPatternTypeComboBox),
                           static_cast<QWidget*>(fPatternTargetComboBox), static_cast<QWidget*>(fPatternClassComboBox)}) {
    control->installEventFilter(this);
  }
}

void TPatternGridPanel::UpdateSubControls() {
  // Without a pattern the controls stay as they are. Assigning null to a built row therefore
  // doesn't clear it; Reset does that.
  if (!fPattern) return;
  fUpdating = true;
  fPatternEdit->setText(QString::fromStdString(fPattern->GetPattern()));
  fCheckBox->setChecked(fPattern->GetActive());
  const TShellColumnId target = fPattern->GetTarget();
  if (!fTargets->Contains(target)) fTargets->Add(target);
  // A box that offers no custom targets still shows the pattern's own one,
  // so the row keeps its pattern instead of losing the target.
  if (std::find(fBoxTargets.begin(), fBoxTargets.end(), target) == fBoxTargets.end()) AddTargetItem(target);
  SelectTarget(target);
  fPatternTypeComboBox->setCurrentIndex(static_cast<int>(fPattern->GetPatternType()));
  fPatternClassComboBox->setCurrentIndex(static_cast<int>(fPattern->PatternClass()));
  fUpdating = false;
  // Runs last because the target decides whether the class box may be changed, and content and
  // file type targets override the class just loaded.
  UpdatePatternClassForTarget();
}

void TPatternGridPanel::AddTargetItem(const TShellColumnId& target) {
  const QString caption = QString::fromStdString(TMetaDataHelper::GetDisplayName(target));
  // With three targets, "Other..." sits at index 3; the new item is inserted at 3 and "Other..."
  // moves to 4. Indexes below the count of fBoxTargets thus stay valid as indexes into it.
  const int position = static_cast<int>(fBoxTargets.size());  // before "Other..."
  fPatternTargetComboBox->insertItem(position, caption);
  fBoxTargets.push_back(target);
}

void TPatternGridPanel::TargetListChanged(const TShellColumnId& target) {
  if (!fAllowCustomTargets) return;
  if (std::find(fBoxTargets.begin(), fBoxTargets.end(), target) != fBoxTargets.end()) return;
  // The earlier value is restored rather than false, because this can run inside UpdateSubControls
  // or ChooseCustomTarget, which still need the flag. It is needed here since an insertion before
  // a selected "Other..." shifts the current index and raises a signal.
  const bool updating = fUpdating;
  fUpdating = true;
  AddTargetItem(target);
  fPatternTargetComboBox->setMaxVisibleItems(fPatternTargetComboBox->count());
  fUpdating = updating;
}

void TPatternGridPanel::SelectTarget(const TShellColumnId& target) {
  const auto found = std::find(fBoxTargets.begin(), fBoxTargets.end(), target);
  const bool updating = fUpdating;
  fUpdating = true;
  // A target the box doesn't have clears the selection; Pattern() then returns none and
  // EqualsPattern throws.
  fPatternTargetComboBox->setCurrentIndex(found == fBoxTargets.end() ? -1
                                                                     : static_cast<int>(found - fBoxTargets.begin()));
  fUpdating = updating;
}

bool TPatternGridPanel::SelectedTarget(TShellColumnId& target) const {
  if (fPatternTargetComboBox == nullptr) return false;
  const int index = fPatternTargetComboBox->currentIndex();
  // "Other..." has no entry in fBoxTargets: with three targets its index 3 equals the size and
  // counts as no selection.
  if (index < 0 || index >= static_cast<int>(fBoxTargets.size())) return false;
  target = fBoxTargets[static_cast<std::size_t>(index)];
  return true;
}

std::vector<QWidget*> TPatternGridPanel::ColumnControls() const {
  // The position in this list is the header section the control belongs to, so the order must
  // match the header's columns.
  return {fCheckBox, fPatternTypeComboBox, fPatternEdit, fPatternTargetComboBox, fPatternClassComboBox};
}

void TPatternGridPanel::ResizeSubControls() {
  if (!IsInitialized()) return;
  resize(fHeader.length(), height());
  const std::vector<QWidget*> controls = ColumnControls();
  const int vertical = ScaleValue(*this, 6);
  const int horizontal = ScaleValue(*this, 5);
  const int boxHeight = std::max(0, height() - 2 * vertical);
  for (std::size_t i = 0; i < controls.size(); ++i) {
    QWidget* control = controls[i];
    const int column = static_cast<int>(i);
    // A hidden section has size 0, and a control without a section is treated alike; both are
    // hidden below and get width 0.
    const int width = column < fHeader.count() ? fHeader.sectionSize(column) : 0;
    const int left = column < fHeader.count() ? fHeader.sectionPosition(column) : 0;
    if (width < 1) {
      control->hide();
      control->resize(0, control->height());
      continue;
    }
    if (control == fCheckBox || qobject_cast<QToolButton*>(control) != nullptr) {
      const bool isCheckBox = control == fCheckBox;
      // Check box and buttons keep a fixed size and are centred. Without scaling, a check box in a
      // section 60 wide starts (60 - 13) / 2 = 23 from its left edge and gets 4 extra pixels of
      // width.
      const int w = ScaleValue(*this, isCheckBox ? 13 : 25);
      const int h = ScaleValue(*this, isCheckBox ? 13 : 22);
      control->setGeometry(left + std::max(0, (width - w) / 2), std::max(0, (height() - h) / 2), isCheckBox ? w + 4 : w,
                           h);
    } else {
      // Text field and boxes fill their section less the margins. Without scaling, a section at
      // 200 that is 100 wide in a row 34 high gives x 205, y 6, width 90 and height 22.
      control->setGeometry(left + horizontal, vertical, std::max(0, width - 2 * horizontal), boxHeight);
    }
    control->show();
  }
}

// --- the pattern ---

std::shared_ptr<IPattern> TPatternGridPanel::Pattern() const {
  // Before the build the caller receives the stored object itself, so changes to it reach the row.
  // Afterwards every call creates a new object, and changing that leaves the row alone.
  if (!IsInitialized()) return fPattern;
  const std::string text = fPatternEdit->text().toStdString();
  if (text.empty()) return nullptr;
  TShellColumnId target;
  if (!SelectedTarget(target) || fPatternTypeComboBox->currentIndex() < 0) return nullptr;
  const auto type = static_cast<TPatternType>(fPatternTypeComboBox->currentIndex());
  std::shared_ptr<TCustomPattern> pattern;
  try {
    switch (fPatternClassComboBox->currentIndex()) {
      case static_cast<int>(TPatternClass::pcWildcard):
        // A wildcard on the file type names a group of files, so it needs its own pattern class.
        if (target == TPatternTargetHelper::ToMetaData(TPatternTarget::ptaFileType)) {
          pattern = std::make_shared<TFileGroupPattern>(text, target, type);
        } else {
          pattern = std::make_shared<TWildcardPattern>(text, target, type);
        }
        break;
      case static_cast<int>(TPatternClass::pcRegEx): pattern = std::make_shared<TRegExPattern>(text, target, type); break;
      // Takes the exact class and also a class box without selection.
      default: pattern = std::make_shared<TExactPattern>(text, target, type); break;
    }
  } catch (const EInvalidArgumentValue&) {
    // A text the pattern's constructor rejects with this exception gives no pattern, so callers
    // must expect null even when the field isn't empty.
    return nullptr;
  }
  pattern->SetActive(fCheckBox->isChecked());
  return pattern;
}

void TPatternGridPanel::AssignPattern(std::shared_ptr<IPattern> pattern) {
  fPattern = std::move(pattern);
  // An unbuilt row only keeps the pattern; Initialize loads it into the controls later.
  if (IsInitialized()) UpdateSubControls();
}

bool TPatternGridPanel::Active() const {
  if (IsInitialized()) return fCheckBox->isChecked();
  // A row without a pattern counts as inactive until it is built; after that the check box
  // decides, and a new one starts checked.
  return fPattern && fPattern->GetActive();
}

void TPatternGridPanel::SetActive(bool value) {
  if (IsInitialized()) {
    fCheckBox->setChecked(value);
  } else if (fPattern) {
    // This changes the shared pattern object, so whoever else holds it sees the new value. Without
    // a pattern the value is dropped.
    fPattern->SetActive(value);
  }
}

bool TPatternGridPanel::EqualsPattern(const IPattern& pattern) const {
  if (!IsInitialized()) return fPattern && fPattern->Equals(&pattern, false);
  TShellColumnId target;
  if (!SelectedTarget(target)) {
    // A built row without a selected target, which includes "Other...", can't be compared and
    // throws instead of answering false.
    throw EInvalidArgumentValue("fPatternTargetComboBox.ItemIndex", "-1", "Index of fPatternTargetComboBox is -1.");
  }
  return fPatternClassComboBox->currentIndex() == static_cast<int>(pattern.PatternClass()) &&
         fPatternTypeComboBox->currentIndex() == static_cast<int>(pattern.GetPatternType()) &&
         target == pattern.GetTarget() &&
         fPatternEdit->text().compare(QString::fromStdString(pattern.GetPattern()), Qt::CaseInsensitive) == 0;
}

void TPatternGridPanel::Reset() {
  if (!IsInitialized()) {
    fPattern.reset();
    return;
  }
  // Guarded, so a reset reports no change. The check box keeps its state.
  fUpdating = true;
  fPatternEdit->clear();
  fPatternTypeComboBox->setCurrentIndex(static_cast<int>(fDefaultPatternType));
  SelectTarget(fDefaultPatternTarget);
  fPatternClassComboBox->setCurrentIndex(static_cast<int>(TPatternClass::pcWildcard));
  // The previous target may have locked the class box.
  fPatternClassComboBox->setEnabled(true);
  fUpdating = false;
}

void TPatternGridPanel::FocusRow() {
  // Has to come first: before the build fPatternEdit is null.
  Initialize();
  if (fPatternEdit->isEnabled()) {
    fPatternEdit->setFocus(Qt::OtherFocusReason);
  } else {
    setFocus(Qt::OtherFocusReason);
  }
}

// --- typing and choosing ---

void TPatternGridPanel::PatternEditChanged() {
  const std::string text = fPatternEdit->text().toStdString();
  // Text that looks like a regular expression moves the class box to that kind. The box's own
  // signal then reports a change as well, before the one at the end of this method. Nothing here
  // moves the class back.
  if (LooksLikeRegularExpression(text)) {
    fPatternClassComboBox->setCurrentIndex(static_cast<int>(TPatternClass::pcRegEx));
  }
  const int kind = fPatternClassComboBox->currentIndex();
  if (kind == static_cast<int>(TPatternClass::pcWildcard)) {
    const TShellColumnId guessed = TCustomPattern::GuessTarget(text);
    TShellColumnId selected;
    // The target follows the typed text only if the guess is in the shared list, a real target is
    // selected, the two differ and ShouldFollowGuessedTarget agrees.
    if (fTargets->Contains(guessed) && SelectedTarget(selected) && selected != guessed &&
        ShouldFollowGuessedTarget(selected, guessed)) {
      SelectTarget(guessed);
      // SelectTarget silences the box's signal, so PatternTargetChanged doesn't run and the class
      // has to be adapted here.
      UpdatePatternClassForTarget();
    }
  } else if (kind == static_cast<int>(TPatternClass::pcRegEx)) {
    fShowsBackslashHint = HasUnescapedBackslash(text);
    if (fShowsBackslashHint) {
      ShowBalloonTip(*fPatternEdit, "Attention",
                     "Remember to escape the path delimiter in regular expressions:\n\\  ==>  \\\\",
                     TBalloonTipIcon::None, 180);
    } else {
      HideBalloonTip(*fPatternEdit);
    }
  }
  DoChange(*fPatternEdit);
}

void TPatternGridPanel::PatternEditExited() {
  const std::shared_ptr<IPattern> pattern = Pattern();
  // validate points into the object that pattern owns, so pattern must live until the error
  // message has been read. An empty field gives null and a pattern without IValidate gives no
  // interface; neither is marked invalid.
  auto* validate = dynamic_cast<IValidate*>(pattern.get());
  fIsInvalid = validate != nullptr && !validate->IsValid();
  fPatternEdit->setStyleSheet(fIsInvalid ? "QLineEdit { color: #c00000; background: #ffe6e6; }" : QString());
  fPatternEdit->setToolTip(fIsInvalid ? QString::fromStdString(validate->ErrorMessage()) : kPatternEditHint);
}

void TPatternGridPanel::DoChange(QObject& sender) {
  // The first change after a failed check removes the red marking; the text is judged again when
  // editing ends.
  if (fIsInvalid) {
    fIsInvalid = false;
    fPatternEdit->setStyleSheet(QString());
  }
  if (OnChange) OnChange(sender);
}

void TPatternGridPanel::PatternTargetChanged() {
  // The dialog runs first so that the class update and the change report work with the selection
  // it leaves behind.
  if (fPatternTargetComboBox->currentText() == OtherTargetCaption()) ChooseCustomTarget();
  UpdatePatternClassForTarget();
  DoChange(*fPatternTargetComboBox);
}

void TPatternGridPanel::ChooseCustomTarget() {
  TQelShellColumnSelectionDialog dialog(window());
  dialog.SetTitle("Select pattern target");
  dialog.SetPrompt("Select a custom pattern target to match against:");
  dialog.SetMultiSelect(false);
  for (const TShellColumnId& column : {TShellColumns::LastSavedBy(), TShellColumns::Image_Compression(),
                                       TViewTypeHelper::ToMetaData(TViewType::vt_VersionCount)}) {
    dialog.AddCustomColumn(column, TMetaDataHelper::GetDisplayName(column));
  }
  // Decides for each column whether the dialog leaves it out: the view types named here and the
  // targets already in the shared list are hidden. A column without a view type is checked against
  // the list only.
  dialog.OnColumnsAdd = [this](TQelShellColumnSelectionDialog&, const TShellColumnId& column, std::string&,
                               bool& hide) {
    TViewType viewType{};
    const bool standard = TViewTypeHelper::TryFromShellColumn(column, viewType) &&
                          (viewType == TViewType::vt_Name || viewType == TViewType::vt_DisplayPath ||
                           viewType == TViewType::vt_Size || viewType == TViewType::vt_Allocated ||
                           viewType == TViewType::vt_Owner || viewType == TViewType::vt_DisplayPathWithoutName ||
                           viewType == TViewType::vt_FullPath || viewType == TViewType::vt_PathWithoutName);
    hide = standard || fTargets->Contains(column);
  };
  const bool updating = fUpdating;
  // "Other..." is selected while the dialog runs, so adding targets before it shifts the current
  // index. The flag keeps that from re-entering PatternTargetChanged.
  fUpdating = true;
  if (dialog.Execute() && !dialog.SelectedColumns().empty()) {
    for (const TShellColumnId& column : dialog.SelectedColumns()) fTargets->Add(column);
    // SelectTarget finds the column only once TargetListChanged has put it into the box. Of
    // several columns the last one becomes the selection.
    SelectTarget(dialog.SelectedColumns().back());
  } else {
    // Cancelling selects the first target, whatever was selected before "Other...".
    fPatternTargetComboBox->setCurrentIndex(0);
  }
  fUpdating = updating;
}

bool TPatternGridPanel::IsContentTargetSelected() const {
  const QString text = fPatternTargetComboBox->currentText();
  // The items' texts come from TMetaDataHelper::GetDisplayName, so this test holds only as long as
  // that name equals the target's caption.
  return text == Caption(TPatternTarget::ptaFileContent) ||
         text == Caption(TPatternTarget::ptaFileContentCaseInsensitive);
}

bool TPatternGridPanel::IsFileGroupTargetSelected() const {
  return fPatternTargetComboBox->currentText() == Caption(TPatternTarget::ptaFileType);
}

void TPatternGridPanel::UpdatePatternClassForTarget() {
  fPatternEdit->setPlaceholderText(QString());
  fPatternEdit->setToolTip(kPatternEditHint);
  const bool updating = fUpdating;
  fUpdating = true;
  // A content target forces the exact class and a file type target the wildcard class, and both
  // lock the class box. Any other target leaves the class alone and unlocks the box.
  if (IsContentTargetSelected()) {
    fPatternClassComboBox->setCurrentIndex(static_cast<int>(TPatternClass::pcExact));
    fPatternEdit->setToolTip(kContentHint);
  } else if (IsFileGroupTargetSelected()) {
    fPatternClassComboBox->setCurrentIndex(static_cast<int>(TPatternClass::pcWildcard));
  }
  fUpdating = updating;
  fPatternClassComboBox->setEnabled(!IsContentTargetSelected() && !IsFileGroupTargetSelected());
}

// --- look and input ---

void TPatternGridPanel::SetSelected(bool value) {
  fSelected = value;
  update();
}

void TPatternGridPanel::SetShowLines(bool value) {
  if (fShowLines == value) return;
  fShowLines = value;
  update();
}

void TPatternGridPanel::SetHighlightSelectedPatterns(bool value) {
  if (fHighlightSelectedPatterns == value) return;
  fHighlightSelectedPatterns = value;
  update();
}

void TPatternGridPanel::paintEvent(QPaintEvent* event) {
  if (fState == TBuildState::NotBuilt) {
    // The first paint only schedules the build: rows never shown stay light.
    fState = TBuildState::Initializing;
    ExecuteLater(this, [this] {
      // Focus or Tab may have built the row meanwhile.
      if (fState != TBuildState::Initializing) return;
      fState = TBuildState::NotBuilt;
      Initialize();
    });
    return;
  }
  // Nothing is drawn during the build; Initialize ends with update(), which brings the first real
  // paint.
  if (fState == TBuildState::Initializing) return;
  QFrame::paintEvent(event);
  QPainter painter(this);
  if (fSelected && fHighlightSelectedPatterns) {
    QColor highlight = palette().color(QPalette::Highlight);
    highlight.setAlpha(70);
    painter.fillRect(rect(), highlight);
    painter.setPen(palette().color(QPalette::Highlight));
    // A one-pixel outline drawn on the full rectangle would fall outside at the right and bottom,
    // so a row of 100 by 30 is outlined as 99 by 29.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (fShowLines) {
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(0, height() - 1, width(), height() - 1);
    // Each row draws its lower line, and only the parent's first child adds the upper one, so
    // neighbouring rows share a single line.
    if (parentWidget() != nullptr && parentWidget()->children().indexOf(this) == 0) painter.drawLine(0, 0, width(), 0);
  }
}

void TPatternGridPanel::focusInEvent(QFocusEvent* event) {
  QFrame::focusInEvent(event);
  if (IsInitialized()) return;
  // Tabbed into before it was shown: build it and hand the focus on to its
  // first control that takes it.
  Initialize();
  for (QWidget* control : ColumnControls()) {
    if (control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus) {
      // The control's focus event passes through eventFilter, which calls OnEnter, so this path
      // needs no call of its own.
      control->setFocus(Qt::TabFocusReason);
      return;
    }
  }
  fPatternEdit->setFocus(Qt::TabFocusReason);
  if (OnEnter) OnEnter(*this);
}

void TPatternGridPanel::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(*this, event->button(), event->modifiers());
  QFrame::mousePressEvent(event);
}

void TPatternGridPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  QFrame::mouseDoubleClickEvent(event);
  if (IsInitialized() && !fPatternEdit->text().isEmpty() && PreviewOnDoubleClick() && OnShowPreview) {
    OnShowPreview(*this);
  }
}

void TPatternGridPanel::keyPressEvent(QKeyEvent* event) {
  // A key the handler consumes stops here; the others take Qt's usual way.
  if (OnKeyDown && OnKeyDown(*event)) return;
  QFrame::keyPressEvent(event);
}

bool TPatternGridPanel::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched) != nullptr &&
      !static_cast<QWidget*>(watched)->hasFocus()) {
    // Turning the wheel over a box the user is not editing scrolls the list
    // instead of silently changing the row.
    event->ignore();
    return true;
  }
  // Entering a control reports the row as entered, but the event still reaches the control.
  if (event->type() == QEvent::FocusIn && OnEnter) OnEnter(*this);
  if (event->type() == QEvent::KeyPress && OnKeyDown) {
    auto& key = static_cast<QKeyEvent&>(*event);
    // The pattern field keeps the keys that edit text.
    const bool editing = watched == fPatternEdit && key.modifiers() == Qt::NoModifier &&
                         (key.key() == Qt::Key_Delete || key.key() == Qt::Key_Minus || key.key() == Qt::Key_Plus ||
                          key.key() == Qt::Key_Equal);
    // Plain Delete in the pattern field edits the text, while Ctrl+Delete is offered to OnKeyDown
    // first. Select-all in the field also stays with the text. A key the handler declines goes on
    // to the control.
    if (!editing && !(watched == fPatternEdit && key.matches(QKeySequence::SelectAll)) && OnKeyDown(key)) return true;
  }
  if (event->type() == QEvent::MouseButtonDblClick && watched == fPatternEdit) {
    // A double-click in the field selects a word; the preview opens from the row.
    return false;
  }
  return QFrame::eventFilter(watched, event);
}

// --- the row with its own buttons ---

void TPatternGridPanelB::CreateSubControls() {
  // The base controls come first, so they precede the buttons in the stacking order as well as in
  // the columns.
  TPatternGridPanel::CreateSubControls();
  auto& images = QelResources().GetVirtualImageList(this);
  fDeleteButtonB = new QToolButton(this);
  fDeleteButtonB->setIcon(images.GetIcon(254));
  fDeleteButtonB->setToolTip("Delete");
  QObject::connect(fDeleteButtonB, &QToolButton::clicked, this, [this] {
    // The handler is looked up at the click, so it can be set before or after the row is built.
    if (fOnDeleteButtonClick) fOnDeleteButtonClick(*this);
  });
  fAddButtonB = new QToolButton(this);
  fAddButtonB->setIcon(images.GetIcon(248));
  fAddButtonB->setToolTip("Add");
  QObject::connect(fAddButtonB, &QToolButton::clicked, this, [this] {
    if (fOnAddButtonClick) fOnAddButtonClick(*this);
  });
}

std::vector<QWidget*> TPatternGridPanelB::ColumnControls() const {
  std::vector<QWidget*> controls = TPatternGridPanel::ColumnControls();
  // The buttons take columns 5 and 6. With a header of only five sections ResizeSubControls finds
  // no width for them and hides them.
  controls.push_back(fDeleteButtonB);
  controls.push_back(fAddButtonB);
  return controls;
}

}  // namespace qel
