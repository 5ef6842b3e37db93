#pragma once
// The program's main window: the search box with its content field and
// filter labels above, the live result list below. It owns no search logic:
// it creates the presenter manager and the presenters that do the work,
// registers them by presenter id, finds them again through the manager and
// hands them the user's keys and the window's own events. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QtWidgets/QMainWindow>

#include "app/window/MainWindowPresenters.h"
#include "app/window/WindowRestore.h"
#include "model/PresenterManager.h"
#include "ntfs/search/MftSearchInterfaces.h"
#include "product/DiskSpaceOptionTypes.h"
#include "product/Options.h"
#include "ui/kit/Form.h"
#include "ui/locations/DriveListPresenter.h"
#include "ui/searchbox/SearchBoxPresenter.h"

class QAction;
class QKeyEvent;
class QLabel;
class QMenu;
class QSplitter;
class QToolButton;

namespace qel {

class ITextToClipboardCopyable;
class IUICommandInvokable;
class IVirtualTree;
class TFilterLabels;
class TDetailsPane;
class TQelCustomStyleDropdown;
class TQelRibbon;
class TQelRibbonIdleUpdater;
class TToggleControlAction;
class TVirtualStringTreeEx;

class TMainForm final : public TQELForm<QMainWindow>, public virtual IPresenterView {
 public:
  // The engine and the options are given so that tests can run the window
  // over engines and options of their own; the program passes TMftSearch's
  // instance and TGlobalOptions::GetInstance().
  TMainForm(std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions);
  ~TMainForm() override;

  // Every presenter shows in this window except the preview's while its pane is hidden.
  [[nodiscard]] bool IsPresenterVisible(const TPresenterID& pPresenterID) const override;

  [[nodiscard]] const std::shared_ptr<TBaseDSMPresenterManager<IHierarchicalObject>>& PresenterManager() const {
    return fPresenterManager;
  }
  // None when the presenter is not registered (or the window closed down).
  [[nodiscard]] std::shared_ptr<ISearchBoxPresenter> GetSearchBoxPresenter() const;
  [[nodiscard]] std::shared_ptr<IPresenter<IHierarchicalObject>> GetResultListPresenter() const;
  [[nodiscard]] std::shared_ptr<IDriveListPresenter> GetDriveListPresenter() const;
  [[nodiscard]] std::shared_ptr<IPresenter<IHierarchicalObject>> GetPreviewPresenter() const;
  // Through the result list's presenter: what runs shell commands on its
  // selection, its tree (the selection itself) and what copies its rows as
  // text; none without the presenter.
  [[nodiscard]] std::shared_ptr<IUICommandInvokable> GetCommandInvokable() const;
  [[nodiscard]] IVirtualTree* GetSelectable() const;
  [[nodiscard]] std::shared_ptr<ITextToClipboardCopyable> GetClipboardCopyable() const;

  // The command area's settings file and application modes, then the window
  // caption with the product name and the hotkey.
  void ApplyRibbonAndCaption();
  // The application modes alone; the start-button command runs this too.
  void UpdateRibbonModes();
  [[nodiscard]] std::uint32_t RibbonApplicationModes() const noexcept { return fRibbonApplicationModes; }
  // "RibbonOptions.xml" beside the options file.
  [[nodiscard]] const std::string& RibbonSettingsFile() const noexcept { return fRibbonSettingsFile; }

