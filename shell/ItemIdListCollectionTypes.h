#pragma once
// Several items handed to one shell operation: a view's selection, the
// source items of a file operation, the items a change notifier watches.
// Items are shared, never copied: one item may sit in several collections.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml/Guid.h"
#include "model/ShellCommand.h"
#include "shell/ItemIdListTypes.h"

namespace qel {

class IItemIdListCollection : public virtual ICommandInvokable {
 public:
  virtual void Add(const std::shared_ptr<IItemIdList>& item) = 0;
  // The item of a path (parsed relative to the collection's base folder
  // unless it is absolute); nothing is added when no item can be made.
  virtual void Add(std::string_view path) = 0;
  // Every item of the other collection, in its order.
  virtual void Add(const std::shared_ptr<IItemIdListCollection>& other) = 0;
  virtual void AddStrings(const std::vector<std::string>& paths) = 0;
  [[nodiscard]] virtual std::int32_t Count() = 0;
  // The items as they are now, in order (the list may change afterwards).
  [[nodiscard]] virtual std::vector<std::shared_ptr<IItemIdList>> Items() = 0;
  // The UI object (a context menu, a data object) that serves all items at
  // once; nullptr when there is none.
  [[nodiscard]] virtual std::shared_ptr<IInterface> GetUIObject(const TGUID& interfaceId) = 0;
  virtual void Clear() = 0;
  // Raises EArgumentOutOfRangeException for an index outside 0 .. Count - 1.
  [[nodiscard]] virtual std::shared_ptr<IItemIdList> GetItem(std::int32_t index) = 0;
  // A verb, as text: a known action's verb or caption, or a free verb.
  virtual void InvokeCommand(std::string_view verb) = 0;
  using ICommandInvokable::InvokeCommand;
  // The display paths of the items, joined with CR LF.
  [[nodiscard]] virtual std::string ToString() = 0;
};

}  // namespace qel
