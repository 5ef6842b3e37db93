#include "app/window/MainWindow.h"
#include "app/window/HelpCommands.h"
#include "app/window/OptionCommands.h"
#include "app/window/ViewCommands.h"
#include "app/window/ResultCommands.h"
#include "app/window/FilterCommands.h"
#include "app/window/SearchCommands.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <tuple>
#include <utility>

#include "app/window/CommandLineSearch.h"
#include "app/window/MenuHelpers.h"
#include "app/window/TrayIcon.h"
#include "app/window/ResultListPresenter.h"
#include "app/window/RibbonLayout.h"
#include "app/window/StatusBarPresenter.h"
#include "core/Core.h"
#include "core/MainThreadQueue.h"
#include "core/ProductInfo.h"
#include "core/CommandLine.h"
#include "core/Translate.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/Debug.h"
#include "core/system/SysUtils.h"
#include "core/containers/ConcurrentList.h"
#include "model/PresenterIDs.h"
#include "model/search/SearchContainer.h"
#include "model/results/ItemCellText.h"
#include "ntfs/search/MftSearchOptions.h"
#include "ntfs/roots/MftRoots.h"
#include "options/commandline/CommandLineParser.h"
#include "options/common/Telemetry.h"
#include "ui/kit/Resources.h"
#include "ui/kit/ResourcesIndices.h"
#include "ui/kit/ControlHelpers.h"
#include "ui/kit/PaletteColors.h"
#include "ui/kit/ActionUpdate.h"
#include "ui/kit/ToggleControlAction.h"
#include "ui/preview/DetailsPane.h"
#include "ui/preview/PreviewPresenter.h"
#include "ui/kit/Ribbon.h"
#include "ui/kit/RibbonIdleUpdater.h"
#include "ui/locations/MoveToDialog.h"
#include "ui/kit/UIStyle.h"
#include "ui/searchbox/FilterLabels.h"
#include "ui/views/ListPresenter.h"
#include "ui/views/ModelDialogs.h"
#include "ui/views/ThumbnailView.h"
#include "ui/views/VirtualTreeView.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QDir>
#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QStyle>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace qel {

namespace {

// The content field keeps this far from either side of the window.
constexpr int kMainFormContentFieldMargin = 400;
// The message by which a second start hands over its command line.
constexpr std::uint32_t kMainFormCopyDataMessage = 74;

QWidget* MainFormPanel(const char* pName, QWidget* pParent) {
  auto* panel = new QWidget(pParent);
  panel->setObjectName(QString::fromLatin1(pName));
  return panel;
}

}  // namespace

