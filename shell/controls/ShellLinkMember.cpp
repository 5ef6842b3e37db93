#include "shell/controls/ShellLinkMember.h"

#include "shell/ShellLinkComponent.h"

namespace qel {

bool ReplaceShellLink(TQelShellLink*& current, TQelShellLink* value,
                      const std::shared_ptr<TShellLinkMemberAdapter>& adapter) {
  if (current == value) return false;
  if (current != nullptr) current->UnregisterShellControl(adapter);
  current = value;
  if (current != nullptr) current->RegisterShellControl(adapter);
  return true;
}

}  // namespace qel
