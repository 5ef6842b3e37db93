#pragma once
// The state of a command that follows the program (checked, enabled, its
// caption) is set by an update handler of its action. Qt has no idle update
// of actions: the window's updater runs the handlers of its actions when the
// event loop has nothing else to do. Main thread only.
//
//   SetActionUpdateHandler(*startAction, [&](QAction& a) { a.setEnabled(!searching()); });
//   RunActionUpdates(actionOwner);   // every action below the owner

#include <functional>

class QAction;
class QObject;

namespace qel {

using TActionUpdateHandler = std::function<void(QAction& action)>;

// Replaces the action's update handler; an empty handler removes it.
void SetActionUpdateHandler(QAction& pAction, TActionUpdateHandler pHandler);
[[nodiscard]] bool HasActionUpdateHandler(const QAction& pAction);
// Runs the action's handler, if it has one.
void RunActionUpdate(QAction& pAction);
// Runs the handlers of every action among the owner's children, at any depth,
// the owner included when it is an action.
void RunActionUpdates(QObject& pOwner);

}  // namespace qel