TMainForm::TMainForm(std::shared_ptr<IMftSearch> pEngine, std::shared_ptr<tolvane::TGlobalOptions> pOptions)
    : fEngine(std::move(pEngine)), fOptions(std::move(pOptions)) {
  // The settings name of the stored placement.
  setObjectName(QStringLiteral("MainForm"));
  CreatePanels();
  CreateActions();
  CreateRibbon();

  fLastWindowState = Qt::WindowNoState;
  // The style comes from the options; the last step switches to it when it
  // is not the light one.
  fCurrentUIStyle = TUIStyle::Light;
  fPresenterManager = New<TBaseDSMPresenterManager<IHierarchicalObject>>(this);

  GetMainWindowServices()->SetSurveyId("185879");
  // A second start of another user's rights hands its command line over the
  // single-instance socket, which lets only this user's processes in: there is
  // no message filter to open.
  (void)TWindowsMessageFilter::ChangeFilter(effectiveWinId(), kMainFormCopyDataMessage, true);

  // The tray icon, and the global hotkey where an X server can grab it.
  fWindowRestore = new TWindowRestore(*this, fOptions, [this] {
    fSearchComboBox->SetFocus();
    fSearchComboBox->SelectAll();
  });
  if (!IsNoGui()) {
    fWindowRestore->CreateTrayIcon({});
    if (QGuiApplication::platformName() == QLatin1String("xcb")) (void)fWindowRestore->RegisterHotkey();
  }
  fWindowRestore->UpdateTrayIcon();

  // On the first idle the command area is painted afresh; the survey hears
  // of it.
  fRibbonRepainted = false;
  QTimer::singleShot(0, this, [this] {
    fRibbonRepainted = true;
    fRibbon->update();
    GetMainWindowServices()->SurveyIdle();
  });

  QFont filterFont = fFilterPanel->FixedLabel().font();
  filterFont.setBold(true);
  fFilterPanel->FixedLabel().setFont(filterFont);
  fFilterPanel->FixedLabel().setObjectName(QStringLiteral("FilterLabel"));
  QPalette filterPalette = fFilterPanel->FixedLabel().palette();
  filterPalette.setColor(QPalette::WindowText, ToQColor(clGrayText));
  fFilterPanel->FixedLabel().setPalette(filterPalette);

  SetItemDateTimeFormat(fOptions->GetDateTimeFormat());
  GetMainWindowServices()->SetOutOfMemoryMessage(
      Translate("The application ran out of memory") + "\n" +
      Translate("Please close other applications or upgrade your RAM and try again."));

  // The result list: it shows the search container's list of the results
  // presenter and follows the engine.
  const auto resultListPresenter =
      New<TResultListPresenter>(fSearchResultList, fPresenterManager, presenter_ids::Results, fEngine);
  resultListPresenter->SetHighlightingMode(fOptions->GetHighLightingMode());
  resultListPresenter->SetPopupMenu(ResultListPopupMenu(*fActionManager, fOptions->GetReadOnlyMode()));
  fPresenterManager->RegisterPresenter(presenter_ids::Results, resultListPresenter, true);

  TSearchBoxControls controls;
  controls.MainForm = this;
  controls.UpperPanel = fUpperPanel;
  controls.LowerPanel = fLowerPanel;
  controls.QueryComposerBtn = fQueryComposerBtn;
  controls.ShowFileOperationDialog = [form = QPointer<QWidget>(this)](
                                         const THierarchicalObjects& pObjects, TFileOperationOptions& pOptions,
                                         TMarkState pMarkState, TOnOperationFinishedEvent pFinished) {
    return TMoveToDialog::ShowFileOperationDialog(pObjects, pOptions, pMarkState, std::move(pFinished), form.data());
  };
  fPresenterManager->RegisterPresenter(
      presenter_ids::SearchBox,
      New<TSearchBoxPresenter>(controls, fSearchBoxActions, fPresenterManager, fEngine, fOptions), true);

  // The status bar: its presenter fills it from the engine and the result list.
  const auto statusBarPresenter = New<TStatusbarPresenter>(this, fPresenterManager, fEngine, fOptions);
  setStatusBar(statusBarPresenter->GetStatusBar());
  statusBarPresenter->SetOnShowScanErrors(&TDSMDialog::ShowScanErrors);
  fPresenterManager->RegisterPresenter(presenter_ids::StatusBar, statusBarPresenter, true);

  // The strip of search locations: it adds the engine's roots for the ticked
  // and pinned locations.
  fPresenterManager->RegisterPresenter(
      presenter_ids::ScansList, New<TDriveListPresenter>(fDrivelistPanel, fPresenterManager, fEngine, fOptions), true);

  // The pane highlights the content terms of the result list's search.
  const auto previewPresenter = New<TQelPreviewPresenter<IHierarchicalObject>>(
      *fPreview, fPresenterManager, presenter_ids::Preview, []() -> TExpressionPtr {
        const auto search = TSearchContainer::Instance()->GetSearch(presenter_ids::Results);
        const auto expressions = search ? search->GetExpressions() : nullptr;
        TExpressionPtr expression;
        if (expressions) (void)expressions->TryGetValue(presenter_ids::Results, expression);
        return expression;
      });
  previewPresenter->SetHighlightingMode(fOptions->GetHighLightingMode());
  fPresenterManager->RegisterPresenter(presenter_ids::Preview, previewPresenter, true);

  SetOnWindowStateChange([this](Qt::WindowStates state) { fLastWindowState = state; });
  ApplyRibbonAndCaption();
  ShowContentField();
  // The theme commands work on every desktop here.
  fWindowRestore->SetRunAsTrayIcon(fOptions->GetRunAsTrayIcon());
  if (!IsNoGui()) {
    RestoreFormSettings();
    FitIntoWorkArea(nullptr);
  }
  // The options may change on any thread; the style is applied on this one.
  fOptionsHandler = fOptions->OnChange().Add([window = QPointer<TMainForm>(this)](TObject*, TUpdateLevel) {
    QueueToMainThread([window] {
      if (!window) return;
      window->ApplyUIStyle();
      window->ApplyReadOnlyMode();
    });
  });
  ApplyUIStyle();
}

