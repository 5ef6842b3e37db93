#pragma once
// The modal dialog "Saved Searches": renames, reorders and deletes the
// options' saved searches. It works on copies and writes the whole list
// back on OK; closing with OK also runs the update handler (the owner's
// refresh of its saved-search commands). GUI thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QDialog>

#include "product/Options.h"
#include "ui/kit/Form.h"

class QAction;
class QMenu;

namespace qel {

class TDialogButtonPanel;
class TQelStringListView;

// The answers of the question about a title that is taken.
inline constexpr int kNameExistsReplace = 100;
inline constexpr int kNameExistsChangeName = 101;
inline constexpr int kNameExistsAbort = 102;

class TSavedSearchesForm final : public TQELForm<QDialog> {
 public:
  TSavedSearchesForm(std::shared_ptr<tolvane::TGlobalOptions> pOptions, std::function<void()> pDoUpdate,
                     QWidget* pParent = nullptr);

  // "A search with the name ... already exists.": Replace (only with
  // pShowOverrideOption), Change name (the default) or Abort; the chosen
  // button's number, or mrCancel when the dialog was closed.
  static int ShowNameExistsDialog(const std::string& pName, bool pShowOverrideOption);

  [[nodiscard]] TQelStringListView& TemplatesStringListView() const noexcept { return *fListView; }
  [[nodiscard]] TDialogButtonPanel& Buttons() const noexcept { return *fButtons; }
  [[nodiscard]] QMenu& TemplatesPopupmenu() const noexcept { return *fPopupMenu; }
  [[nodiscard]] QAction& DeleteTemplateAction() const noexcept { return *fDeleteAction; }
  [[nodiscard]] QAction& RenameTemplateAction() const noexcept { return *fRenameAction; }
  [[nodiscard]] QAction& MoveTemplateUpAction() const noexcept { return *fMoveUpAction; }
  [[nodiscard]] QAction& MoveTemplateDownAction() const noexcept { return *fMoveDownAction; }

  // The entries' searches in list order.
  [[nodiscard]] std::vector<tolvane::TFileMatchOptionsPtr> Searches() const;

  void DeleteSelected();
  // Asks for a new title of the first selected search.
  void RenameSelected();
  // The options' saved searches become the entries' searches.
  void OkBtnClick();

 protected:
  void showEvent(QShowEvent* pEvent) override;
  void hideEvent(QHideEvent* pEvent) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadSavedSearches();
  void UpdateActions();
  // Asks for a title until it is free or the user gives up; true with the title in pName.
  bool AskForNewSearchName(const tolvane::IXQTFileMatchOptions& pSearch, std::string& pName);

  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::function<void()> fDoUpdate;
  TQelStringListView* fListView;
  TDialogButtonPanel* fButtons;
  QMenu* fPopupMenu;
  QAction* fDeleteAction;
  QAction* fRenameAction;
  QAction* fMoveUpAction;
  QAction* fMoveDownAction;
};

}  // namespace qel
