/*
 * Shows a calendar grid in one widget and turns presses and keys into a selected day. Two dates
 * carry the state: fDate is the selection and may be invalid, while fFocused decides which month,
 * year or decade is shown. Painting and hit testing both go through CellRect and CellDate, so a
 * press finds the date that was drawn there. Selecting goes through SetDate, which moves both
 * dates and raises the change event; paging and going down a view move fFocused alone.
 */
#include "ui/kit/CalendarView.h"

#include <cmath>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include "core/dates/DateNames.h"
#include "ui/kit/ControlHelpers.h"

namespace qel {
namespace {

const QDate kCalendarDayZero(1899, 12, 30);

// The weekday number of the date names (1 Sunday .. 7 Saturday) of a
// column, the week starting on Monday as the program's weeks do.
int DayNameNumberOfColumn(int column) { return (column + 1) % 7 + 1; }

// A font sized in pixels reports a point size of -1 and is returned unchanged.
QFont CalendarFont(QFont font, int points) {
  if (points != 0 && font.pointSizeF() > 0) font.setPointSizeF(font.pointSizeF() + points);
  return font;
}

}  // namespace

// fFocused starts at today so that there is a month to show while fDate is still invalid.
TQelCalendarView::TQelCalendarView(QWidget* const parent) : QWidget(parent), fFocused(QDate::currentDate()) {
  setAttribute(Qt::WA_SetFont, false);  // follows the parent's font
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  SetColors(palette().color(QPalette::Base), palette().color(QPalette::Text), palette().color(QPalette::Text));
}

// Floors rather than truncates, so 1.75 gives day 1 and -0.25 gives day -1. kEmptyDate has to be
// caught first, since it would otherwise convert to an ordinary date far in the past.
QDate TQelCalendarView::ToQDate(TDateTime value) {
  if (value == kEmptyDate) return {};
  return kCalendarDayZero.addDays(static_cast<qint64>(std::floor(value)));
}

TDateTime TQelCalendarView::FromQDate(const QDate& date) {
  if (!date.isValid()) return kEmptyDate;
  return static_cast<TDateTime>(kCalendarDayZero.daysTo(date));
}

TDateTime TQelCalendarView::Date() const { return FromQDate(fDate); }

void TQelCalendarView::SetDate(TDateTime value) {
  const QDate date = ToQDate(value);
  // Done before the comparison, so that setting the date already selected brings back a view that
  // was paged away, without raising OnChange. An empty date leaves the view where it is.
  if (date.isValid()) fFocused = date;
  if (date == fDate) {
    update();
    return;
  }
  fDate = date;
  update();
  if (fOnChange) fOnChange(*this);
}

TDateTime TQelCalendarView::FocusedDate() const { return FromQDate(fFocused); }

// Moves the view without touching the selection or raising an event; kEmptyDate is ignored because
// the view needs a real day.
void TQelCalendarView::SetFocusedDate(TDateTime value) {
  const QDate date = ToQDate(value);
  if (!date.isValid()) return;
  fFocused = date;
  update();
}

void TQelCalendarView::SetDisplayMode(TCalendarDisplayMode value) {
  if (value == fDisplayMode) return;
  fDisplayMode = value;
  update();
  if (fOnChangeView) fOnChangeView(*this);
}

void TQelCalendarView::SetColors(const QColor& background, const QColor& text, const QColor& header) {
  fBackground = background;
  fText = text;
  fHeader = header;
  update();
}

void TQelCalendarView::SetHeaderFontIncrease(int points) {
  fHeaderFontIncrease = points;
  updateGeometry();
  update();
}

void TQelCalendarView::SetWeekdayFontIncrease(int points) {
  fWeekdayFontIncrease = points;
  updateGeometry();
  update();
}

QFont TQelCalendarView::HeaderFont() const {
  QFont font = CalendarFont(this->font(), fHeaderFontIncrease);
  font.setBold(true);
  return font;
}

QFont TQelCalendarView::WeekdayFont() const { return CalendarFont(font(), fWeekdayFontIncrease); }

// The decade view shares the 4 x 3 grid of the twelve months: ten years plus one on either side.
// The month view's 42 cells hold up to 7 leading days and 31 of the month.
int TQelCalendarView::Columns() const { return fDisplayMode == TCalendarDisplayMode::dmMonth ? 7 : 4; }
int TQelCalendarView::Rows() const { return fDisplayMode == TCalendarDisplayMode::dmMonth ? 6 : 3; }

int TQelCalendarView::HeaderHeight() const { return QFontMetrics(HeaderFont()).height() + ScaleValue(*this, 10); }

int TQelCalendarView::WeekdayHeight() const {
  return fDisplayMode == TCalendarDisplayMode::dmMonth ? QFontMetrics(WeekdayFont()).height() + ScaleValue(*this, 4)
                                                       : 0;
}

// Measured for the month view in every mode, without WeekdayHeight(), which is 0 in the other two,
// so the preferred size stays the same when the view changes.
QSize TQelCalendarView::sizeHint() const {
  const QFontMetrics metrics(font());
  const int cellWidth = metrics.horizontalAdvance(QStringLiteral("000")) + ScaleValue(*this, 8);
  const int cellHeight = metrics.height() + ScaleValue(*this, 6);
  const int weekdays = QFontMetrics(WeekdayFont()).height() + ScaleValue(*this, 4);
  return {cellWidth * 7, QFontMetrics(HeaderFont()).height() + ScaleValue(*this, 10) + weekdays + cellHeight * 6};
}

QRect TQelCalendarView::GridRect() const {
  const int top = HeaderHeight() + WeekdayHeight();
  return {0, top, width(), height() - top};
}

// Each edge is computed from the full width or height instead of adding up a rounded cell size, so
// neighbours share an edge and the last cell ends with the grid. In a grid 100 wide, the seven
// columns start at 0, 14, 28, 42, 57, 71 and 85.
QRect TQelCalendarView::CellRect(int row, int column) const {
  const QRect grid = GridRect();
  const int left = grid.left() + grid.width() * column / Columns();
  const int right = grid.left() + grid.width() * (column + 1) / Columns();
  const int top = grid.top() + grid.height() * row / Rows();
  const int bottom = grid.top() + grid.height() * (row + 1) / Rows();
  return {left, top, right - left, bottom - top};
}

QRect TQelCalendarView::PreviousButtonRect() const { return {0, 0, HeaderHeight(), HeaderHeight()}; }
QRect TQelCalendarView::NextButtonRect() const { return {width() - HeaderHeight(), 0, HeaderHeight(), HeaderHeight()}; }
QRect TQelCalendarView::TitleRect() const {
  return {HeaderHeight(), 0, std::max(0, width() - 2 * HeaderHeight()), HeaderHeight()};
}

int TQelCalendarView::DecadeStart() const { return fFocused.year() - fFocused.year() % 10; }

// May 2024 starts on a Wednesday, so the grid starts 2 days earlier, on 29 April; July 2024 starts
// on a Monday, so it starts 7 days earlier, on 24 June.
QDate TQelCalendarView::FirstShownDay() const {
  const QDate first(fFocused.year(), fFocused.month(), 1);
  // Always at least one day of the month before: a month that starts on a
  // Monday shows the week before it first.
  const int before = first.dayOfWeek() - 1;  // Qt: 1 Monday .. 7 Sunday
  return first.addDays(-(before == 0 ? 7 : before));
}

QDate TQelCalendarView::CellDate(int row, int column) const {
  switch (fDisplayMode) {
    case TCalendarDisplayMode::dmMonth: return FirstShownDay().addDays(row * 7 + column);
    case TCalendarDisplayMode::dmYear: return {fFocused.year(), row * 4 + column + 1, 1};
    // With 2024 focused, the cells run from 2019 to 2030.
    case TCalendarDisplayMode::dmDecade: return {DecadeStart() - 1 + row * 4 + column, 1, 1};
  }
  return {};
}

QString TQelCalendarView::Title() const {
  switch (fDisplayMode) {
    case TCalendarDisplayMode::dmMonth:
      return QString::fromStdString(LongMonthName(fFocused.month())) + ' ' + QString::number(fFocused.year());
    case TCalendarDisplayMode::dmYear: return QString::number(fFocused.year());
    case TCalendarDisplayMode::dmDecade:
      return QString::number(DecadeStart()) + QStringLiteral(" - ") + QString::number(DecadeStart() + 9);
  }
  return {};
}

bool TQelCalendarView::IsInCellGrid(const QPoint& point) const { return GridRect().contains(point); }

TDateTime TQelCalendarView::CellDateAt(const QPoint& point) const {
  if (!IsInCellGrid(point)) return 0;
  for (int row = 0; row < Rows(); ++row) {
    for (int column = 0; column < Columns(); ++column) {
      if (CellRect(row, column).contains(point)) return FromQDate(CellDate(row, column));
    }
  }
  return 0;
}

// Compares as coarsely as the view shows: with 15 May 2024 selected, the year view marks May 2024
// and the decade view marks 2024.
bool TQelCalendarView::IsSelectedCell(const QDate& cell) const {
  if (!fDate.isValid()) return false;
  switch (fDisplayMode) {
    case TCalendarDisplayMode::dmMonth: return cell == fDate;
    case TCalendarDisplayMode::dmYear: return cell.year() == fDate.year() && cell.month() == fDate.month();
    case TCalendarDisplayMode::dmDecade: return cell.year() == fDate.year();
  }
  return false;
}

void TQelCalendarView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), fBackground);

  painter.setFont(HeaderFont());
  painter.setPen(fHeader);
  painter.drawText(TitleRect(), Qt::AlignCenter, Title());
  painter.drawText(PreviousButtonRect(), Qt::AlignCenter, QStringLiteral("\u2039"));
  painter.drawText(NextButtonRect(), Qt::AlignCenter, QStringLiteral("\u203A"));

  if (fDisplayMode == TCalendarDisplayMode::dmMonth) {
    painter.setFont(WeekdayFont());
    const QRect grid = GridRect();
    for (int column = 0; column < 7; ++column) {
      const int left = grid.width() * column / 7;
      const QRect cell(left, HeaderHeight(), grid.width() * (column + 1) / 7 - left, WeekdayHeight());
      painter.drawText(cell, Qt::AlignCenter,
                       QString::fromStdString(ShortDayName(DayNameNumberOfColumn(column))).left(2));
    }
  }

  painter.setFont(font());
  const QColor highlight = palette().color(QPalette::Highlight);
  const QDate today = QDate::currentDate();
  for (int row = 0; row < Rows(); ++row) {
    for (int column = 0; column < Columns(); ++column) {
      const QDate date = CellDate(row, column);
      const QRect cell = CellRect(row, column);
      // Made afresh for each cell, so what a handler changes for one does not carry over to the
      // next.
      TCellColors colors{fText, QColor()};
      QString text;
      switch (fDisplayMode) {
        case TCalendarDisplayMode::dmMonth:
          text = QString::number(date.day());
          if (fOnDrawDayItem) fOnDrawDayItem(*this, FromQDate(date), colors);
          break;
        case TCalendarDisplayMode::dmYear:
          text = QString::fromStdString(ShortMonthName(date.month()));
          if (fOnDrawMonthItem) fOnDrawMonthItem(*this, FromQDate(date), colors);
          break;
        case TCalendarDisplayMode::dmDecade:
          text = QString::number(date.year());
          if (fOnDrawYearItem) fOnDrawYearItem(*this, FromQDate(date), colors);
          break;
      }
      const QRect inner = cell.adjusted(1, 1, -1, -1);
      if (colors.Background.isValid()) painter.fillRect(inner, colors.Background);
      QColor textColor = colors.Text;
      // The selection covers the owner's background and replaces its text colour; today is
      // outlined only when it is not the selected day.
      if (IsSelectedCell(date)) {
        painter.fillRect(inner, isEnabled() ? highlight : highlight.lighter(160));
        textColor = palette().color(QPalette::HighlightedText);
      } else if (fDisplayMode == TCalendarDisplayMode::dmMonth && date == today) {
        painter.setPen(highlight);
        // With a one pixel pen, drawRect reaches one pixel past the given width and height, hence
        // the smaller size.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
      }
      painter.setPen(textColor);
      painter.drawText(cell, Qt::AlignCenter, text);
    }
  }
}

