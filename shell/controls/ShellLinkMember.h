#pragma once
// The bar, its drop-down and its panes as members of a shell link. The link
// holds an adapter, not the widget: the widget detaches it when it goes, so
// a link that outlives the widget reaches nothing.

#include <memory>

#include "core/Core.h"
#include "shell/ItemIdListTypes.h"
#include "shell/ShellControlTypes.h"

namespace qel {

class TQelShellLink;

// What a linked widget answers; the defaults do nothing.
class IShellLinkMember {
 public:
  virtual ~IShellLinkMember() = default;
  virtual void SetShellLink(TQelShellLink* link) = 0;
  [[nodiscard]] virtual TQelShellLink* ShellLink() const = 0;
  virtual void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) = 0;
  virtual void LinkedRefresh(TRefreshLevel /*level*/) {}
  // Go up is left to the other controls.
  virtual bool LinkedGoUp() { return false; }
};

class TShellLinkMemberAdapter final : public TInterfacedObject, public IQelShellControl {
 public:
  explicit TShellLinkMemberAdapter(IShellLinkMember& member) : fMember(&member) {}
  void Detach() noexcept { fMember = nullptr; }

  void SetShellLink(TQelShellLink* shellLink) override {
    if (fMember != nullptr) fMember->SetShellLink(shellLink);
  }
  TQelShellLink* GetShellLink() override { return fMember != nullptr ? fMember->ShellLink() : nullptr; }
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override {
    if (fMember != nullptr && folder) fMember->LinkedFolderChanged(folder);
  }
  void LinkedFileChanged(const std::shared_ptr<IItemIdList>& /*folder*/,
                         const std::shared_ptr<IItemIdList>& /*file*/) override {}
  void SelectAll() override {}
  void Refresh(TRefreshLevel refreshLevel, const std::shared_ptr<IItemIdList>& /*itemIdList*/) override {
    if (fMember != nullptr) fMember->LinkedRefresh(refreshLevel);
  }
  bool GoUp() override { return fMember != nullptr && fMember->LinkedGoUp(); }

 private:
  IShellLinkMember* fMember;
};

// Moves a member from one link to another: unregisters from the old one and
// registers with the new one. The answer is whether the link changed.
bool ReplaceShellLink(TQelShellLink*& current, TQelShellLink* value,
                      const std::shared_ptr<TShellLinkMemberAdapter>& adapter);

}  // namespace qel
