#include "ui/kit/ActionSearcher.h"

#include <QtCore/QLocale>
#include <QtGui/QAction>
#include <QtWidgets/QFrame>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QWidget>

#include "core/Object.h"
#include "ui/kit/NavigationArea.h"
#include "ui/kit/Panel.h"

namespace qel {
namespace {

// Reads how many connections an action's signals have; QObject keeps that
// to itself and its descendants.
struct TActionConnections : QAction {
  static bool HasHandler(const QAction& action) {
    const auto receivers = &TActionConnections::receivers;
    return (action.*receivers)(SIGNAL(triggered(bool))) > 0 || (action.*receivers)(SIGNAL(toggled(bool))) > 0;
  }
};

bool IsCaptionOnlyAction(const QAction& action) {
  const QVariant disable = action.property(kDisableIfNoHandlerProperty);
  const bool disableIfNoHandler = !disable.isValid() || disable.toBool();
  return disableIfNoHandler && !TActionConnections::HasHandler(action);
}

// A plain container inside a window: TQelPanel, TQelRoundablePanel, or a bare
// QWidget or QFrame that is not a tab page (the pages of a tab widget are
// hidden while inactive).
bool IsPanel(const QWidget& control) {
  if (control.isWindow()) return false;
  if (dynamic_cast<const TQelPanel*>(&control) != nullptr || dynamic_cast<const TQelRoundablePanel*>(&control) != nullptr)
    return true;
  const std::type_info& type = typeid(control);
  return (type == typeid(QWidget) || type == typeid(QFrame)) && !IsTabPage(control);
}

bool ContainsLowerCased(const std::string& text, const QString& lowerQuery) {
  return !text.empty() && QLocale().toLower(QString::fromStdString(text)).contains(lowerQuery);
}

}  // namespace

bool IsSearchedContainer(const QWidget& control) {
  if (ShortTypeName(typeid(control)) == "TQelPinDriveListPanel") return false;
  if (dynamic_cast<const TNavigationArea*>(&control) != nullptr) return false;
  if (IsPanel(control) && IsHiddenOnPurpose(control)) return false;
  if (qobject_cast<const QGroupBox*>(&control) != nullptr && IsHiddenOnPurpose(control)) return false;
  return true;
}

void TActionSearcher::RegisterActions(const QObject& actionList) {
  for (QObject* child : actionList.children()) {
    auto* const action = qobject_cast<QAction*>(child);
    if (action == nullptr || IsCaptionOnlyAction(*action)) continue;
    fItems.push_back(New<TActionItem>(*action));
  }
}

void TActionSearcher::RegisterActions(QWidget& form, const TExecuteItemProcedure& proc) {
  if (form.isVisible()) {
    for (const QObject* child : form.children())
      if (!child->isWidgetType() && qobject_cast<const QAction*>(child) == nullptr) RegisterActions(*child);
  }
  RegisterControls(form, proc);
}

void TActionSearcher::RegisterControls(QWidget& form, const TExecuteItemProcedure& proc) {
  // Depth first, parents before children, children in creation order.
  std::vector<QWidget*> pending{&form};
  while (!pending.empty()) {
    QWidget* const control = pending.back();
    pending.pop_back();
    if (TControlItem::IsSupported(*control)) fItems.push_back(New<TControlItem>(*control, proc));
    if (!IsSearchedContainer(*control)) continue;
    const QObjectList& children = control->children();
    for (auto child = children.rbegin(); child != children.rend(); ++child)
      if ((*child)->isWidgetType()) pending.push_back(static_cast<QWidget*>(*child));
  }
}

TActionSearcherItems TActionSearcher::GetMatchingItems(const std::string& query) const {
  TActionSearcherItems items = MatchItems(query, false);
  // Hints come in only when captions and categories find too little.
  if (items.size() < 3) items = MatchItems(query, true);
  return items;
}

TActionSearcherItems TActionSearcher::MatchItems(const std::string& query, bool withHints) const {
  const QString lowerQuery = QLocale().toLower(QString::fromStdString(query));
  TActionSearcherItems matching;
  for (const auto& item : fItems) {
    const bool matches = query.empty() || (withHints && ContainsLowerCased(item->GetHint(), lowerQuery)) ||
                         ContainsLowerCased(item->GetCaption(), lowerQuery) ||
                         ContainsLowerCased(item->GetCategory(), lowerQuery);
    if (!matches) continue;
    item->Update();
    if (item->GetVisible()) matching.push_back(item);
  }
  return matching;
}

}  // namespace qel