// Leaves the selection alone and raises no event. Qt shortens the day where the target month lacks
// it: 31 January 2024 pages to 29 February, and from there back to 29 January.
void TQelCalendarView::Page(int direction) {
  switch (fDisplayMode) {
    case TCalendarDisplayMode::dmMonth: fFocused = fFocused.addMonths(direction); break;
    case TCalendarDisplayMode::dmYear: fFocused = fFocused.addYears(direction); break;
    case TCalendarDisplayMode::dmDecade: fFocused = fFocused.addYears(10 * direction); break;
  }
  update();
}

void TQelCalendarView::SelectDay(const QDate& day) {
  // FromQDate would turn an invalid day into kEmptyDate, and SetDate would then clear the
  // selection.
  if (!day.isValid()) return;
  SetDate(FromQDate(day));
}

void TQelCalendarView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  if (PreviousButtonRect().contains(point)) {
    Page(-1);
  } else if (NextButtonRect().contains(point)) {
    Page(1);
  } else if (TitleRect().contains(point)) {
    if (fDisplayMode == TCalendarDisplayMode::dmMonth) SetDisplayMode(TCalendarDisplayMode::dmYear);
    else if (fDisplayMode == TCalendarDisplayMode::dmYear) SetDisplayMode(TCalendarDisplayMode::dmDecade);
  } else if (const TDateTime cell = CellDateAt(point); cell != 0) {
    const QDate date = ToQDate(cell);
    switch (fDisplayMode) {
      case TCalendarDisplayMode::dmMonth: SelectDay(date); break;
      case TCalendarDisplayMode::dmYear:
        // The day is cut to the length of the pressed month, since 31 February would be an invalid
        // date. fFocused is set before the mode so that an OnChangeView handler sees the new
        // month.
        fFocused = QDate(date.year(), date.month(), std::min(fFocused.day(), date.daysInMonth()));
        SetDisplayMode(TCalendarDisplayMode::dmMonth);
        break;
      case TCalendarDisplayMode::dmDecade:
        fFocused = QDate(date.year(), fFocused.month(), std::min(fFocused.day(), QDate(date.year(), fFocused.month(), 1).daysInMonth()));
        SetDisplayMode(TCalendarDisplayMode::dmYear);
        break;
    }
  }
  event->accept();
}

