#pragma once
// The main window's command area: a tab row (the application menu at its
// left, the help button at its right) over the groups of the current tab.
// Every control binds the action its layout names, found below the action
// owner by object name, so caption, hint, image, enabled, checked and visible
// follow the action; a control whose action is missing is left out. Groups
// show by application mode. Minimised, only the tab row shows and a tab click
// drops the group area down until a command runs. GUI thread only.

#include <cstdint>
#include <functional>
#include <vector>

#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

#include "ui/kit/RibbonLayoutTypes.h"

class QAction;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qel {

class TQelRibbon final : public QWidget {
 public:
  // The owner is not owned; it must outlive the ribbon's use of its actions.
  TQelRibbon(const TRibbonLayout& pLayout, QObject& pActions, QWidget* pParent = nullptr);

  [[nodiscard]] std::uint32_t ApplicationModes() const noexcept { return fModes; }
  // Shows and hides the groups of every tab at once.
  void SetApplicationModes(std::uint32_t pModes);

  [[nodiscard]] bool Minimized() const noexcept { return fMinimized; }
  void SetMinimized(bool pMinimized);
  // Called after every change of the minimised state.
  void SetOnMinimizedChanged(std::function<void(bool)> pHandler) { fOnMinimizedChanged = std::move(pHandler); }
  // Minimised: whether the group area is dropped down.
  [[nodiscard]] bool GroupAreaShown() const;

  [[nodiscard]] int TabCount() const;
  [[nodiscard]] int CurrentTab() const;
  void SetCurrentTab(int pIndex);
  // Names of the tab's groups and of a group's controls on that tab, in
  // order, as they stand in the widgets; hidden ones only when asked.
  [[nodiscard]] QStringList GroupNames(int pTab, bool pHiddenToo = false) const;
  [[nodiscard]] QStringList ControlNames(int pTab, const QString& pGroup) const;

  // The caption of a command's action (empty when the owner has none).
  [[nodiscard]] QString CommandCaption(const QString& pName) const;
  // The screen rectangle of the command's first control on screen; empty
  // when none shows (another tab, a hidden group, a minimised ribbon).
  [[nodiscard]] QRect ControlScreenRect(const QString& pName) const;
  [[nodiscard]] bool IsCurrentlyDisplayed(const QString& pName) const { return !ControlScreenRect(pName).isEmpty(); }
  // The first control bound to the command (tests click it); null when none.
  [[nodiscard]] QWidget* ControlOf(const QString& pName) const;
  [[nodiscard]] QToolButton& ApplicationMenuButton() const noexcept { return *fApplicationButton; }

 private:
  struct TBoundControl {
    QString Name;
    QPointer<QWidget> Widget;
  };
  struct TBuiltGroup {
    int Tab = 0;
    QString Name;
    std::uint32_t Modes = kRibbonModeAlways;
    QPointer<QWidget> Widget;
  };

  [[nodiscard]] QAction* FindAction(const QString& pName) const;
  QWidget* BuildGroup(int pTab, const TRibbonGroup& pGroup);
  // The control's widgets; none when its action is missing.
  std::vector<QWidget*> BuildControl(const TRibbonControl& pControl, QWidget& pParent);
  // A menu of the listed actions; headers start sections. Null when empty.
  QMenu* BuildMenu(const std::vector<TRibbonControl>& pItems, QWidget& pParent);
  QToolButton* MakeButton(QAction& pAction, bool pLarge, QWidget& pParent);
  void Remember(const QString& pName, QWidget* pWidget);
  void ShowGroupArea(bool pShow);
  // A command ran from the dropped-down group area: it folds up again.
  void CommandRan();

  QObject& fActions;
  QTabBar* fTabs = nullptr;
  QStackedWidget* fPages = nullptr;
  QToolButton* fApplicationButton = nullptr;
  QToolButton* fMinimizeButton = nullptr;
  std::vector<TBoundControl> fControls;
  std::vector<TBuiltGroup> fGroups;
  std::uint32_t fModes = kRibbonModeAlways;
  bool fMinimized = false;
  bool fDoubleClicked = false;
  std::function<void(bool)> fOnMinimizedChanged;
};

}  // namespace qel
