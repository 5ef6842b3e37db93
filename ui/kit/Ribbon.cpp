/*
 * Builds a ribbon from a layout description and the named actions of another object. The
 * constructor makes the application menu, the tab bar and one scrolling page per tab; each page is
 * filled through BuildGroup, BuildControl, and MakeButton or BuildMenu. Names are resolved by
 * FindAction, and a control whose action does not exist is left out. Built groups and controls are
 * recorded in fGroups and fControls, which the mode switch and the queries at the end read. While
 * minimised, a tab click opens the group area and CommandRan closes it again.
 */
#include "ui/kit/Ribbon.h"

#include <algorithm>
#include <utility>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>

#include "core/Translate.h"

namespace qel {

namespace {

// Small controls stand in columns of this many, as ribbons do.
constexpr int kRibbonSmallPerColumn = 3;
constexpr int kRibbonLargeIcon = 32;
constexpr int kRibbonSmallIcon = 16;

// Removes the mnemonic marks but keeps real ampersands: "Save && &Close" becomes "Save & Close".
// The doubled ones are parked as a control character first, because the removal would otherwise
// take them too.
QString RibbonPlainCaption(const QString& pCaption) {
  QString plain = pCaption;
  plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  plain.remove(QLatin1Char('&'));
  plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return plain;
}

// A check box that follows its action and runs it when clicked.
void RibbonBindCheckBox(QCheckBox& pBox, QAction& pAction) {
  const auto follow = [box = &pBox, action = &pAction] {
    box->setText(action->text());
    box->setToolTip(action->toolTip());
    box->setEnabled(action->isEnabled());
    box->setVisible(action->isVisible());
    // setChecked does not emit clicked, so following the action never runs it again.
    box->setChecked(action->isChecked());
  };
  // The signals report later changes only, so the first state has to be copied by hand.
  follow();
  QObject::connect(&pAction, &QAction::changed, &pBox, follow);
  QObject::connect(&pAction, &QAction::toggled, &pBox, follow);
  QObject::connect(&pBox, &QCheckBox::clicked, &pAction, [box = &pBox, action = &pAction] {
    action->trigger();
    // A non-checkable action leaves the box to show its own state.
    box->setChecked(action->isChecked());
  });
}

QString RibbonText(const char* pText) { return QString::fromStdString(Translate(pText)); }

}  // namespace

// pActions is kept by reference and searched again by later queries, so it must outlive the
// ribbon.
TQelRibbon::TQelRibbon(const TRibbonLayout& pLayout, QObject& pActions, QWidget* pParent)
    : QWidget(pParent), fActions(pActions) {
  setObjectName(QStringLiteral("Ribbon"));
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* tabRow = new QHBoxLayout;
  tabRow->setContentsMargins(0, 0, 0, 0);
  fApplicationButton = new QToolButton(this);
  fApplicationButton->setObjectName(QStringLiteral("RibbonApplicationMenu"));
  fApplicationButton->setText(RibbonText("File"));
  fApplicationButton->setAccessibleName(RibbonText("Application menu"));
  fApplicationButton->setPopupMode(QToolButton::InstantPopup);
  // An empty menu description gives nullptr, and the button then has no menu.
  if (QMenu* menu = BuildMenu(pLayout.ApplicationMenu, *fApplicationButton)) fApplicationButton->setMenu(menu);
  tabRow->addWidget(fApplicationButton);

  fTabs = new QTabBar(this);
  fTabs->setObjectName(QStringLiteral("RibbonTabs"));
  fTabs->setDrawBase(false);
  fTabs->setExpanding(false);
  tabRow->addWidget(fTabs);
  tabRow->addStretch(1);

  fMinimizeButton = new QToolButton(this);
  fMinimizeButton->setObjectName(QStringLiteral("RibbonMinimize"));
  fMinimizeButton->setAutoRaise(true);
  fMinimizeButton->setText(QStringLiteral("^"));
  fMinimizeButton->setToolTip(RibbonText("Minimize the ribbon"));
  connect(fMinimizeButton, &QToolButton::clicked, this, [this] { SetMinimized(!fMinimized); });
  tabRow->addWidget(fMinimizeButton);
  if (QAction* help = FindAction(pLayout.HelpAction)) {
    QToolButton* const button = MakeButton(*help, false, *this);
    // Replaces the style MakeButton chose; without an icon the text has to stay, or the button
    // would be blank.
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (help->icon().isNull()) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tabRow->addWidget(button);
  }
  outer->addLayout(tabRow);

  fPages = new QStackedWidget(this);
  fPages->setObjectName(QStringLiteral("RibbonGroups"));
  fPages->setFrameShape(QFrame::StyledPanel);
  for (const TRibbonTab& tab : pLayout.Tabs) {
    // The count before adding is the index the new tab gets. Its groups are recorded under the
    // same number.
    const int index = fTabs->count();
    QAction* const tabAction = FindAction(tab.Name);
    fTabs->addTab(tabAction != nullptr ? tabAction->text() : tab.Name);
    // Keeps the layout's name with the tab, since the visible text may come from the action.
    fTabs->setTabData(index, tab.Name);
    auto* page = new QWidget(fPages);
    page->setObjectName(tab.Name);
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (const TRibbonGroup& group : tab.Groups) row->addWidget(BuildGroup(index, group));
    // Takes up the spare width, so that the groups stay together at the left.
    row->addStretch(1);
    // Commands keep their full captions: a window narrower than a tab's
    // groups scrolls them sideways instead of cutting their texts.
    auto* scroller = new QScrollArea(fPages);
    scroller->setObjectName(tab.Name + QStringLiteral("Scroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    // A click on a command or between them leaves the keyboard where the
    // user was typing; a scroll area would otherwise take it.
    scroller->setFocusPolicy(Qt::NoFocus);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(page);
    // Room for the scroll bar, so that it never covers the group captions.
    scroller->setMinimumHeight(page->sizeHint().height() + scroller->horizontalScrollBar()->sizeHint().height());
    // Tabs and pages are added in the same order, which lets a tab index select its page directly.
    fPages->addWidget(scroller);
  }
  outer->addWidget(fPages);
  // Connected after the tabs are in place; by then the bar and the stack have each made their
  // first entry current, so they already agree.
  connect(fTabs, &QTabBar::currentChanged, fPages, &QStackedWidget::setCurrentIndex);
  connect(fTabs, &QTabBar::tabBarClicked, this, [this](int pIndex) {
    // Minimised, a tab click drops the group area down; a second click on
    // the open tab folds it up. The press that comes with a double click
    // belongs to the double click.
    if (std::exchange(fDoubleClicked, false) || !fMinimized || pIndex < 0) return;
    // The click is reported before the bar changes tabs, so currentIndex is still the tab that was
    // open. With tab 1 open, a click on 1 folds the area up and a click on 2 keeps it open.
    ShowGroupArea(!(fPages->isVisible() && pIndex == fTabs->currentIndex()));
  });
  connect(fTabs, &QTabBar::tabBarDoubleClicked, this, [this](int pIndex) {
    if (pIndex < 0) return;
    SetMinimized(!fMinimized);
    // Without the flag, a double click that minimises the ribbon would be followed by its own
    // press, which would drop the area down again. The timer clears the flag on return to the
    // event loop, so a later single click is not swallowed.
    fDoubleClicked = true;
    QTimer::singleShot(0, this, [this] { fDoubleClicked = false; });
  });
  // Runs after all groups are built, because it works through the recorded ones.
  SetApplicationModes(kRibbonModeAlways);
}

// Searches the whole tree below the actions object and returns nullptr for an unknown name, which
// callers take as a reason to leave the item out. An empty name is turned away because the search
// could otherwise return an action nobody asked for.
QAction* TQelRibbon::FindAction(const QString& pName) const {
  if (pName.isEmpty()) return nullptr;
  return fActions.findChild<QAction*>(pName);
}

// Records a control twice: the property serves ControlNames, which walks the widgets, and the list
// serves ControlOf and ControlScreenRect. A second call for the same widget replaces the property
// but adds another list entry.
void TQelRibbon::Remember(const QString& pName, QWidget* pWidget) {
  pWidget->setProperty("ribbonCommand", pName);
  fControls.push_back({pName, pWidget});
}

QToolButton* TQelRibbon::MakeButton(QAction& pAction, bool pLarge, QWidget& pParent) {
  auto* button = new QToolButton(&pParent);
  button->setObjectName(pAction.objectName());
  // Comes before the style, icon size and popup settings, since taking over an action sets
  // properties of the button itself.
  button->setDefaultAction(&pAction);
  button->setAutoRaise(true);
  button->setToolButtonStyle(pLarge ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
  button->setIconSize(pLarge ? QSize(kRibbonLargeIcon, kRibbonLargeIcon) : QSize(kRibbonSmallIcon, kRibbonSmallIcon));
  // Without an icon the other styles would keep an empty space for it.
  if (pAction.icon().isNull()) button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // A tool button keeps showing an action that was hidden: follow it.
  const auto follow = [button, action = &pAction] {
    button->setVisible(action->isVisible());
    // Screen readers get the caption without its mnemonic marks.
    button->setAccessibleName(RibbonPlainCaption(action->text()));
  };
  follow();
  connect(&pAction, &QAction::changed, button, follow);
  // Lets a dropped-down group area fold up once the command has run, also when a shortcut started
  // it.
  connect(&pAction, &QAction::triggered, this, [this] { CommandRan(); });
  // The ribbon itself stays visible, so the action's shortcut works while
  // its button is on another tab or folded away.
  addAction(&pAction);
  Remember(pAction.objectName(), button);
  return button;
}

// Builds a menu and, by recursion, its submenus; pParent owns the result. Just an empty
// description gives nullptr. If none of the named actions exists, the menu is still returned,
// without entries.
QMenu* TQelRibbon::BuildMenu(const std::vector<TRibbonControl>& pItems, QWidget& pParent) {
  if (pItems.empty()) return nullptr;
  auto* menu = new QMenu(&pParent);
  connect(menu, &QMenu::triggered, this, [this] { CommandRan(); });
  for (const TRibbonControl& item : pItems) {
    QAction* const action = FindAction(item.Name);
    if (item.Kind == TRibbonControlKind::MenuHeader) {
      // A header heads a menu group of its own items; without any of them
      // (none of its commands exists here) it is left out.
      std::vector<QAction*> subActions;
      for (const TRibbonControl& sub : item.Items)
        if (QAction* const subAction = FindAction(sub.Name)) subActions.push_back(subAction);
      // A header that lists no items at all is kept as a mere section title.
      if (subActions.empty() && !item.Items.empty()) continue;
      menu->addSection(action != nullptr ? RibbonPlainCaption(action->text()) : QString());
      for (QAction* const subAction : subActions) {
        menu->addAction(subAction);
        // Adds the action to the ribbon as well, so that its shortcut works while the menu is
        // closed.
        addAction(subAction);
      }
      continue;
    }
    if (action == nullptr) continue;
    if (item.Kind == TRibbonControlKind::SplitButton || item.Kind == TRibbonControlKind::DropDown) {
      // A nested split button: its button part first, its menu below.
      QAction* const part = FindAction(item.Part);
      QMenu* const sub = BuildMenu(item.Items, *menu);
      // With both a part and a submenu, the part comes first and lends the submenu its title.
      // Without a part the item's own action gives the title; without a submenu the part stands
      // alone.
      if (sub != nullptr) {
        sub->setTitle(part != nullptr ? part->text() : action->text());
        if (part != nullptr) menu->addAction(part);
        menu->addMenu(sub);
      } else if (part != nullptr) {
        menu->addAction(part);
      }
      continue;
    }
    menu->addAction(action);
    addAction(action);
  }
  return menu;
}

// Returns the widgets to place for one control, or nothing when its action is missing. A split
// button therefore needs its own action even if its part exists.
std::vector<QWidget*> TQelRibbon::BuildControl(const TRibbonControl& pControl, QWidget& pParent) {
  QAction* const action = FindAction(pControl.Name);
  if (action == nullptr) return {};
  const bool large = pControl.Size == TRibbonControlSize::Large;
  switch (pControl.Kind) {
    case TRibbonControlKind::Button:
    case TRibbonControlKind::Toggle:
      return {MakeButton(*action, large, pParent)};
    case TRibbonControlKind::SplitButton: {
      QAction* const part = FindAction(pControl.Part);
      // The button runs the part when there is one; otherwise it stands for the split button's own
      // action.
      QToolButton* const button = MakeButton(part != nullptr ? *part : *action, large, pParent);
      button->setObjectName(pControl.Name);
      // MakeButton has recorded the button under its action's name. This adds the control's name,
      // so ControlOf finds it by either, while ControlNames reports the control's.
      Remember(pControl.Name, button);
      // The layout's own items come first, then the menu of the action itself.
      if (QMenu* menu = BuildMenu(pControl.Items, *button)) button->setMenu(menu);
      else if (part != nullptr && action->menu() != nullptr) button->setMenu(action->menu());
      // With a part, the button has a separate arrow for the menu; without one, a click anywhere
      // opens it.
      button->setPopupMode(part != nullptr ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
      return {button};
    }
    case TRibbonControlKind::DropDown:
    case TRibbonControlKind::Gallery: {
      QToolButton* const button = MakeButton(*action, large, pParent);
      // Without items of its own the button opens its default action's menu;
      // setting that menu again would drop the default action.
      if (QMenu* menu = BuildMenu(pControl.Items, *button)) button->setMenu(menu);
      // The button only opens the menu: clicking it must not toggle the action.
      button->setPopupMode(QToolButton::InstantPopup);
      return {button};
    }
    case TRibbonControlKind::DateRow: {
      auto* row = new QWidget(&pParent);
      row->setObjectName(pControl.Name + QStringLiteral("Row"));
      auto* layout = new QHBoxLayout(row);
      layout->setContentsMargins(0, 0, 0, 0);
      auto* box = new QCheckBox(row);
      box->setObjectName(pControl.Name);
      RibbonBindCheckBox(*box, *action);
      // The name leads to the check box and not to the row around it.
      Remember(pControl.Name, box);
      layout->addWidget(box);
      if (QAction* const part = FindAction(pControl.Part)) layout->addWidget(MakeButton(*part, false, *row));
      layout->addStretch(1);
      return {row};
    }
    // A header has a meaning inside menus only.
    case TRibbonControlKind::MenuHeader:
      return {};
  }
  return {};
}

QWidget* TQelRibbon::BuildGroup(int pTab, const TRibbonGroup& pGroup) {
  // Made without a parent; the page's layout adopts it when the caller adds it.
  auto* frame = new QFrame;
  frame->setObjectName(pGroup.Name);
  // A line at the group's right edge parts it from the next.
  frame->setFrameShape(QFrame::NoFrame);
  // The selector names this frame, because a bare rule would also draw the line on the labels and
  // other frames inside. The group's name must therefore be usable as a style sheet identifier.
  frame->setStyleSheet(QStringLiteral("QFrame#%1 { border-right: 1px solid palette(mid); }").arg(pGroup.Name));
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(4, 2, 4, 2);
  column->setSpacing(1);
  auto* controls = new QHBoxLayout;
  controls->setSpacing(2);
  // Consecutive small controls share columns; a large one stands alone.
  QVBoxLayout* smallColumn = nullptr;
  int inColumn = 0;
  for (const TRibbonControl& control : pGroup.Controls) {
    for (QWidget* widget : BuildControl(control, *frame)) {
      // Fixes the width at the size hint, so that spare room goes to the stretch and not into the
      // buttons.
      widget->setSizePolicy(QSizePolicy::Fixed, widget->sizePolicy().verticalPolicy());
      const bool large = control.Size == TRibbonControlSize::Large;
      if (large) {
        controls->addWidget(widget);
        // Ends the running column, so a small control after a large one starts a new one.
        smallColumn = nullptr;
        continue;
      }
      // Four small controls, a large one and another small one give columns of three and one, the
      // large one, and a column of one.
      if (smallColumn == nullptr || inColumn == kRibbonSmallPerColumn) {
        smallColumn = new QVBoxLayout;
        smallColumn->setSpacing(0);
        controls->addLayout(smallColumn);
        inColumn = 0;
      }
      smallColumn->addWidget(widget, 0, Qt::AlignLeft);
      ++inColumn;
    }
  }
  column->addLayout(controls);
  // The caption stands at the foot of every group alike.
  column->addStretch(1);
  auto* caption = new QLabel(frame);
  caption->setObjectName(pGroup.Name + QStringLiteral("Caption"));
  QAction* const groupAction = FindAction(pGroup.Name);
  caption->setText(RibbonPlainCaption(groupAction != nullptr ? groupAction->text() : pGroup.Name));
  caption->setAlignment(Qt::AlignHCenter);
  // Disabled to make the caption look subdued; it takes no input anyway.
  caption->setEnabled(false);
  column->addWidget(caption);
  // The modes are kept with the frame, so that SetApplicationModes can decide anew without the
  // layout.
  fGroups.push_back({pTab, pGroup.Name, pGroup.Modes, frame});
  return frame;
}

void TQelRibbon::SetApplicationModes(std::uint32_t pModes) {
  fModes = pModes;
  for (const TBuiltGroup& group : fGroups)
    if (group.Widget) group.Widget->setVisible(RibbonGroupShown(group.Modes, fModes));
}

void TQelRibbon::SetMinimized(bool pMinimized) {
  // An unchanged state ends here, so the callback hears of real changes only and may call this
  // method with the same value without looping.
  if (pMinimized == fMinimized) return;
  fMinimized = pMinimized;
  fMinimizeButton->setText(fMinimized ? QStringLiteral("v") : QStringLiteral("^"));
  fMinimizeButton->setToolTip(fMinimized ? RibbonText("Expand the ribbon") : RibbonText("Minimize the ribbon"));
  ShowGroupArea(!fMinimized);
  // Called last, when the state, the button and the group area already agree.
  if (fOnMinimizedChanged) fOnMinimizedChanged(fMinimized);
}

// Asks whether the area itself was hidden; hiding the whole window does not change the answer.
bool TQelRibbon::GroupAreaShown() const { return !fPages->isHidden(); }

void TQelRibbon::ShowGroupArea(bool pShow) { fPages->setVisible(pShow); }

// Closes the area a tab click had dropped down. The ribbon stays minimised, and an expanded one is
// left alone.
void TQelRibbon::CommandRan() {
  if (fMinimized) ShowGroupArea(false);
}

int TQelRibbon::TabCount() const { return fTabs->count(); }
int TQelRibbon::CurrentTab() const { return fTabs->currentIndex(); }
void TQelRibbon::SetCurrentTab(int pIndex) { fTabs->setCurrentIndex(pIndex); }

// isHidden looks at the group's own state, so groups on a tab that is not in front are still
// listed.
QStringList TQelRibbon::GroupNames(int pTab, bool pHiddenToo) const {
  QStringList names;
  for (const TBuiltGroup& group : fGroups)
    if (group.Tab == pTab && group.Widget && (pHiddenToo || !group.Widget->isHidden())) names << group.Name;
  return names;
}

// A group hidden by the current modes gives an empty list. Names are listed once, even when
// several widgets carry the same one.
QStringList TQelRibbon::ControlNames(int pTab, const QString& pGroup) const {
  QStringList names;
  for (const TBuiltGroup& group : fGroups) {
    if (group.Tab != pTab || group.Name != pGroup || !group.Widget || group.Widget->isHidden()) continue;
    // The widgets in the order of their creation, which is the layout's.
    for (QWidget* widget : group.Widget->findChildren<QWidget*>()) {
      const QVariant command = widget->property("ribbonCommand");
      if (command.isValid() && !widget->isHidden() && !names.contains(command.toString())) names << command.toString();
    }
  }
  return names;
}

// The text is returned as the action holds it, mnemonic marks included; an unknown name gives an
// empty text.
QString TQelRibbon::CommandCaption(const QString& pName) const {
  QAction* const action = FindAction(pName);
  return action != nullptr ? action->text() : QString();
}

// Returns the first control recorded under the name, even one that is hidden.
QWidget* TQelRibbon::ControlOf(const QString& pName) const {
  for (const TBoundControl& control : fControls)
    if (control.Name == pName && control.Widget) return control.Widget;
  return nullptr;
}

// Unlike ControlOf, this passes over controls that are not on screen, such as those on another tab
// or in a folded group area, and returns an empty rectangle when none is left.
QRect TQelRibbon::ControlScreenRect(const QString& pName) const {
  for (const TBoundControl& control : fControls) {
    if (control.Name != pName || !control.Widget || !control.Widget->isVisible()) continue;
    return QRect(control.Widget->mapToGlobal(QPoint(0, 0)), control.Widget->size());
  }
  return {};
}

}  // namespace qel