TMainForm::~TMainForm() { Dispose(); }

void TMainForm::ApplyReadOnlyMode() {
  if (const auto presenter = std::dynamic_pointer_cast<TResultListPresenter>(GetResultListPresenter()))
    presenter->SetPopupMenu(ResultListPopupMenu(*fActionManager, fOptions->GetReadOnlyMode()));
}

void TMainForm::CreatePanels() {
  fMainPanel = MainFormPanel("MainPanel", this);
  setCentralWidget(fMainPanel);
  auto* mainLayout = new QVBoxLayout(fMainPanel);
  mainLayout->setContentsMargins(6, 6, 6, 6);
  mainLayout->setSpacing(4);

  // Above: the query field and the content field side by side, the filter
  // labels under them.
  fUpperPanel = MainFormPanel("UpperPanel", fMainPanel);
  auto* upperLayout = new QVBoxLayout(fUpperPanel);
  upperLayout->setContentsMargins(0, 0, 0, 0);
  upperLayout->setSpacing(2);
  fSearchboxPanel = MainFormPanel("SearchboxPanel", fUpperPanel);
  auto* searchboxLayout = new QHBoxLayout(fSearchboxPanel);
  searchboxLayout->setContentsMargins(0, 0, 0, 0);
  fContentFieldSplitter = new QSplitter(Qt::Horizontal, fSearchboxPanel);
  fContentFieldSplitter->setObjectName(QStringLiteral("ContentFieldSplitter"));
  fContentFieldSplitter->setChildrenCollapsible(false);
  auto* inputFieldPanel = MainFormPanel("InputFieldPanel", fContentFieldSplitter);
  auto* inputLayout = new QHBoxLayout(inputFieldPanel);
  inputLayout->setContentsMargins(0, 0, 0, 0);
  fSearchComboBox = new TQelCustomStyleDropdown(inputFieldPanel);
  fSearchComboBox->setObjectName(QStringLiteral("SearchComboBox"));
  fSearchComboBox->SetTextHint(QString::fromStdString(Translate("Search")));
  inputLayout->addWidget(fSearchComboBox);
  // Beside the box: the query composer opens under it, or closes.
  fQueryComposerBtn = new QToolButton(inputFieldPanel);
  fQueryComposerBtn->setObjectName(QStringLiteral("QueryComposerBtn"));
  fQueryComposerBtn->setIcon(QelResources().GetVirtualImageList(this).GetIcon(ImageIndex::QueryComposer));
  fQueryComposerBtn->setToolTip(QString::fromStdString(Translate("Input help")));
  fQueryComposerBtn->setAutoRaise(true);
  connect(fQueryComposerBtn, &QToolButton::clicked, this, [this] {
    if (const auto searchBox = GetSearchBoxPresenter()) searchBox->ToggleQueryComposer(fQueryComposerBtn);
  });
  inputLayout->addWidget(fQueryComposerBtn);
  fContentField = new TQelCustomStyleDropdown(fContentFieldSplitter);
  fContentField->setObjectName(QStringLiteral("ContentField"));
  fContentField->SetTextHint(QString::fromStdString(Translate("File content")));
  fContentFieldSplitter->addWidget(inputFieldPanel);
  fContentFieldSplitter->addWidget(fContentField);
  fContentFieldSplitter->setStretchFactor(0, 1);
  fContentFieldSplitter->setStretchFactor(1, 0);
  connect(fContentFieldSplitter, &QSplitter::splitterMoved, this, [this] {
    ClampContentField();
    if (fContentField->isVisible()) fOptions->SetContentFieldWidth(fContentField->width());
  });
  searchboxLayout->addWidget(fContentFieldSplitter);
  // The fields take the height of one line of text with their frame.
  fSearchboxPanel->setFixedHeight(std::max(ScaleValue(*this, 26), fontMetrics().height() + ScaleValue(*this, 10)));
  fFilterPanel = new TFilterLabels(fUpperPanel);
  fFilterPanel->setObjectName(QStringLiteral("FilterPanel"));
  upperLayout->addWidget(fSearchboxPanel);
  upperLayout->addWidget(fFilterPanel);
  // The drive list's place; empty until the drive list is built.
  fDrivelistPanel = MainFormPanel("DrivelistPanel", fUpperPanel);
  upperLayout->addWidget(fDrivelistPanel);
  mainLayout->addWidget(fUpperPanel);

  // Below: the result list.
  fLowerPanel = MainFormPanel("LowerPanel", fMainPanel);
  auto* lowerLayout = new QVBoxLayout(fLowerPanel);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  fRightSplitter = new QSplitter(Qt::Horizontal, fLowerPanel);
  fRightSplitter->setObjectName(QStringLiteral("RightSplitter"));
  fSearchResultListPanel = MainFormPanel("SearchResultListPanel", fRightSplitter);
  auto* listLayout = new QVBoxLayout(fSearchResultListPanel);
  listLayout->setContentsMargins(0, 0, 0, 0);
  fSearchResultList = new TVirtualStringTreeEx(fSearchResultListPanel);
  fSearchResultList->setObjectName(QStringLiteral("SearchResultList"));
  listLayout->addWidget(fSearchResultList);
  // The preview pane on the right: the details pane, shown at start.
  fPreviewPane = MainFormPanel("PreviewPane", fRightSplitter);
  auto* previewLayout = new QVBoxLayout(fPreviewPane);
  previewLayout->setContentsMargins(0, 0, 0, 0);
  fPreview = new TDetailsPane(fPreviewPane);
  fPreview->setObjectName(QStringLiteral("Preview"));
  fPreview->setAutoFillBackground(true);
  previewLayout->addWidget(fPreview);
  fRightSplitter->addWidget(fSearchResultListPanel);
  fRightSplitter->addWidget(fPreviewPane);
  fRightSplitter->setStretchFactor(0, 1);
  fRightSplitter->setStretchFactor(1, 0);
  // The pane starts 240 pixels wide; the list takes the rest.
  fRightSplitter->setSizes({960, 240});
  lowerLayout->addWidget(fRightSplitter);
  mainLayout->addWidget(fLowerPanel, 1);

  // The window's keys come first: watched on the way to any of its children.
  qApp->installEventFilter(this);
  resize(1200, 720);
}

