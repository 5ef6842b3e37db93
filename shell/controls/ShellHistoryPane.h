#pragma once
// The breadcrumb bar's history pane: back, forward, recent locations and
// parent buttons over the history of the bar's shell link. Each button's
// hint names the folder it leads to.

#include <functional>
#include <memory>
#include <string>

#include <QtWidgets/QWidget>

#include "shell/controls/ShellLinkMember.h"

class QMenu;

namespace qel {

class TGlyphImageList;
class TQelPaneButton;

class TQelShellHistoryPane final : public QWidget, public IShellLinkMember {
 public:
  explicit TQelShellHistoryPane(QWidget* parent = nullptr);
  ~TQelShellHistoryPane() override;

  [[nodiscard]] TQelPaneButton& BackwardButton() const noexcept { return *fNavigateBackward; }
  [[nodiscard]] TQelPaneButton& ForwardButton() const noexcept { return *fNavigateForward; }
  [[nodiscard]] TQelPaneButton& DropDownButton() const noexcept { return *fDropDown; }
  [[nodiscard]] TQelPaneButton& UpwardButton() const noexcept { return *fNavigateUp; }
  [[nodiscard]] QMenu& HistoryMenu() const noexcept { return *fHistoryList; }
  // The width the visible buttons take at a height.
  [[nodiscard]] static int WidthFor(int height) { return height + 10 + 3 * height; }

  void MoveBack();
  void MoveForward();
  void MoveUp();
  // The link's history is emptied; its current folder stays.
  void Clear();
  // Enabled states and hints from the link's history.
  void UpdateButtons();
  // The recent locations, newest first, below the pane.
  void ShowHistoryMenu();

  [[nodiscard]] static const char* Version() noexcept { return "TQelShellHistoryPane V1.0.0.1"; }

  std::function<void()> OnMoveBackward;
  std::function<void()> OnMoveForward;
  std::function<void()> OnMoveUp;

  // IShellLinkMember
  [[nodiscard]] TQelShellLink* ShellLink() const override { return fShellLink; }
  void SetShellLink(TQelShellLink* link) override;
  void LinkedFolderChanged(const std::shared_ptr<IItemIdList>& folder) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void RebuildImages();
  void HistoryEntryChosen(int position);

  TGlyphImageList* fImageList;       // a child object
  TQelPaneButton* fNavigateBackward;  // child widgets
  TQelPaneButton* fNavigateForward;
  TQelPaneButton* fDropDown;
  TQelPaneButton* fNavigateUp;
  QMenu* fHistoryList;
  std::string fNavigateBackwardHint;
  std::string fNavigateForwardHint;
  std::string fNavigateUpHint;
  std::shared_ptr<TShellLinkMemberAdapter> fLinkAdapter;
  TQelShellLink* fShellLink = nullptr;
};

// "%s" of a hint template replaced by the name.
[[nodiscard]] std::string FormatPaneHint(const std::string& hintTemplate, const std::string& name);

}  // namespace qel
