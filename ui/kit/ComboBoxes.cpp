#include "ui/kit/ComboBoxes.h"

#include <cmath>

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtGui/QFontMetrics>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QVBoxLayout>

#include "shell/ExplorerSettingsHelper.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"

namespace qel {

// --- TQelComboBox -------------------------------------------------------------

TQelComboBox::TQelComboBox(QWidget* const parent) : QComboBox(parent) {
  setMaxVisibleItems(20);
  connect(this, &QComboBox::editTextChanged, this, [this] { AutoValidateText(); });
}

void TQelComboBox::SetPanelStyle(const TPanelStyle value) {
  fPanelStyle = value;
  if (value == TPanelStyle::Rounded) {
    setFrame(false);
    SetRoundedCorners(*this, 4);
  }
  update();
}

void TQelComboBox::SetIsInvalid(const bool value) {
  fIsInvalid = value;
  update();
}

void TQelComboBox::AutoValidateText() {
  if (!fAutoValidate || !isEditable()) return;
  SetIsInvalid(findText(currentText(), Qt::MatchFixedString) < 0);
}

void TQelComboBox::showPopup() {
  fIsDroppedDown = true;
  if (!hasFocus()) setFocus(Qt::MouseFocusReason);
  if (width() < fMinWidth) view()->setMinimumWidth(ScaleValue(*this, fMinWidth));
  QComboBox::showPopup();
}

void TQelComboBox::hidePopup() {
  fIsDroppedDown = false;
  QComboBox::hidePopup();
}

void TQelComboBox::wheelEvent(QWheelEvent* const event) {
  if (fScrollable || fIsDroppedDown) {
    QComboBox::wheelEvent(event);
    return;
  }
  // The wheel scrolls the surrounding page and never changes the selection.
  QWidget* const parent = parentWidget();
  if (parent) {
    QWheelEvent forwarded(parent->mapFromGlobal(event->globalPosition()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(), event->modifiers(),
                          event->phase(), event->inverted(), event->source());
    QCoreApplication::sendEvent(parent, &forwarded);
  }
  event->accept();
}

bool TQelComboBox::FilterKey(QKeyEvent* const event) {
  const QString text = event->text();
  if (text.size() != 1 || event->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier)) return false;
  const QChar ch = text.front();
  if (!IsValidChar(ch)) {
    QApplication::beep();
    return true;
  }
  const auto replacement = fFilter.CharacterReplacementMap.constFind(ch);
  if (replacement != fFilter.CharacterReplacementMap.constEnd() && lineEdit()) {
    lineEdit()->insert(*replacement);
    return true;
  }
  return false;
}

void TQelComboBox::keyPressEvent(QKeyEvent* const event) {
  if (FilterKey(event)) {
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

bool TQelComboBox::eventFilter(QObject* const watched, QEvent* const event) {
  if (watched == lineEdit() && watched && event->type() == QEvent::KeyPress && FilterKey(static_cast<QKeyEvent*>(event))) {
    return true;
  }
  return QComboBox::eventFilter(watched, event);
}

bool TQelComboBox::event(QEvent* const event) {
  // An edit part made by setEditable, once complete: its keys are filtered.
  if (event->type() == QEvent::ChildPolished) {
    if (auto* const edit = qobject_cast<QLineEdit*>(static_cast<QChildEvent*>(event)->child())) {
      edit->installEventFilter(this);
    }
  }
  return QComboBox::event(event);
}

void TQelComboBox::paintEvent(QPaintEvent* const event) {
  QComboBox::paintEvent(event);
  if (!fIsInvalid && fPanelStyle != TPanelStyle::Rounded) return;
  QPainter painter(this);
  painter.setBrush(Qt::NoBrush);
  if (fIsInvalid && fPanelStyle == TPanelStyle::Normal) {
    painter.setPen(QPen(Qt::red, 2));
    painter.drawRect(QRectF(1, 1, width() - 2, height() - 2));
    return;
  }
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(fIsInvalid ? QColor(Qt::red) : ToQColor(clActiveBorder), 1));
  const int radius = ScaleValue(*this, 6) / 2;
  painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
}

void TQelComboBox::resizeEvent(QResizeEvent* const event) {
  // The edit part keeps its selection through the resize.
  const int start = lineEdit() ? lineEdit()->selectionStart() : -1;
  const int length = lineEdit() ? lineEdit()->selectionLength() : 0;
  QComboBox::resizeEvent(event);
  if (lineEdit() && start >= 0) lineEdit()->setSelection(start, length);
  if (fPanelStyle == TPanelStyle::Rounded) SetRoundedCorners(*this, 4);
}

// --- TQelComboBoxEx -----------------------------------------------------------

TQelComboBoxEx::TQelComboBoxEx(QWidget* const parent) : QComboBox(parent) {
  setMaxVisibleItems(24);
  const int height = ItemHeight();
  view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(height));
}

int TQelComboBoxEx::ItemHeight() const {
  const int text = static_cast<int>(std::lround(QFontMetrics(font()).height() * 1.44));
  return std::max(text, iconSize().height());
}

// --- TQelCheckGroup -----------------------------------------------------------

TQelCheckGroup::TQelCheckGroup(QWidget* const parent) : fList(new QListWidget(parent)) {
  fList->setObjectName(QStringLiteral("CheckListBox"));
  fList->setFrameShape(QFrame::NoFrame);
  QObject::connect(fList, &QListWidget::itemChanged, fList, [this](QListWidgetItem* item) {
    if (fOnChange) fOnChange(fList->row(item), item->checkState() == Qt::Checked);
  });
  // A click anywhere on a row toggles it.
  QObject::connect(fList, &QListWidget::itemClicked, fList, [](QListWidgetItem* item) {
    if (item->flags() & Qt::ItemIsUserCheckable) {
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
  });
}

void TQelCheckGroup::SetItems(const QStringList& items) {
  const QSignalBlocker blocker(fList);
  fItems = items;
  fList->clear();
  for (int i = 0; i < items.size(); ++i) {
    auto* const item = new QListWidgetItem(fList);
    item->setSizeHint(QSize(0, 24));
    if (IsGroup(i)) {
      item->setText(items[i].mid(kGroupPrefix.size()));
      QFont font = fList->font();
      font.setPointSizeF(font.pointSizeF() + 1);
      item->setFont(font);
      item->setBackground(QColor(0xD3, 0xD3, 0xD3));
      item->setFlags(Qt::ItemIsEnabled);
    } else {
      item->setText(items[i]);
      item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  }
}

bool TQelCheckGroup::IsGroup(const int index) const {
  return index >= 0 && index < fItems.size() && fItems[index].startsWith(kGroupPrefix);
}

int TQelCheckGroup::ItemGroupIndex(const int index) const {
  for (int i = index - 1; i >= 0; --i) {
    if (IsGroup(i)) return i;
  }
  return -1;
}

bool TQelCheckGroup::ItemChecked(const int index) const {
  const QListWidgetItem* const item = fList->item(index);
  return item && !IsGroup(index) && item->checkState() == Qt::Checked;
}

void TQelCheckGroup::SetItemChecked(const int index, const bool checked) {
  QListWidgetItem* const item = fList->item(index);
  if (!item || IsGroup(index)) return;
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// --- TAutoHideCheckList -------------------------------------------------------

TAutoHideCheckList::TAutoHideCheckList(QWidget* const parent) : TQelAutoHideForm(parent) {
  SetBorderWidth(1);
  SetDropShadow(true);
  auto* const layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  fCheckListBox = std::make_unique<TQelCheckGroup>(this);
  layout->addWidget(&fCheckListBox->List());
}

TAutoHideCheckList::~TAutoHideCheckList() = default;

void TAutoHideCheckList::keyPressEvent(QKeyEvent* const event) {
  TQelAutoHideForm::keyPressEvent(event);
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape ||
      (event->key() == Qt::Key_Up && event->modifiers().testFlag(Qt::AltModifier))) {
    close();
  }
}

// --- TCheckListCombobox -------------------------------------------------------

TCheckListCombobox::TCheckListCombobox(QWidget* const parent) : TQelPopupPanel<TAutoHideCheckList>(parent) {
  fApplyWidthToPopup = false;
  SetAutoHeight(true);
  SetReadOnly(false);
  auto* const popup = new TAutoHideCheckList(this);
  SetPopup(popup);
  popup->CheckListBox().SetOnChange([this](int, bool) {
    if (fUpdating == 0) UpdateCaption();
  });
  popup->resize(width(), 110);
}

QStringList TCheckListCombobox::Items() const { return Popup()->CheckListBox().Items(); }

void TCheckListCombobox::SetItems(const QStringList& items) { Popup()->CheckListBox().SetItems(items); }

bool TCheckListCombobox::Checked(const int index) const { return Popup()->CheckListBox().ItemChecked(index); }

void TCheckListCombobox::SetChecked(const int index, const bool value) {
  ++fUpdating;
  Popup()->CheckListBox().SetItemChecked(index, value);
  --fUpdating;
  UpdateCaption();
}

void TCheckListCombobox::PopupShown(QObject* const sender) {
  TQelPopupPanel<TAutoHideCheckList>::PopupShown(sender);
  const TQelCheckGroup& list = Popup()->CheckListBox();
  int widest = width();
  for (const QString& item : list.Items()) {
    widest = std::max(widest, TShellControlHelper::GetTextWidth(item.toStdString(), list.List().font()));
  }
  Popup()->resize(widest + ScaleValue(*this, 60), Popup()->height());
}

void TCheckListCombobox::CaptionChange(QObject* /*sender*/) {
  if (fUpdating > 0) return;
  ++fUpdating;
  CheckItemsFromCaption();
  --fUpdating;
}

void TCheckListCombobox::CaptionKeyDown(QObject* /*sender*/, int& key, const Qt::KeyboardModifiers shift) {
  // Alt+Down in the caption opens the list as on the panel.
  if (key == Qt::Key_Down && shift.testFlag(Qt::AltModifier)) {
    TogglePopup(this);
    key = 0;
  }
}

void TCheckListCombobox::UpdateCaption() {
  const TQelCheckGroup& list = Popup()->CheckListBox();
  QString text;
  QString pendingGroup;
  for (int i = 0; i < list.Items().size(); ++i) {
    const QString& item = list.Items()[i];
    if (list.IsGroup(i)) {
      pendingGroup = item.mid(TQelCheckGroup::kGroupPrefix.size());
      continue;
    }
    if (!list.ItemChecked(i)) continue;
    if (!pendingGroup.isEmpty()) {
      if (!text.isEmpty()) text += QStringLiteral(", ");
      text += pendingGroup + QStringLiteral(": ");
      pendingGroup.clear();
    }
    if (!text.isEmpty() && !text.endsWith(QStringLiteral(": "))) text += QStringLiteral(", ");
    text += item;
  }
  ++fUpdating;
  SetText(text);
  --fUpdating;
  if (fOnChange) fOnChange(*this);
}

void TCheckListCombobox::CheckItemsFromCaption() {
  TQelCheckGroup& list = Popup()->CheckListBox();
  const QStringList parts = Text().split(QRegularExpression(QStringLiteral("[,:]")));
  for (int i = 0; i < list.Items().size(); ++i) list.SetItemChecked(i, false);
  int groupIndex = -1;
  for (const QString& rawPart : parts) {
    const QString part = rawPart.trimmed();
    for (int i = 0; i < list.Items().size(); ++i) {
      const QString item = list.Items()[i].trimmed();
      const bool matches = item.compare(part, Qt::CaseInsensitive) == 0 ||
                           item.compare(TQelCheckGroup::kGroupPrefix + part, Qt::CaseInsensitive) == 0;
      if (!matches) continue;
      if (list.IsGroup(i)) {
        groupIndex = i;
      } else if (groupIndex == -1 || list.ItemGroupIndex(i) == groupIndex) {
        list.SetItemChecked(i, true);
      }
    }
  }
  if (fOnChange) fOnChange(*this);
}

}  // namespace qel
