#pragma once
// A stack of cards with a plain or rounded border of its own, kept in step
// with a row of navigation tabs: the tab whose page is the visible card is
// selected, and the border line under it is left out, so that the tab and
// its card read as one. GUI thread only.
//
//   auto* cards = new TQelCardPanel(form);
//   cards->SetTabPanel(tabRow);          // entries in Tab mode, one per card
//   cards->OnCardChange = [](TQelCardPanel&, QWidget* previous, QWidget* next) { ... };

#include <functional>

#include <QtCore/QPointer>
#include <QtWidgets/QStackedWidget>

#include "options/common/Colors.h"
#include "ui/kit/Panel.h"

namespace qel {

class TFlowPanel;
class TNavigationPanel;

class TQelCardPanel : public QStackedWidget {
 public:
  using TCardChangeEvent = std::function<void(TQelCardPanel& sender, QWidget* previousCard, QWidget* nextCard)>;

  explicit TQelCardPanel(QWidget* parent = nullptr);

  [[nodiscard]] TPanelStyle Style() const noexcept { return fStyle; }
  void SetStyle(TPanelStyle value);
  [[nodiscard]] TPanelBorderStyle BorderStyle() const noexcept { return fBorderStyle; }
  void SetBorderStyle(TPanelBorderStyle value);
  [[nodiscard]] TColor Color() const noexcept { return fColor; }
  void SetColor(TColor value);
  // The row of navigation tabs that follows the cards (not owned).
  [[nodiscard]] TFlowPanel* TabPanel() const { return fTabPanel; }
  void SetTabPanel(TFlowPanel* value) { fTabPanel = value; }

  [[nodiscard]] QWidget* ActiveCard() const { return currentWidget(); }
  void SetActiveCard(QWidget* card);
  // The first selected navigation entry of the tab row; null when none.
  [[nodiscard]] TNavigationPanel* GetSelectedNavigationPanel() const;

  // After the tabs follow a new card.
  TCardChangeEvent OnCardChange;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void CardChanged(QWidget* previousCard, QWidget* nextCard);
  void DrawSelectedTabLine(QPainter& painter) const;
  void UpdateBorderMargins();

  TPanelStyle fStyle = TPanelStyle::Normal;
  TPanelBorderStyle fBorderStyle = TPanelBorderStyle::bsSingle;
  TColor fColor = clBtnFace;
  QPointer<TFlowPanel> fTabPanel;
  QPointer<QWidget> fCurrentCard;
};

}  // namespace qel
