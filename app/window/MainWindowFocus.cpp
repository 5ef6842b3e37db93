// The keyboard's way through the window's body: Tab walks the search box,
// the content field, each path label of the search-location strip and the
// result list, in the order a user sees them. The strip's labels come and go
// with the ticked paths, so the order is worked out at each key.

#include <algorithm>
#include <vector>

#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include "app/window/MainWindow.h"
#include "shell/controls/PathLabel.h"
#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/CustomStyleEdit.h"
#include "ui/views/VirtualTree.h"

namespace qel {

namespace {

bool MainFormFocusStop(const QWidget* pWidget) {
  return pWidget != nullptr && pWidget->isVisible() && pWidget->isEnabled();
}

}  // namespace

std::vector<QWidget*> TMainForm::BodyFocusStops() const {
  std::vector<QWidget*> stops{&fSearchComboBox->EditField()};
  if (MainFormFocusStop(fContentField)) stops.push_back(&fContentField->EditField());
  std::vector<QWidget*> labels;
  for (TQelPathLabel* label : fDrivelistPanel->findChildren<TQelPathLabel*>())
    if (MainFormFocusStop(label) && label->focusPolicy() != Qt::NoFocus) labels.push_back(label);
  std::sort(labels.begin(), labels.end(), [this](const QWidget* pLeft, const QWidget* pRight) {
    return pLeft->mapTo(fDrivelistPanel, QPoint()).x() < pRight->mapTo(fDrivelistPanel, QPoint()).x();
  });
  stops.insert(stops.end(), labels.begin(), labels.end());
  stops.push_back(fSearchResultList);
  return stops;
}

bool TMainForm::MoveBodyFocus(const QKeyEvent& pKey) {
  const bool forward = pKey.key() == Qt::Key_Tab && !(pKey.modifiers() & Qt::ShiftModifier);
  const bool backward = pKey.key() == Qt::Key_Backtab || (pKey.key() == Qt::Key_Tab && !forward);
  if ((!forward && !backward) || (pKey.modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return false;
  const std::vector<QWidget*> stops = BodyFocusStops();
  QWidget* const focused = QApplication::focusWidget();
  const auto at = std::find_if(stops.begin(), stops.end(), [focused](const QWidget* pStop) {
    return focused != nullptr && (focused == pStop || pStop->isAncestorOf(focused));
  });
  if (at == stops.end()) return false;
  // Beyond either end the window's own order goes on (the ribbon).
  if ((forward && at + 1 == stops.end()) || (backward && at == stops.begin())) return false;
  QWidget* const next = forward ? *(at + 1) : *(at - 1);
  next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

}  // namespace qel
