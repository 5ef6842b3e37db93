/*
 * Keeps a row of crumbs in a model, feeds it mouse and keyboard input and swaps the row for an
 * editor and back. Input goes to fModel, whose OnItemClick callback returns clicks to ItemClicked,
 * while the style hook paints. Changes mark the layout stale through fNeedMetrics, and code that
 * needs positions lays out first. A non-null fEditor means an edit is under way: BeginEdit creates
 * it, EndEdit takes it away and puts it back if the text is rejected.
 */
#include "shell/controls/BreadCrumbControl.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolTip>

#include "core/ShellErrors.h"
#include "core/paths/ShellPaths.h"
#include "shell/controls/BreadCrumbStyles.h"
#include "ui/kit/ImageCollectionList.h"

namespace qel {

TCustomBreadCrumbControl::TCustomBreadCrumbControl(QWidget* parent) : QWidget(parent) {
  // Qt no longer erases the background, so the style hook has to cover the whole painted area.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  fModel.OnItemClick = [this](int index, bool button, bool clicked) { ItemClicked(index, button, clicked); };
  fStyleHook = CreateBreadCrumbStyle(fStyle, *this);
  setFixedHeight(CalcHeight());
}

TCustomBreadCrumbControl::~TCustomBreadCrumbControl() {
  if (fEditor) fEditor->Hide();
}

QString TCustomBreadCrumbControl::Path() const {
  QString path;
  for (const auto& item : fModel.Items())
    if (!item.Caption.isEmpty()) path += item.Caption + QLatin1Char('/');
  // A leading crumb without a caption is the root. Captions "", "home", "user" give "home/user/"
  // from the loop and "/home/user/" here; the root alone gives "/", and no crumbs give an empty
  // string.
  if (!fModel.Items().empty() && fModel.Items().front().Caption.isEmpty()) path.prepend(QLatin1Char('/'));
  return path;
}

void TCustomBreadCrumbControl::SetPath(const QString& value) {
  // With no crumb or just one the path is parsed even if it compares equal.
  if (fModel.Items().size() > 1 && IsSamePath(value.toStdString(), Path().toStdString())) return;
  try {
    ParsePath(value);
  } catch (const EPaneviewError& error) {
    ReportError(QString::fromStdString(error.what()) + QStringLiteral(": ") + value);
    return;
  }
  fPath = value;
  RequestLayout();
  if (OnPathChanged) OnPathChanged();
}

void TCustomBreadCrumbControl::ParsePath(const QString& text) {
  // A path set from outside cancels an open edit. When EndEdit calls this, it has already moved
  // fEditor out, so the two do not recurse.
  if (fEditor) EndEdit(false);
  fModel.ParsePath(text);
}

void TCustomBreadCrumbControl::ReportError(const QString& message) {
  qWarning("%s: %s", Version(), qPrintable(message));
}

void TCustomBreadCrumbControl::SetStyle(TBreadCrumbStyle value) {
  if (fStyle == value) return;
  fStyle = value;
  fStyleHook = CreateBreadCrumbStyle(fStyle, *this);
  RequestLayout();
}

void TCustomBreadCrumbControl::SetHasComboButton(bool value) {
  fSettings.HasComboButton = value;
  fModel.SetComboState(value ? TBreadCrumbZoneState::zsNormal : TBreadCrumbZoneState::zsHidden);
  RequestLayout();
}

void TCustomBreadCrumbControl::SetReadOnly(bool value) {
  fReadOnly = value;
  // The button follows the read-only state, so turning read-only off shows it even if
  // SetHasComboButton(false) came before. BeginEdit does not test fReadOnly; the mouse handlers do
  // that before calling it.
  SetHasComboButton(!value);
}

void TCustomBreadCrumbControl::SetTextMargin(int value) {
  fTextMargin = value;
  fStyleHook = CreateBreadCrumbStyle(fStyle, *this);
  RequestLayout();
}

void TCustomBreadCrumbControl::SetImages(TCustomImageList* value) {
  // The bar keeps a plain pointer and does not delete the list, which must outlive its use here or
  // be replaced with nullptr.
  fImages = value;
  RequestLayout();
}

void TCustomBreadCrumbControl::SetDefaultImageIndex(int value) {
  fDefaultImageIndex = value;
  update();
}

int TCustomBreadCrumbControl::GlyphIndex() const {
  if (fImages == nullptr) return -1;
  int index = fModel.Items().empty() ? -1 : fModel.Items().back().ImageIndex;
  // The default steps in for an index outside the list and is then range-checked itself. With 5
  // images, a last crumb of 7 and a default of 2 give 2; a default of 5 gives -1.
  if (index < 0 || index >= fImages->Count()) index = fDefaultImageIndex;
  return index >= 0 && index < fImages->Count() ? index : -1;
}

int TCustomBreadCrumbControl::CalcHeight() const {
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // The sample text has an accent above and a descender below, so it measures close to a full
  // line. A scroll bar extent of 16 and a text height of 18 give 25.
  return std::max(scrollBar, QFontMetrics(font()).boundingRect(QStringLiteral("Äy")).height()) + 7;
}

void TCustomBreadCrumbControl::RequestLayout() {
  fNeedMetrics = true;
  update();
}

QRect TCustomBreadCrumbControl::CrumbArea() const { return PaneFreeRect().adjusted(2, 2, -2, -2); }

void TCustomBreadCrumbControl::LayoutNow() {
  fModel.Layout(CrumbArea(), fSettings, fStyleHook->Measurer());
  fNeedMetrics = false;
}

// Stricter than a non-null fEditor: the editor's control must also be visible, which it is not
// before ShowAndActivate or while the bar itself is hidden.
bool TCustomBreadCrumbControl::EditMode() const { return fEditor && fEditor->Control() != nullptr && fEditor->Control()->isVisible(); }

void TCustomBreadCrumbControl::BeginEdit() {
  if (fEditor) return;
  fModel.ResetState();
  fEditor = CreateEditor();
  if (!fEditor) return;
  try {
    fEditor->SetText(GetEditText());
  } catch (...) {
    // A leftover editor would make later BeginEdit calls return at once.
    fEditor.reset();
    throw;
  }
  // Placed and filtered before it is shown, so the control appears in the right spot and its first
  // key already passes through eventFilter.
  if (QWidget* control = fEditor->Control()) {
    control->setGeometry(PaneFreeRect());
    control->installEventFilter(this);
  }
  CloseMenu();
  fEditor->ShowAndActivate();
  update();
}

void TCustomBreadCrumbControl::EndEdit(bool apply) {
  if (!fEditor) return;
  // Taking the editor out first makes nested calls harmless: OnEndEdit, ParsePath or a focus
  // change may call EndEdit again, and it then returns at its first line.
  std::unique_ptr<IBreadCrumbEditor> editor = std::move(fEditor);
  QString text = TranslateEditText(editor->Text());
  // The handler gets apply by reference, so it can turn an applied edit into a cancelled one or
  // the reverse before the test below.
  if (OnEndEdit) OnEndEdit(text, apply);
  if (apply) {
    try {
      ParsePath(editor->Text());
      fPath = editor->Text();
    } catch (const EPaneviewError& error) {
      // fEditor is still empty while the error is reported, so a focus check that runs during a
      // message box finds no edit to end. The control stays visible with its event filter in
      // place.
      ReportError(QString::fromStdString(error.what()) + QStringLiteral(": ") + editor->Text());
      fEditor = std::move(editor);  // editing goes on with the text as it is
      return;
    }
  }
  editor->Hide();
  if (QWidget* control = editor->Control()) control->removeEventFilter(this);
  RequestLayout();
  // Called last, when fEditor is empty and the editor hidden, so the handler finds the bar out of
  // edit mode.
  if (apply && OnPathChanged) OnPathChanged();
}

bool TCustomBreadCrumbControl::eventFilter(QObject* watched, QEvent* event) {
  if (fEditor && watched == fEditor->Control() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      EndEdit(false);
      // The key is consumed, because EndEdit may have destroyed the control that was about to
      // receive it.
      return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      EndEdit(true);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TCustomBreadCrumbControl::ItemClicked(int index, bool button, bool clicked) {
  if (OnBreadCrumbClick) OnBreadCrumbClick(index, button, clicked);
  if (button)
    DropDown(index);
  else
    CloseMenu();
  update();
}

void TCustomBreadCrumbControl::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  fStyleHook->Paint(painter);
}

void TCustomBreadCrumbControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (fEditor && fEditor->Control() != nullptr) fEditor->Control()->setGeometry(PaneFreeRect());
  RequestLayout();
}

void TCustomBreadCrumbControl::Track(QPoint point, bool leftDown) {
  if (EditMode()) return;
  // Hit testing against a stale layout would find crumbs at their old places.
  if (fNeedMetrics) LayoutNow();
  // Read before TrackMouse, which can report a click whose handlers may change the crumbs.
  const int hit = fModel.ItemAtPos(point);
  const bool comboPressed = fModel.TrackMouse(point, leftDown);
  // Moves with the left button held come here too, so dragging from empty space onto a crumb also
  // keeps the release from starting an edit.
  if (leftDown && (hit >= 0 || comboPressed)) fHitOnPress = true;
  if (comboPressed && !fReadOnly) BeginEdit();
  update();
}

void TCustomBreadCrumbControl::mouseMoveEvent(QMouseEvent* event) {
  Track(event->position().toPoint(), fLeftDown);
}

void TCustomBreadCrumbControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  fLeftDown = true;
  fHitOnPress = false;
  Track(event->position().toPoint(), true);
}

void TCustomBreadCrumbControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  fLeftDown = false;
  // Saved and cleared before Track, so the next click starts afresh whatever happens below.
  const bool hit = fHitOnPress;
  fHitOnPress = false;
  Track(event->position().toPoint(), false);
  // A click on empty space edits; a crumb's click came with the press.
  if (!hit && !fReadOnly && !EditMode() && PaneFreeRect().contains(event->position().toPoint())) BeginEdit();
}

void TCustomBreadCrumbControl::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (!EditMode()) fHot = true;
}

void TCustomBreadCrumbControl::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (EditMode()) return;
  fHot = false;
  fModel.MouseLeft();
  update();
}

void TCustomBreadCrumbControl::keyPressEvent(QKeyEvent* event) {
  // Keys the model does not take go on to QWidget, which lets the parent have them.
  if (!EditMode() && fModel.Key(event->key())) {
    update();
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TCustomBreadCrumbControl::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && !EditMode() && fModel.ComboState() != TBreadCrumbZoneState::zsHidden) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (!fComboButtonHint.isEmpty() && fModel.ComboRect().contains(help->pos())) {
      QToolTip::showText(help->globalPos(), fComboButtonHint, this, fModel.ComboRect());
      return true;
    }
    // Elsewhere the bar's own hint, which ends at the combo button.
    if (!toolTip().isEmpty() && (fModel.ComboRect().isEmpty() || help->pos().x() < fModel.ComboRect().left())) {
      // Qt hides the tip once the mouse leaves the given rectangle. With the combo button starting
      // at x = 480 it spans 0 to 479; without a button rectangle it spans the whole width.
      QToolTip::showText(help->globalPos(), toolTip(), this,
                         QRect(0, 0, fModel.ComboRect().isEmpty() ? width() : fModel.ComboRect().left(), height()));
      return true;
    }
    // The event counts as handled here, since QWidget would otherwise show the bar's own hint over
    // the combo button.
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return QWidget::event(event);
}

void TCustomBreadCrumbControl::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (EditMode() || fModel.Items().empty()) return;
  // The keyboard starts at the first shown crumb.
  if (fModel.SelectedIndex() < 0) {
    if (fNeedMetrics) LayoutNow();
    // The overflow crumb stands at the index of the last folded crumb: 3 folded crumbs give index
    // 2, and none give 0. The count comes from the layout, hence the check above.
    const int first = std::max(fModel.OverflowCount() - 1, 0);
    fModel.SetSelectedIndex(first);
    fModel.SetFocused(first, true);
  }
  update();
}

void TCustomBreadCrumbControl::focusOutEvent(QFocusEvent* event) {
  // The selection itself stays; the crumb just loses its focus mark.
  if (fModel.SelectedIndex() >= 0) fModel.SetFocused(fModel.SelectedIndex(), false);
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace qel