  // The search box's delayed start after 1 ms; a forced start passes the start-button gate.
  void StartSearch(bool pForce);
  // Shows or hides the content field by the option ShowContentField.
  void ShowContentField();
  // Stores the size unit and checks its command.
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
  // The command area: the ribbon built from the window's layout over its actions.
  [[nodiscard]] TQelRibbon& Ribbon() const noexcept { return *fRibbon; }
  // The owner of every command's action: the ribbon binds the actions below
  // it by name and the idle updater runs their update handlers.
  [[nodiscard]] QObject& ActionManager() const noexcept { return *fActionManager; }
  [[nodiscard]] QWidget& PreviewPane() const noexcept { return *fPreviewPane; }
  // Shows or hides the preview pane; the preview and the search box then get
  // the first selected result, or nothing.
  void SetPreviewPaneVisible(bool pVisible);
  // The pane was shown or hidden: the switch and the presenters follow.
  void PreviewPaneToggled(bool pVisible);
  // The tray icon, the global hotkey and the window's trips to the tray.
  [[nodiscard]] TWindowRestore& WindowRestore() const noexcept { return *fWindowRestore; }
  // The options the window was made with; the command sets write them.
  [[nodiscard]] const std::shared_ptr<tolvane::TGlobalOptions>& Options() const noexcept { return fOptions; }

  // For the command sets: the engine whose state Start and Stop follow, the options the toggles write.
  [[nodiscard]] std::shared_ptr<IMftSearch> GetSearchEngine() const;
  [[nodiscard]] std::shared_ptr<tolvane::TGlobalOptions> GetOptions() const;

 protected:
  bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
  void showEvent(QShowEvent* pEvent) override;
  void closeEvent(QCloseEvent* pEvent) override;
  void moveEvent(QMoveEvent* pEvent) override;
  void LanguageChanged(const std::string& pLanguage) override;

 private:
  // The presenter registered under the id; none before the manager exists or
  // after it closed down.
  [[nodiscard]] std::shared_ptr<IPresenter<IHierarchicalObject>> RegisteredPresenter(const TPresenterID& pID) const;
  // Tab and Shift+Tab through the search box, the content field, the strip's
  // path labels and the list; false when the key is not such a move.
  [[nodiscard]] std::vector<QWidget*> BodyFocusStops() const;
  bool MoveBodyFocus(const QKeyEvent& pKey);
  void CreatePanels();
  void CreateActions();
  // The result list header's menu, HeaderPopupMenu.
  void CreateHeaderPopupMenu(QObject& pActions);
  void CreateRibbon();
  // The first selected row's object; none without a selection.
  [[nodiscard]] std::shared_ptr<IHierarchicalObject> FirstSelectedObject() const;
  // The window's keys before the focused control sees them; true when handled.
  bool MainFormKeyDown(int pKey, Qt::KeyboardModifiers pShift);
  // Keeps the content field at least 400 pixels from either side.
  void ClampContentField();
  void ApplyUIStyle();
  // The result list's own menu offers what read-only mode allows.
  void ApplyReadOnlyMode();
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
  bool fRibbonRepainted = false;
  std::uint32_t fRibbonApplicationModes = 0;
  std::string fRibbonSettingsFile;

  // The window's children.
  QWidget* fMainPanel = nullptr;
  QWidget* fUpperPanel = nullptr;
  QWidget* fSearchboxPanel = nullptr;
  QSplitter* fContentFieldSplitter = nullptr;
  TQelCustomStyleDropdown* fSearchComboBox = nullptr;
  QToolButton* fQueryComposerBtn = nullptr;
  TQelCustomStyleDropdown* fContentField = nullptr;
  TFilterLabels* fFilterPanel = nullptr;
  QWidget* fLowerPanel = nullptr;
  QWidget* fSearchResultListPanel = nullptr;
  TVirtualStringTreeEx* fSearchResultList = nullptr;
  QSplitter* fRightSplitter = nullptr;
  QWidget* fPreviewPane = nullptr;
  TDetailsPane* fPreview = nullptr;
  QWidget* fDrivelistPanel = nullptr;
  TQelRibbon* fRibbon = nullptr;
  QObject* fActionManager = nullptr;
  TQelRibbonIdleUpdater* fRibbonUpdater = nullptr;

  // The commands; the ribbon will show them.
  QAction* fStartSearchAction = nullptr;
  TToggleControlAction* fFilePreviewAction = nullptr;
  TSearchBoxActions fSearchBoxActions;
  TWindowRestore* fWindowRestore = nullptr;
};

}  // namespace qel