void TMainForm::CreateActions() {
  fActionManager = new QObject(this);
  fActionManager->setObjectName(QStringLiteral("ActionManager"));
  QObject& owner = *fActionManager;
  // The command sets, each action named after its row of the ribbon's
  // command table; their handlers reach the presenters when they run.
  CreateSearchCommands(*this, owner);
  fSearchBoxActions = CreateFilterCommands(*this, owner);
  CreateResultCommands(*this, owner);
  CreateViewCommands(*this, owner);
  CreateHeaderPopupMenu(owner);
  CreateOptionCommands(*this, owner);
  CreateHelpCommands(*this, owner);
  fStartSearchAction = owner.findChild<QAction*>(QStringLiteral("StartSearchAction"));

  // The preview pane's switch, with the splitter beside the pane and a close
  // button in its corner; the presenters hear of each change.
  fFilePreviewAction = new TToggleControlAction(&owner);
  fFilePreviewAction->setObjectName(QStringLiteral("ShowFilePreviewAction"));
  fFilePreviewAction->setText(QString::fromStdString(Translate("&Preview pane")));
  fFilePreviewAction->SetControl(fPreviewPane);
  fFilePreviewAction->SetSplitter(fRightSplitter->handle(1));
  fFilePreviewAction->SetShowCloseButton(true);
  fFilePreviewAction->SetOnAfterToggle([this](TToggleControlAction& pSender) {
    PreviewPaneToggled(pSender.Control() != nullptr && !pSender.Control()->isHidden());
  });
}

