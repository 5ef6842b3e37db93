#pragma once
// A captioned list of strings with optional check boxes and a bar of five
// buttons at its top right: add, delete, move up, move down and a menu. Add
// and delete only tell the owner, who fills and reads the list's nodes;
// the move buttons reorder the selected nodes themselves and are enabled
// only where a move is possible. GUI thread only.

#include <functional>
#include <string>
#include <vector>

#include <QtWidgets/QFrame>

#include "ui/kit/Panel.h"
#include "ui/views/VirtualTreeView.h"

class QGroupBox;
class QMenu;

namespace qel {

class TQelSpeedButton;

// The string a list node shows.
class TStringListItem final : public TInterfacedObject, public virtual IMetaDataFormatter {
 public:
  explicit TStringListItem(std::string pText) : fText(std::move(pText)) {}
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId&) const override { return fText; }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }
  [[nodiscard]] const std::string& Text() const noexcept { return fText; }

 private:
  std::string fText;
};

class TQelStringListView : public QFrame {
 public:
  using TNotifyEvent = std::function<void(TQelStringListView&)>;

  explicit TQelStringListView(QWidget* parent = nullptr);

  [[nodiscard]] TVirtualStringTreeEx& ListView() const noexcept { return *fListView; }
  // Adds a node for the text (with a check box while ShowCheckboxes is on).
  PVirtualNode AddString(const std::string& text);
  // The nodes' texts in display order.
  [[nodiscard]] std::vector<std::string> Strings() const;

  [[nodiscard]] bool ShowCheckboxes() const noexcept { return fShowCheckboxes; }
  void SetShowCheckboxes(bool value) noexcept { fShowCheckboxes = value; }
  [[nodiscard]] QString Caption() const;
  void SetCaption(const QString& value);
  [[nodiscard]] std::string Hint() const { return fListView->Hint(); }
  void SetHint(const std::string& value) { fListView->SetHint(value); }
  [[nodiscard]] std::string EmptyListMessage() const { return fListView->EmptyListMessage(); }
  void SetEmptyListMessage(const std::string& value) { fListView->SetEmptyListMessage(value); }
  // The list's menu, also popped up by the menu button; not owned.
  [[nodiscard]] QMenu* PopupMenu() const noexcept { return fPopupMenu; }
  void SetPopupMenu(QMenu* value);
  [[nodiscard]] TPanelStyle Style() const noexcept { return fStyle; }
  void SetStyle(TPanelStyle value);

  [[nodiscard]] TQelSpeedButton& ButtonAdd() const noexcept { return *fButtonAdd; }
  [[nodiscard]] TQelSpeedButton& ButtonDelete() const noexcept { return *fButtonDelete; }
  [[nodiscard]] TQelSpeedButton& MoveUpButton() const noexcept { return *fMoveUpButton; }
  [[nodiscard]] TQelSpeedButton& MoveDownButton() const noexcept { return *fMoveDownButton; }
  [[nodiscard]] TQelSpeedButton& MenuButton() const noexcept { return *fMenuButton; }
  [[nodiscard]] QWidget& ButtonPanel() const noexcept { return *fButtonPanel; }
  [[nodiscard]] TQelRoundablePanel& ContentPanel() const noexcept { return *fContentPanel; }

  // Each selected node, in display order, before its previous sibling.
  void MoveSelectedUp();
  // Each selected node, from the last, after its next sibling.
  void MoveSelectedDown();
  // The selected nodes, in display order, before the target (pAbove) or
  // after it; nullptr: after the last node. What a drop of the list's own
  // rows does.
  void MoveSelectedTo(PVirtualNode target, bool pAbove);

  TNotifyEvent OnButtonAddClicked;
  TNotifyEvent OnButtonDeleteClicked;
  TNotifyEvent OnButtonUpClicked;
  TNotifyEvent OnButtonDownClicked;
  TNotifyEvent OnButtonMenuClicked;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void UpdateMoveButtons();
  void UpdateButtonImages();
  void LayoutButtonPanel();
  void MenuButtonClick();
  [[nodiscard]] std::vector<PVirtualNode> RowsInOrder() const;

  QGroupBox* fGroupBox = nullptr;
  TQelRoundablePanel* fContentPanel = nullptr;
  QWidget* fButtonPanel = nullptr;
  TVirtualStringTreeEx* fListView = nullptr;
  TQelSpeedButton* fButtonAdd = nullptr;
  TQelSpeedButton* fButtonDelete = nullptr;
  TQelSpeedButton* fMoveUpButton = nullptr;
  TQelSpeedButton* fMoveDownButton = nullptr;
  TQelSpeedButton* fMenuButton = nullptr;
  bool fShowCheckboxes = false;
  TPanelStyle fStyle = TPanelStyle::Rounded;
  QMenu* fPopupMenu = nullptr;
  // The data object of a drag of the list's own rows while it runs.
  std::shared_ptr<IDataObject> fOwnDrag;
};

}  // namespace qel
