#include "shell/controls/PathLabel.h"

#include <algorithm>

#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include "core/Exceptions.h"
#include "core/ShellErrors.h"
#include "shell/Paneview.h"

namespace qel {

std::string PathLabelText(const std::string& path, TDisplayType displayType) {
  if (displayType == TDisplayType::dtAuto || path.find("://") != std::string::npos) return path;
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const auto slash = trimmed.rfind('/');
  if (slash == std::string::npos || trimmed == "/") return trimmed;
  return trimmed.substr(slash + 1);
}

TQelPathLabel::TQelPathLabel(QWidget* parent)
    : QWidget(parent), fCheckBox(new QCheckBox(this)), fText(new QLabel(this)) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(fCheckBox);
  layout->addWidget(fText, 1);
  fText->setTextFormat(Qt::PlainText);
  fCheckBox->setFocusPolicy(Qt::NoFocus);
  QObject::connect(fCheckBox, &QCheckBox::toggled, this, [this](bool) {
    if (!fSettingCheck && OnCheckStateChanged) OnCheckStateChanged(*this);
  });
}

void TQelPathLabel::SetPath(const std::string& value) {
  fPath = value;
  UpdateText();
}

bool TQelPathLabel::GetChecked() const { return fCheckBox->isChecked(); }

void TQelPathLabel::SetChecked(bool value) {
  fSettingCheck = true;
  fCheckBox->setChecked(value);
  fSettingCheck = false;
}

void TQelPathLabel::SetShowCheckbox(bool value) {
  fShowCheckbox = value;
  fCheckBox->setVisible(value);
  UpdateText();
}

void TQelPathLabel::SetAutoSize(bool value) {
  fAutoSize = value;
  UpdateText();
}

void TQelPathLabel::SetDisplayType(TDisplayType value) {
  fDisplayType = value;
  UpdateText();
}

QString TQelPathLabel::ShownText() const { return fText->text(); }

void TQelPathLabel::FullRefresh() { UpdateText(); }

void TQelPathLabel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!fAutoSize) UpdateText();
}

void TQelPathLabel::contextMenuEvent(QContextMenuEvent* event) {
  if (fShellContextMenu && !fPath.empty())
    ShowShellContextMenu(event->globalPos());
  else if (fPopupMenu != nullptr)
    fPopupMenu->popup(event->globalPos());
  event->accept();
}

void TQelPathLabel::ShowShellContextMenu(const QPoint& globalPos) {
  try {
    TPaneview navigator(fPath);
    (void)navigator.ShowContextMenu(TPoint{globalPos.x(), globalPos.y()}, static_cast<TPopupMenu*>(nullptr),
                                    nullptr);
  } catch (const EOSError&) {
    // A path that is gone or no file-system item has no shell commands.
  } catch (const EArgumentException&) {
  }
}

void TQelPathLabel::UpdateText() {
  // Text from a path may hold anything: line breaks are shown as blanks so
  // that the label stays one line high.
  QString full = QString::fromStdString(PathLabelText(fPath, fDisplayType));
  full.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
  setToolTip(QString::fromStdString(fPath));
  const QFontMetrics metrics(fText->font());
  const int boxWidth = fShowCheckbox ? fCheckBox->sizeHint().width() + 2 : 0;
  constexpr int kSlack = 8;  // the label's own margins
  if (fAutoSize) {
    const int available = std::max(maximumWidth() - boxWidth - kSlack, 0);
    const QString shown = metrics.horizontalAdvance(full) <= available
                              ? full
                              : metrics.elidedText(full, Qt::ElideRight, available);
    fText->setText(shown);
    resize(boxWidth + metrics.horizontalAdvance(shown) + kSlack, height());
  } else {
    fText->setText(metrics.elidedText(full, Qt::ElideRight, std::max(width() - boxWidth - kSlack, 0)));
  }
}

}  // namespace qel