void TMainForm::CreateHeaderPopupMenu(QObject& pActions) {
  // A right click on the result list's header offers the column dialog; the
  // header has no other menu.
  auto* const menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("HeaderPopupMenu"));
  if (auto* const more = pActions.findChild<QAction*>(QStringLiteral("SelectAdditionalColumnsAction")))
    menu->addAction(more);
  QHeaderView* const header = fSearchResultList->header();
  header->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(header, &QWidget::customContextMenuRequested, menu,
          [menu, header](const QPoint& pWhere) { menu->popup(header->mapToGlobal(pWhere)); });
}

void TMainForm::CreateRibbon() {
  // The caption-only actions of tabs, groups and menus come last, so that a
  // command set's own action of the same name wins.
  CreateRibbonCaptionActions(*fActionManager);
  fRibbon = new TQelRibbon(MainWindowRibbonLayout(), *fActionManager, this);
  setMenuWidget(fRibbon);
  fRibbonUpdater = new TQelRibbonIdleUpdater(*fActionManager);
}

void TMainForm::ApplyRibbonAndCaption() {
  fRibbonSettingsFile =
      (std::filesystem::path(fOptions->GetXMLFileName()).parent_path() / "RibbonOptions.xml").string();
  UpdateRibbonModes();
  // The user's minimised state lives in the settings file; a change is stored at once.
  fRibbon->SetOnMinimizedChanged({});
  fRibbon->SetMinimized(ReadRibbonMinimized(fRibbonSettingsFile));
  fRibbon->SetOnMinimizedChanged([file = fRibbonSettingsFile](bool pMinimized) {
    (void)WriteRibbonMinimized(file, pMinimized);
  });
  // The search box's bookmark button is part of the search box itself.
  UpdateCaption(TProductInfo::ProductName() + "   -   " + GetHotkeyAsText(fOptions->GetActivateShortcut()));
}

void TMainForm::UpdateRibbonModes() {
  fRibbonApplicationModes = MainWindowApplicationModes(TSystem::IsAdministrator(), fOptions->GetShowStartButton(),
                                                       TDebug::IsDebugLogActive());
  fRibbon->SetApplicationModes(fRibbonApplicationModes);
}

bool TMainForm::IsPresenterVisible(const TPresenterID& pPresenterID) const {
  if (pPresenterID == presenter_ids::Preview) return fPreviewPane != nullptr && !fPreviewPane->isHidden();
  return true;
}

std::shared_ptr<IPresenter<IHierarchicalObject>> TMainForm::RegisteredPresenter(const TPresenterID& pID) const {
  std::shared_ptr<IPresenter<IHierarchicalObject>> presenter;
  if (!fPresenterManager || !fPresenterManager->TryGetPresenter(pID, presenter)) return nullptr;
  return presenter;
}

std::shared_ptr<IDriveListPresenter> TMainForm::GetDriveListPresenter() const {
  return std::dynamic_pointer_cast<IDriveListPresenter>(RegisteredPresenter(presenter_ids::ScansList));
}

std::shared_ptr<IPresenter<IHierarchicalObject>> TMainForm::GetPreviewPresenter() const {
  return RegisteredPresenter(presenter_ids::Preview);
}

