#pragma once
// The program's main window: the search box with its content field and
// filter labels above, the live result list below. It owns no search logic:
// it creates the presenter manager and the presenters that do the work,
// registers them by presenter id, finds them again through the manager and
// hands them the user's keys and the window's own events. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "app/window/WindowRestore.h"
#include "model/PresenterManager.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "product/DiskSpaceOptionTypes.h"
#include "product/Options.h"
#include "ui/kit/Form.h"
#include "ui/searchbox/SearchBoxPresenter.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;

namespace qel {

class TFilterLabels;
class TQelCustomStyleDropdown;
class TVirtualStringTreeEx;

class TMainForm final : public TQELForm<QMainWindow>, public virtual IPresenterView {
 public:
  // The engine and the options are given so that tests can run the window
  // over engines and options of their own; the program passes TMftSearch's
  // instance and TGlobalOptions::GetInstance().
  TMainForm(std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions);
  ~TMainForm() override;

  // Every presenter shows in this window.
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID& pPresenterID) const override;

  [[nodiscard]] const std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>>& PresenterManager() const {
    return fPresenterManager;
  }
  // None when the presenter is not registered (or the window closed down).
  [[nodiscard]] std::shared_ptr<ISearchBoxPresenter> GetSearchBoxPresenter() const;
  [[nodiscard]] std::shared_ptr<IPresenter<IHierarchicalObject>> GetResultListPresenter() const;

  // The search box's delayed start after 1 ms; a forced start passes the start-button gate.
  void StartSearch(bool pForce);
  // Shows or hides the content field by the option ShowContentField.
  void ShowContentField();
  // Stores the size unit and checks its command.
  void SetSizeUnit(TSizeUnit pUnit);
  // The command line's folders become search paths and its other words the
  // search text, which is searched 500 ms later.
  void HandleCommandLineParameters();
  // Without a search path from the command line, the home folder is searched.
  void EnsureSearchPath();
  // Stops the search, disposes the presenters and the index roots. Runs once;
  // closing the window runs it.
  void Dispose();

  [[nodiscard]] TQelCustomStyleDropdown& SearchComboBox() const noexcept { return *fSearchComboBox; }
  [[nodiscard]] TQelCustomStyleDropdown& ContentField() const noexcept { return *fContentField; }
  [[nodiscard]] TFilterLabels& FilterPanel() const noexcept { return *fFilterPanel; }
  [[nodiscard]] TVirtualStringTreeEx& SearchResultList() const noexcept { return *fSearchResultList; }
  [[nodiscard]] QAction& StartSearchAction() const noexcept { return *fStartSearchAction; }
  // The tray icon, the global hotkey and the window's trips to the tray.
  [[nodiscard]] TWindowRestore& WindowRestore() const noexcept { return *fWindowRestore; }

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void moveEvent(QMoveEvent* pEvent) override;

 private:
  void CreatePanels();
  void CreateActions();
  // The window's keys before the focused control sees them; true when handled.
  bool MainFormKeyDown(int pKey, Qt::KeyboardModifiers pShift);
  // Keeps the content field at least 400 pixels from either side.
  void ClampContentField();
  void ApplyUIStyle();
  // The folders become index roots and the engine's search paths.
  void SetSearchPaths(const std::vector<std::string>& pPaths);

  std::shared_ptr<IMftSearch> fEngine;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>> fPresenterManager;
  Qt::WindowStates fLastWindowState = Qt::WindowNoState;
  TUIStyle fCurrentUIStyle = TUIStyle::Light;
  std::size_t fOptionsHandler = 0;
  bool fDisposed = false;
  bool fShownOnce = false;

  // The window's children.
  QWidget* fMainPanel = nullptr;
  QWidget* fUpperPanel = nullptr;
  QWidget* fSearchboxPanel = nullptr;
  QSplitter* fContentFieldSplitter = nullptr;
  TQelCustomStyleDropdown* fSearchComboBox = nullptr;
  TQelCustomStyleDropdown* fContentField = nullptr;
  TFilterLabels* fFilterPanel = nullptr;
  QWidget* fLowerPanel = nullptr;
  QWidget* fSearchResultListPanel = nullptr;
  TVirtualStringTreeEx* fSearchResultList = nullptr;

  // The commands; the ribbon will show them.
  QAction* fStartSearchAction = nullptr;
  QMenu* fFileGroupsMenu = nullptr;
  TSearchBoxActions fSearchBoxActions;
  std::vector<std::pair<TSizeUnit, QAction*>> fSizeUnitActions;
  TWindowRestore* fWindowRestore = nullptr;
};

}  // namespace qel