void TQelCalendarView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click acts as a press too: paging fast
  // through months must not skip a step.
  mousePressEvent(event);
  // Raised after the press has been handled, so in the month view Date() already holds the day
  // pressed. It is raised for the arrows and the title as well.
  if (event->button() == Qt::LeftButton && fOnDblClick) fOnDblClick(*this);
}

void TQelCalendarView::keyPressEvent(QKeyEvent* event) {
  if (fDisplayMode != TCalendarDisplayMode::dmMonth) {
    QWidget::keyPressEvent(event);
    return;
  }
  // Steps from the selected day even when the view was paged elsewhere: with 15 May selected and
  // August shown, Right selects 16 May and the view returns to May.
  const QDate from = fDate.isValid() ? fDate : fFocused;
  switch (event->key()) {
    case Qt::Key_Left: SelectDay(from.addDays(-1)); break;
    case Qt::Key_Right: SelectDay(from.addDays(1)); break;
    case Qt::Key_Up: SelectDay(from.addDays(-7)); break;
    case Qt::Key_Down: SelectDay(from.addDays(7)); break;
    case Qt::Key_PageUp: SelectDay(from.addMonths(-1)); break;
    case Qt::Key_PageDown: SelectDay(from.addMonths(1)); break;
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void TQelCalendarView::changeEvent(QEvent* event) {
  // Font sizes decide the layout, and a disabled calendar paints its selection lighter.
  if (event->type() == QEvent::FontChange || event->type() == QEvent::EnabledChange) {
    updateGeometry();
    update();
  }
  QWidget::changeEvent(event);
}

}  // namespace qel