std::shared_ptr<IUICommandInvokable> TMainForm::GetCommandInvokable() const {
  const auto presenter =
      std::dynamic_pointer_cast<TQelResultListPresenter<IHierarchicalObject>>(GetResultListPresenter());
  return presenter ? presenter->AsCommandInvokable() : nullptr;
}

IVirtualTree* TMainForm::GetSelectable() const {
  const auto presenter = std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(GetResultListPresenter());
  return presenter ? presenter->GetView() : nullptr;
}

std::shared_ptr<ITextToClipboardCopyable> TMainForm::GetClipboardCopyable() const {
  return std::dynamic_pointer_cast<ITextToClipboardCopyable>(GetResultListPresenter());
}

std::shared_ptr<IHierarchicalObject> TMainForm::FirstSelectedObject() const {
  const PVirtualNode node = fSearchResultList->GetFirstSelected();
  if (node == nullptr) return nullptr;
  return std::dynamic_pointer_cast<IHierarchicalObject>(node->Data);
}

void TMainForm::SetPreviewPaneVisible(bool pVisible) {
  if (fPreviewPane->isHidden() == pVisible) fFilePreviewAction->Toggle();
}

void TMainForm::PreviewPaneToggled(bool pVisible) {
  if (fFilePreviewAction->isChecked() != pVisible) fFilePreviewAction->setChecked(pVisible);
  if (!fPresenterManager || fDisposed) return;
  const auto object = pVisible ? FirstSelectedObject() : nullptr;
  for (const TPresenterID& id : {presenter_ids::Preview, presenter_ids::SearchBox})
    if (RegisteredPresenter(id)) fPresenterManager->UpdatePresenter(id, object, TUpdateLevel::ualRepaint);
}

void TMainForm::LanguageChanged(const std::string& pLanguage) {
  TQELForm<QMainWindow>::LanguageChanged(pLanguage);
  if (fWindowRestore != nullptr) fWindowRestore->UpdateTrayIcon();
  if (fPresenterManager && !fDisposed) fPresenterManager->RefreshCurrent(TUpdateLevel::ualConfigChanged);
}

std::shared_ptr<ISearchBoxPresenter> TMainForm::GetSearchBoxPresenter() const {
  return std::dynamic_pointer_cast<ISearchBoxPresenter>(RegisteredPresenter(presenter_ids::SearchBox));
}

std::shared_ptr<IPresenter<IHierarchicalObject>> TMainForm::GetResultListPresenter() const {
  return RegisteredPresenter(presenter_ids::Results);
}

void TMainForm::StartSearch(bool pForce) {
  if (const auto searchBox = GetSearchBoxPresenter()) searchBox->StartSearch(1, pForce);
}

void TMainForm::ShowContentField() {
  const bool show = fOptions->GetShowContentField();
  fContentField->setVisible(show);
  fContentFieldSplitter->handle(1)->setVisible(show);
  if (show) {
    const int total = fContentFieldSplitter->width();
    const int width = std::max(fOptions->GetContentFieldWidth(), 0);
    fContentFieldSplitter->setSizes({std::max(total - width, 0), width});
    ClampContentField();
  }
}

void TMainForm::ClampContentField() {
  if (!fContentField->isVisible()) return;
  const QList<int> sizes = fContentFieldSplitter->sizes();
  if (sizes.size() != 2) return;
  // The two fields share the splitter's width less its handle.
  const int total = sizes[0] + sizes[1];
  if (total <= 0) return;
  // At least 400 pixels, and at least 400 pixels left for the query field
  // when the window is wide enough for both.
  const int upper = std::max(total - kMainFormContentFieldMargin, 0);
  const int width = std::clamp(sizes[1], std::min(kMainFormContentFieldMargin, upper), std::max(upper, 0));
  if (width != sizes[1]) fContentFieldSplitter->setSizes({total - width, width});
}

