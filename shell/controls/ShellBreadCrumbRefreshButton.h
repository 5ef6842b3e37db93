#pragma once
// The breadcrumb bar's refresh button: refreshes the other controls of the
// bar's shell link, or runs the program's handler when it has one. Its
// hint names the current folder.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "shell/controls/ShellLinkMember.h"

namespace qel {

class TGlyphImageList;
class TQelPaneButton;

class TQelShellBreadCrumbBarRefreshButton final : public QWidget, public IShellLinkMember {
 public:
  explicit TQelShellBreadCrumbBarRefreshButton(QWidget* parent = nullptr);
  ~TQelShellBreadCrumbBarRefreshButton() override;

  [[nodiscard]] TQelPaneButton& Refresh() const noexcept { return *fRefresh; }
  // The refresh as a click does it.
  void Click();

  [[nodiscard]] static const char* Version() noexcept { return "TQelShellBreadCrumbBarRefreshButton V1.0.0.1"; }

  // Runs instead of refreshing through the link.
  std::function<void()> OnClick;

  // IShellLinkMember
  [[nodiscard]] TQelShellLink* ShellLink() const override { return fShellLink; }
  void SetShellLink(TQelShellLink* link) override;
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void RebuildImage();

  TGlyphImageList* fImageList;  // a child object
  TQelPaneButton* fRefresh;     // a child widget
  std::string fRefreshHint;
  std::shared_ptr<TShellLinkMemberAdapter> fLinkAdapter;
  TQelShellLink* fShellLink = nullptr;
};

}  // namespace qel
