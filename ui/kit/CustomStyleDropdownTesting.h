#pragma once
// Test support for the search box: a picture of the box's window with its
// drop-down list drawn where it shows on the screen. Only tests include it.

#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include "ui/kit/CustomStyleDropdown.h"
#include "ui/kit/KitTesting.h"

namespace qel::testing {

// Saves <name>.png: the window, with the list over it (and past its edges)
// while the list is open.
inline bool SaveDropdownScreenshot(QWidget& window, TQelCustomStyleDropdown& box, const QString& name) {
  const QPixmap form = window.grab();
  QWidget& popup = *box.Popup();
  if (!popup.isVisible()) return form.save(ScreenshotFolder() + "/" + name + ".png");
  const QPoint origin = window.mapToGlobal(QPoint(0, 0));
  const QRect formRect(origin, window.size());
  const QRect popupRect(popup.mapToGlobal(QPoint(0, 0)), popup.size());
  const QRect all = formRect.united(popupRect);
  QPixmap picture(all.size());
  picture.fill(Qt::darkGray);
  QPainter painter(&picture);
  painter.drawPixmap(formRect.topLeft() - all.topLeft(), form);
  painter.drawPixmap(popupRect.topLeft() - all.topLeft(), popup.grab());
  painter.end();
  return picture.save(ScreenshotFolder() + "/" + name + ".png");
}

}  // namespace qel::testing