void TMainForm::HandleCommandLineParameters() {
  const std::string commandLine = tolvane::TGlobalOptions::GetCommandLine("parameters", true);
  if (TQelCommandLineParser::FindSwitch("START", commandLine)) return;
  const TCommandLineSearch search = SplitCommandLineSearch(commandLine, &IsCommandLineSearchPath);
  if (!search.Found()) return;
  if (!search.SearchPaths.empty()) {
    // The strip makes the named folders the only ticked locations.
    if (const auto driveList = GetDriveListPresenter())
      driveList->SetCommandLinePaths(search.SearchPaths);
    else
      SetSearchPaths(search.SearchPaths);
  }
  if (const auto searchBox = GetSearchBoxPresenter()) searchBox->SearchForTerms(search.Patterns);
}

void TMainForm::SetSearchPaths(const std::vector<std::string>& pPaths) {
  // Each folder becomes an index root, which its enumeration fills; the
  // engine searches the roots of the paths of its current request, a list
  // every later request shares. The roots are made on a worker (the place
  // may be slow to answer); a search started meanwhile waits for them.
  const auto request = fEngine->GetSearchOptions();
  const TSearchPaths paths = request ? request->GetSearchPaths() : nullptr;
  if (!paths) return;
  paths->Clear();
  for (const std::string& path : pPaths) {
    // An error reaches the handler of unhandled errors, as it did when the
    // root was made here.
    fEngine->QueueAddImage(path, [](const std::shared_ptr<IHierarchicalRoot>&, std::exception_ptr error) {
      if (error) std::rethrow_exception(error);
    });
    paths->Add(path);
  }
}

void TMainForm::EnsureSearchPath() {
  // The strip decides the locations (its default is the suggested folders).
  if (GetDriveListPresenter()) return;
  const auto request = fEngine->GetSearchOptions();
  if (request && request->GetSearchPaths() && request->GetSearchPaths()->GetCount() > 0) return;
  SetSearchPaths({QDir::homePath().toStdString()});
}

bool TMainForm::eventFilter(QObject* pWatched, QEvent* pEvent) {
  if (pEvent->type() == QEvent::KeyPress && pWatched == QApplication::focusWidget() &&
      pWatched->isWidgetType() && isAncestorOf(static_cast<QWidget*>(pWatched)) &&
      MoveBodyFocus(*static_cast<QKeyEvent*>(pEvent)))
    return true;
  // A click into the list ends the search's usage report.
  if (pEvent->type() == QEvent::MouseButtonPress && pWatched == fSearchResultList->viewport())
    if (const auto telemetry = std::dynamic_pointer_cast<ISearchTelemetry>(GetResultListPresenter()))
      telemetry->SearchDone();
  // Tabbing into a list without selection selects its first row, so that
  // the keys act on something.
  if (pEvent->type() == QEvent::FocusIn && pWatched == fSearchResultList &&
      static_cast<QFocusEvent*>(pEvent)->reason() == Qt::TabFocusReason && fSearchResultList->SelectedCount() == 0 &&
      fSearchResultList->RootNodeCount() > 0) {
    const PVirtualNode first = fSearchResultList->GetFirst();
    fSearchResultList->SetSelected(first, true);
    fSearchResultList->SetFocusedNode(first);
  }
  // The splitter shares its new width out after this event; the content
  // field is clamped once it has.
  if (pWatched == fContentFieldSplitter && pEvent->type() == QEvent::Resize)
    QMetaObject::invokeMethod(this, [this] { ClampContentField(); }, Qt::QueuedConnection);
  // The window's keys come before the focused control's own handling; each
  // key is looked at once, on its way to the focused widget.
  if (pEvent->type() == QEvent::KeyPress && pWatched == QApplication::focusWidget()) {
    auto* const widget = qobject_cast<QWidget*>(pWatched);
    if (widget != nullptr && widget->window() == this) {
      const auto* key = static_cast<QKeyEvent*>(pEvent);
      if (MainFormKeyDown(key->key(), key->modifiers())) return true;
    }
  }
  return TQELForm<QMainWindow>::eventFilter(pWatched, pEvent);
}

