#include "ui/kit/ActionUpdate.h"

#include <QtCore/QObject>
#include <QtGui/QAction>
#include <utility>

namespace qel {

namespace {

// Holds an action's handler as the action's child, so that it ends with it.
class TActionUpdateHolder final : public QObject {
 public:
  TActionUpdateHolder(QAction& pAction, TActionUpdateHandler pHandler)
      : QObject(&pAction), fHandler(std::move(pHandler)) {}
  void SetHandler(TActionUpdateHandler pHandler) { fHandler = std::move(pHandler); }
  [[nodiscard]] const TActionUpdateHandler& Handler() const noexcept { return fHandler; }

 private:
  TActionUpdateHandler fHandler;
};

// The holder has no meta-object of its own (findChild would take any child
// for it): found by its C++ type among the action's direct children.
TActionUpdateHolder* ActionUpdateHolderOf(const QAction& pAction) {
  for (QObject* const child : pAction.children())
    if (auto* const holder = dynamic_cast<TActionUpdateHolder*>(child)) return holder;
  return nullptr;
}

}  // namespace

void SetActionUpdateHandler(QAction& pAction, TActionUpdateHandler pHandler) {
  TActionUpdateHolder* holder = ActionUpdateHolderOf(pAction);
  if (!pHandler) {
    delete holder;
    return;
  }
  if (holder)
    holder->SetHandler(std::move(pHandler));
  else
    new TActionUpdateHolder(pAction, std::move(pHandler));  // owned by the action
}

bool HasActionUpdateHandler(const QAction& pAction) { return ActionUpdateHolderOf(pAction) != nullptr; }

void RunActionUpdate(QAction& pAction) {
  // A copy: the handler may replace itself.
  if (const TActionUpdateHolder* holder = ActionUpdateHolderOf(pAction)) {
    const TActionUpdateHandler handler = holder->Handler();
    handler(pAction);
  }
}

void RunActionUpdates(QObject& pOwner) {
  if (auto* action = qobject_cast<QAction*>(&pOwner)) RunActionUpdate(*action);
  for (QAction* action : pOwner.findChildren<QAction*>()) RunActionUpdate(*action);
}

}  // namespace qel
