#pragma once
// A calendar with three views, drawn by itself: the days of a month, the
// months of a year and the years of a decade. A press on the header goes up
// one view (days, months, years), a press on a month or year cell goes down
// again to it, the arrows page through months, years or decades, and a press
// on a day selects it. It may have no selected date at all (kEmptyDate).
// The owner may colour each cell before it is drawn.

#include <functional>

#include <QtCore/QDate>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include "core/EnumTexts.h"
#include "core/text/DateTimeConvert.h"

namespace qel {

// Which cells the calendar shows: days of a month, months of a year, years of a decade.
QEL_ENUM(TCalendarDisplayMode, dmMonth, dmYear, dmDecade);

class TQelCalendarView : public QWidget {
 public:
  // The date of a calendar without a selected date.
  static constexpr TDateTime kEmptyDate = -700000;

  // The colours a cell is drawn with; the owner may change them.
  struct TCellColors {
    QColor Text;
    QColor Background;  // invalid: the calendar's background
  };
  using TNotifyEvent = std::function<void(QObject& sender)>;
  // The date is the cell's day, the first day of its month or of its year.
  using TDrawItemEvent = std::function<void(QObject& sender, TDateTime date, TCellColors& colors)>;

  explicit TQelCalendarView(QWidget* parent = nullptr);

  // The selected day (whole days), kEmptyDate when none. Setting another one
  // shows its month and raises OnChange.
  [[nodiscard]] TDateTime Date() const;
  void SetDate(TDateTime value);
  [[nodiscard]] bool HasDate() const { return fDate.isValid(); }
  // The day the view is on: the selected one, or where the user paged to.
  [[nodiscard]] TDateTime FocusedDate() const;
  void SetFocusedDate(TDateTime value);

  [[nodiscard]] TCalendarDisplayMode DisplayMode() const noexcept { return fDisplayMode; }
  // Raises OnChangeView when the view changes.
  void SetDisplayMode(TCalendarDisplayMode value);

  // The date of the cell under the point (day, first of month or first of
  // year, depending on the view); 0 when the point is on no cell.
  [[nodiscard]] TDateTime CellDateAt(const QPoint& point) const;
  // Whether the point lies in the grid of cells (not the header or the
  // weekday names).
  [[nodiscard]] bool IsInCellGrid(const QPoint& point) const;
  // The header's arrows and title, for tests and for accessibility.
  [[nodiscard]] QRect PreviousButtonRect() const;
  [[nodiscard]] QRect NextButtonRect() const;
  [[nodiscard]] QRect TitleRect() const;
  [[nodiscard]] QString Title() const;

  // Background, day and header text colours (an enabled look or a greyed one).
  void SetColors(const QColor& background, const QColor& text, const QColor& header);
  // Points added to the font for the header and the weekday names.
  void SetHeaderFontIncrease(int points);
  void SetWeekdayFontIncrease(int points);

  void SetOnChange(TNotifyEvent handler) { fOnChange = std::move(handler); }
  void SetOnChangeView(TNotifyEvent handler) { fOnChangeView = std::move(handler); }
  void SetOnDblClick(TNotifyEvent handler) { fOnDblClick = std::move(handler); }
  void SetOnDrawDayItem(TDrawItemEvent handler) { fOnDrawDayItem = std::move(handler); }
  void SetOnDrawMonthItem(TDrawItemEvent handler) { fOnDrawMonthItem = std::move(handler); }
  void SetOnDrawYearItem(TDrawItemEvent handler) { fOnDrawYearItem = std::move(handler); }

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return sizeHint(); }

  [[nodiscard]] static QDate ToQDate(TDateTime value);
  [[nodiscard]] static TDateTime FromQDate(const QDate& date);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  [[nodiscard]] int Columns() const;
  [[nodiscard]] int Rows() const;
  [[nodiscard]] int HeaderHeight() const;
  [[nodiscard]] int WeekdayHeight() const;
  [[nodiscard]] QRect GridRect() const;
  [[nodiscard]] QRect CellRect(int row, int column) const;
  // The cell's date in the current view.
  [[nodiscard]] QDate CellDate(int row, int column) const;
  [[nodiscard]] QDate FirstShownDay() const;
  [[nodiscard]] int DecadeStart() const;
  [[nodiscard]] QFont HeaderFont() const;
  [[nodiscard]] QFont WeekdayFont() const;
  [[nodiscard]] bool IsSelectedCell(const QDate& cell) const;
  void Page(int direction);
  void SelectDay(const QDate& day);

  QDate fDate;
  QDate fFocused;
  TCalendarDisplayMode fDisplayMode = TCalendarDisplayMode::dmMonth;
  QColor fBackground;
  QColor fText;
  QColor fHeader;
  int fHeaderFontIncrease = 0;
  int fWeekdayFontIncrease = 0;
  TNotifyEvent fOnChange;
  TNotifyEvent fOnChangeView;
  TNotifyEvent fOnDblClick;
  TDrawItemEvent fOnDrawDayItem;
  TDrawItemEvent fOnDrawMonthItem;
  TDrawItemEvent fOnDrawYearItem;
};

}  // namespace qel