bool TMainForm::MainFormKeyDown(int pKey, Qt::KeyboardModifiers pShift) {
  QWidget* const focus = QApplication::focusWidget();
  const bool inSearchBox = focus != nullptr && fSearchComboBox->isAncestorOf(focus);
  // The list's panel holds the rows and, in their place, the thumbnails.
  const bool inResultList = focus != nullptr && fSearchResultListPanel->isAncestorOf(focus);
  switch (pKey) {
    case Qt::Key_F3:
      if (fSearchResultList->RootNodeCount() == 0) return false;
      if (inSearchBox) {
        fSearchResultList->setFocus();
        if (const auto list = std::dynamic_pointer_cast<TQelBaseListPresenter<IHierarchicalObject>>(
                GetResultListPresenter());
            list && list->GetThumbnailMode() != TThumbnailMode::disabled && list->GetThumbnailView() != nullptr)
          list->GetThumbnailView()->ControlList().setFocus();
        if (fSearchResultList->SelectedCount() == 0) {
          const PVirtualNode first = fSearchResultList->GetFirst();
          fSearchResultList->SetSelected(first, true);
          fSearchResultList->SetFocusedNode(first);
        }
      } else {
        fSearchComboBox->SetFocus();
        fSearchComboBox->SelectAll();
      }
      return true;
    case Qt::Key_Escape:
      // In the list's name editor Escape cancels the rename: moving the
      // focus away would end the editor with the name typed so far.
      if (inResultList && fSearchResultList->IsEditing()) return false;
      if (const auto searchBox = GetSearchBoxPresenter()) searchBox->StopSearch();
      fSearchComboBox->CloseDropDownList();
      fContentField->CloseDropDownList();
      fSearchComboBox->SetFocus();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The field sees Enter too (its history and Ctrl+Enter); only a plain
      // Enter is the window's start.
      if (!inResultList && (pShift & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == 0)
        fStartSearchAction->trigger();
      return false;
    default:
      return false;
  }
}

void TMainForm::showEvent(QShowEvent* pEvent) {
  TQELForm<QMainWindow>::showEvent(pEvent);
  TTelemetry::AddEvent("AppShow_Main", 0);
  // The moment a start-up took until the user saw the window.
  if (!fShownOnce) TCommonMessageManager::WriteDebug("<MAIN WINDOW SHOWN>");
  fShownOnce = true;
  fSearchComboBox->SetFocus();
}

void TMainForm::closeEvent(QCloseEvent* pEvent) {
  TQELForm<QMainWindow>::closeEvent(pEvent);
  if (pEvent->isAccepted()) Dispose();
}

void TMainForm::moveEvent(QMoveEvent* pEvent) {
  TQELForm<QMainWindow>::moveEvent(pEvent);
  if (isVisible())
    if (const auto searchBox = GetSearchBoxPresenter()) searchBox->MainWindowMoved();
}

void TMainForm::ApplyUIStyle() {
  const TUIStyle effective = GetEffectiveStyle(fOptions->GetUIStyle());
  if (effective == fCurrentUIStyle) return;
  fCurrentUIStyle = effective;
  qel::ApplyUIStyle(effective);
  if (const auto driveList = GetDriveListPresenter()) driveList->ApplyUIStyle();
  RunActionUpdates(*fActionManager);
  SaveFormSettings();
}

void TMainForm::Dispose() {
  if (fDisposed) return;
  fDisposed = true;
  TTelemetry::AddEvent("AppClose_Main", 0);
  qApp->removeEventFilter(this);
  if (fWindowRestore != nullptr) fWindowRestore->UnregisterHotkey();
  fOptions->OnChange().Remove(fOptionsHandler);
  // No command asks for its state once its presenters are gone.
  delete fRibbonUpdater;
  fRibbonUpdater = nullptr;
  // The search stops before its presenters go, so that no batch reaches a
  // list that is being taken down.
  fEngine->Stop();
  // Locations still being added are not kept: their workers drop the roots.
  fEngine->CancelImageAdds();
  if (fPresenterManager) fPresenterManager->Dispose();
  TMftRoots::ReleaseInstance();
}

}  // namespace qel
