/*
 * Runs the export entry points against recording exporters and fake views, and checks what they
 * hand on: the registration key, the file name or recipients, the settings and the thread. A real
 * presenter manager holds the fake views, and the container makes a recording exporter for each
 * key the entry points may ask for. Every exporter made adds a record to one log, which the
 * exporter fills as it runs and which the tests read once the work has ended. Save dialogs are
 * real and driven by a timer armed before the call; task dialogs are answered by a handler that
 * notes their titles. The registry root, the folder and the options are set up for each test.
 */
#include "ui/export/ViewExports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>

#include "core/CommandLine.h"
#include "core/logging/TaskDialog.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "export/BaseExport.h"
#include "export/ExportOptionsAccess.h"
#include "model/PresenterManager.h"
#include "model/ResultObjectsTesting.h"
#include "model/ViewStateProvider.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"
#include "ui/export/ExportFileNames.h"
#include "ui/export/ExportPresenterInterfaces.h"
#include "ui/kit/CheckBoxFileDialogs.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::TFakeResultRoot;

// What the entry points handed to an exporter: how it was made and the
// settings of its one export, and on which thread it ran.
struct TMadeExporter {
  // The key tells which construction fields carry a value: FileName for the file types, MailTo and
  // ShowDialogs for EMAIL, PrintProperties for PRINTER and Action for PRINTPREVIEW. The others
  // keep their defaults.
  std::string Key;
  std::string FileName;
  std::string MailTo;
  bool ShowDialogs = false;
  TPrintProperties PrintProperties;
  QAction* Action = nullptr;
  // Stays empty until PerformExport runs, so a record without settings means an exporter that was
  // made but never exported. The tests assert it before they read it.
  std::optional<TExportSettings> Settings;
  bool RanOnMainThread = false;
  bool Disposed = false;
};

// Shared by the main thread, which reads, and the pool, where exporters may be made. The lock
// covers the list of records, not the fields inside a record, so a test reads those after the
// export has ended.
class TExporterLog {
 public:
  // Returns the very record that the log keeps, so what the exporter writes into it later shows up
  // in the log. The pointer is copied while the lock is still held.
  std::shared_ptr<TMadeExporter> Add(TMadeExporter pMade) {
    const std::lock_guard lock(fLock);
    fMade.push_back(std::make_shared<TMadeExporter>(std::move(pMade)));
    return fMade.back();
  }
  // Hands out a copy of the list, which a later Add cannot disturb. The records in it are shared,
  // though, so a field filled afterwards is visible through an earlier copy, while a new exporter
  // needs another call.
  [[nodiscard]] std::vector<std::shared_ptr<TMadeExporter>> Made() const {
    const std::lock_guard lock(fLock);
    return fMade;
  }

 private:
  mutable std::mutex fLock;
  std::vector<std::shared_ptr<TMadeExporter>> fMade;
};

// Writes nothing to disk or printer and only notes how it was used. It shares ownership of the
// record, so the results stay readable after the exporter itself is gone.
class TRecordingMaster final : public TDisposableObject, public virtual IExportMaster {
 public:
  explicit TRecordingMaster(std::shared_ptr<TMadeExporter> pMade) : fMade(std::move(pMade)) {}
  void PerformExport(const TExportSettings& pExportSettings) override {
    fMade->Settings = pExportSettings;
    // The application object lives in the main thread, so its thread serves as the mark to compare
    // with. This is taken during the export, because the exporter may have been made on another
    // thread.
    fMade->RanOnMainThread = QThread::currentThread() == qApp->thread();
  }
  void Dispose() override { fMade->Disposed = true; }

 private:
  const std::shared_ptr<TMadeExporter> fMade;
};

// Every exporter the entry points may ask for records into one log.
void RegisterRecordingExporters(const std::shared_ptr<TExporterLog>& pLog) {
  // The keys double as file extensions: the tests expect an exporter made under "xlsx" to get a
  // name that ends in ".xlsx".
  for (const char* key : {"txt", "csv", "html", "xlsx", "pdf"})
    TQelGlobalContainer::RegisterType<IExportMaster, TRecordingMaster>(key).DelegateTo(
        [pLog, key = std::string(key)](std::string pFileName) -> std::shared_ptr<IExportMaster> {
          // The record is added when the exporter is made, not when it exports. An empty log
          // therefore proves that a cancelled call did not even ask for an exporter.
          return New<TRecordingMaster>(pLog->Add({.Key = key, .FileName = pFileName}));
        });
  // Each group of keys has its own registration because the constructor arguments differ: a file
  // name above, recipients and a dialog flag here, print properties or an action below.
  TQelGlobalContainer::RegisterType<IExportMaster, TRecordingMaster>("EMAIL").DelegateTo(
      [pLog](std::string pMailTo, bool pShowDialogs) -> std::shared_ptr<IExportMaster> {
        return New<TRecordingMaster>(pLog->Add({.Key = "EMAIL", .MailTo = pMailTo, .ShowDialogs = pShowDialogs}));
      });
  TQelGlobalContainer::RegisterType<IExportMaster, TRecordingMaster>(kPrinterExporterKey)
      .DelegateTo([pLog](TPrintProperties pProperties) -> std::shared_ptr<IExportMaster> {
        return New<TRecordingMaster>(pLog->Add({.Key = "PRINTER", .PrintProperties = pProperties}));
      });
  TQelGlobalContainer::RegisterType<IExportMaster, TRecordingMaster>(kPrintPreviewExporterKey)
      .DelegateTo([pLog](QAction* pAction) -> std::shared_ptr<IExportMaster> {
        return New<TRecordingMaster>(pLog->Add({.Key = "PRINTPREVIEW", .Action = pAction}));
      });
  TQelGlobalContainer::Build();
}

// A view as the entry points see it: which of their interfaces it has,
// its selected and checked counts and its view state.
class TFakeView final : public TInterfacedObject,
                        public virtual IPresenter<IHierarchicalObject>,
                        public virtual IHasTitle,
                        public virtual ISelectable,
                        public virtual ICheckable,
                        public virtual IViewStateProvider<IMetaDataFormatter> {
 public:
  // The counts are fixed for the life of the view and decide which boxes the save dialog offers.
  // The defaults of 0 stand for a view with nothing selected and nothing checked.
  explicit TFakeView(std::string pTitle, std::uint32_t pSelected = 0, std::uint32_t pChecked = 0)
      : fTitle(std::move(pTitle)), fSelected(pSelected), fChecked(pChecked) {}
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
  [[nodiscard]] std::string GetTitle() const override { return fTitle; }
  [[nodiscard]] std::uint32_t SelectedCount() const override { return fSelected; }
  [[nodiscard]] std::uint32_t CheckedCount() const override { return fChecked; }
  // The answer does not matter here: the tests compare which object was chosen as the state
  // provider and leave the states themselves alone.
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<IMetaDataFormatter>&, TViewState) const override {
    return false;
  }

 private:
  const std::string fTitle;
  const std::uint32_t fSelected;
  const std::uint32_t fChecked;
};

// Builds a view that has just the interfaces named in the pack, so a test can show what one of
// them changes. An empty pack gives a view with a title but no list role, counts or view state.
// The class overrides only the methods of IPresenter and IHasTitle, so an interface with further
// pure virtual methods would leave it abstract.
template <class... I>
class TFakeViewWith final : public TInterfacedObject, public virtual IPresenter<IHierarchicalObject>,
                            public virtual IHasTitle, public virtual I... {
 public:
  explicit TFakeViewWith(std::string pTitle) : fTitle(std::move(pTitle)) {}
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
  [[nodiscard]] std::string GetTitle() const override { return fTitle; }

 private:
  const std::string fTitle;
};

// The main tree: its view state decides what a folder export walks.
class TFakeScantree final : public TInterfacedObject,
                            public virtual IPresenter<IHierarchicalObject>,
                            public virtual IHasTitle,
                            public virtual IScantreePresenter,
                            public virtual IViewStateProvider<IMetaDataFormatter> {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
  [[nodiscard]] std::string GetTitle() const override { return "Tree"; }
  [[nodiscard]] bool GetStateInView(const std::shared_ptr<IMetaDataFormatter>&, TViewState) const override {
    return false;
  }
};

// A view without a title yields "?" instead of being skipped, so an unexpected view still shows in
// the comparison and the number of entries stays true.
std::vector<std::string> Titles(const TExportPresenters& pPresenters) {
  std::vector<std::string> titles;
  for (const auto& presenter : pPresenters) {
    const auto titled = Supports<IHasTitle>(presenter);
    titles.push_back(titled ? titled->GetTitle() : "?");
  }
  return titles;
}

// Casting to a void pointer gives the address of the whole object, whichever interface the pointer
// came through. With virtual bases, two interface pointers to one object can hold different
// addresses, so comparing them directly would not do. A null pointer gives null.
const void* Identity(const std::shared_ptr<IInterface>& pObject) {
  return dynamic_cast<const void*>(pObject.get());
}

// Gives each test a finished scan of "/data/Reports", five registered views and an empty log.
// Tests that need a running scan, no user interface or other medium options change that
// themselves.
class ViewExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so no test goes on without its own
    // registry root.
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    SetNoGui(false);
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    // Exports without a dialog go to the last export folder, so this keeps them in the temporary
    // folder, and the expected file names are built from the same path.
    fOptions->SetLastExportPath(fFolder.Path());
    RegisterRecordingExporters(fLog);
    // Takes the place of the question dialogs, which would otherwise wait for a user. The title is
    // noted and the current fAnswer returned, so a test sets fAnswer before the call that asks.
    SetTaskDialogHandler([this](TTaskDialogProperties& pProperties) {
      fQuestions.push_back(pProperties.MessageTitle);
      return fAnswer;
    });
    fRoot->SetState(RootStateBit(rsScanned));
    // The tree is registered before the overview although the overview comes first in an export,
    // so a result in registration order would fail the sorting tests.
    fManager->RegisterPresenter(presenter_ids::Scantree, fScantree, false);
    fManager->RegisterPresenter(presenter_ids::OverviewPanel, fOverview, false);
    fManager->RegisterPresenter(presenter_ids::TopFilesList, fTopFiles, false);
    fManager->RegisterPresenter(presenter_ids::UsersList, fUsers, false);
    fManager->RegisterPresenter(presenter_ids::ExtensionsBarChart, fExtensionsChart, false);
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the fixture is destroyed.
    SetTaskDialogHandler({});
    fManager->Dispose();
    SetNoGui(false);
    SetProcessArguments({});
  }
  // The one exporter the call made, after its work item ended.
  std::shared_ptr<TMadeExporter> OnlyExporter(const std::shared_ptr<IWorkItem>& pItem) {
    // The record is filled by the work item, so the wait comes before the log is read. A null item
    // is tolerated and then shows as a wrong count below.
    if (pItem) pItem->WaitFor();
    const auto made = fLog->Made();
    EXPECT_EQ(made.size(), 1u);
    // With no exporter made, the caller gets an empty record rather than a null pointer. Its
    // checks then fail on empty values instead of crashing the test run.
    return made.empty() ? std::make_shared<TMadeExporter>() : made.front();
  }

  // Members are destroyed in reverse order, so the registry root and the folder, declared first,
  // outlive the options and everything else below.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  const std::shared_ptr<TExporterLog> fLog = std::make_shared<TExporterLog>();
  std::vector<std::string> fQuestions;
  // A question that a test did not prepare for is answered with cancel.
  int fAnswer = mrCancel;
  const std::shared_ptr<TFakeResultRoot> fRoot = TFakeResultRoot::Create("/data/Reports");
  const std::shared_ptr<TPresenterManager<IHierarchicalObject>> fManager =
      New<TPresenterManager<IHierarchicalObject>>(nullptr);
  const std::shared_ptr<TFakeScantree> fScantree = New<TFakeScantree>();
  const std::shared_ptr<TFakeViewWith<IReportLeadPresenter>> fOverview =
      New<TFakeViewWith<IReportLeadPresenter>>("Overview");
  const std::shared_ptr<TFakeViewWith<IListPresenter>> fTopFiles = New<TFakeViewWith<IListPresenter>>("Top files");
  const std::shared_ptr<TFakeViewWith<IListPresenter>> fUsers = New<TFakeViewWith<IListPresenter>>("Users");
  const std::shared_ptr<TFakeViewWith<>> fExtensionsChart = New<TFakeViewWith<>>("Extensions chart");
};

// Views leading the report, the tree, lists, then the extension and user
// views in their fixed order, whatever order the ids come in.
TEST_F(ViewExportsTest, ViewsAreSortedIntoExportOrder) {
  struct Case {
    TPresenterIDs Ids;
    std::vector<std::string> Expected;
  };
  // In the first case Users comes first in the ids and last in the result. It has the list
  // interface just as Top files does, yet it lands behind the extensions chart: its id fixes its
  // place, not its interface.
  const Case cases[] = {
      {{presenter_ids::UsersList, presenter_ids::TopFilesList, presenter_ids::ExtensionsBarChart,
        presenter_ids::Scantree, presenter_ids::OverviewPanel},
       {"Overview", "Tree", "Top files", "Extensions chart", "Users"}},
      // The fixed views alone: no tree, no lists.
      {{presenter_ids::UsersList, presenter_ids::ExtensionsBarChart}, {"Extensions chart", "Users"}},
      // An id without a registered view is left out.
      {{presenter_ids::TopFilesList, presenter_ids::PieChart}, {"Top files"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Titles(GetPresentersSorted(c.Ids, *fManager)), c.Expected);
}

TEST_F(ViewExportsTest, AFinishedScanExportsAtOnceARunningOneAsksWithTheFolderWarning) {
  EXPECT_TRUE(ConfirmExportOfUnfinishedScan(fRoot->Top()));
  EXPECT_TRUE(fQuestions.empty());
  // The same root now counts as still being scanned; the call above asked nothing, so the one
  // question counted below belongs to the next call.
  fRoot->SetState(RootStateBit(rsScanning));
  fAnswer = 101;  // Cancel
  EXPECT_FALSE(ConfirmExportOfUnfinishedScan(fRoot->Top()));
  ASSERT_EQ(fQuestions.size(), 1u);
  EXPECT_EQ(fQuestions[0], "Export might be incomplete");
  fAnswer = 100;  // Export anyway
  EXPECT_TRUE(ConfirmExportOfUnfinishedScan(fRoot->Top()));
  // A running scan declined: the folder export makes no exporter.
  fAnswer = 101;
  // The user interface is on and nothing here would close a save dialog, so the call can return
  // only because the scan question comes first and its refusal ends the export.
  EXPECT_EQ(UIExport(fRoot->Top(), *fManager, {}), nullptr);
  EXPECT_TRUE(fLog->Made().empty());
}

// Small folders are left out when the options hide them, unless the
// medium sets its own bound; the settings take the medium's views in export
// order and the tree's view state.
TEST_F(ViewExportsTest, ConstructedSettingsApplyTheSmallFolderRuleOnlyWithoutTheMediumsOwnBound) {
  const auto html = ExportMediaOptions()->GetItem(TMediaType::cmHTML);
  // The ids are deliberately out of export order, so that the titles below show the sorting.
  html->SetPresenterIDs({presenter_ids::UsersList, presenter_ids::Scantree, presenter_ids::OverviewPanel});
  fOptions->SetFinalExpandSize(4096);
  struct Case {
    std::int64_t MediumBound;
    bool HideSmallFolders;
    std::int64_t Expected;
  };
  // A bound of 0 means the medium sets none, and with small folders hidden the options' 4096 steps
  // in. A medium's own bound of 10 stays 10 and is not raised to the larger 4096. With 0 and small
  // folders shown, nothing is filtered.
  for (const Case& c : {Case{0, true, 4096}, Case{10, true, 10}, Case{0, false, 0}}) {
    // The level is read, changed in one field and set back as a whole, so its other fields keep
    // the medium's values.
    TRecursionLevel level = html->GetRecursionLevel();
    level.FilterSmallerThan = c.MediumBound;
    html->SetRecursionLevel(level);
    fOptions->SetHideSmallFolders(c.HideSmallFolders);
    const TExportSettings settings = ConstructExportSettings(fRoot->Top(), TMediaType::cmHTML, *fManager);
    EXPECT_EQ(settings.RecursionLevel.FilterSmallerThan, c.Expected) << c.MediumBound << " " << c.HideSmallFolders;
    EXPECT_EQ(Titles(settings.Presenter), (std::vector<std::string>{"Overview", "Tree", "Users"}));
    // The overview leads the list but has no view state, so the tree, second in the list, decides
    // what is walked.
    EXPECT_EQ(Identity(settings.RecursionLevel.QueryablePresenter), Identity(fScantree));
  }
}

// Without a user interface the folder export shows no dialog: the first
// file medium of the set goes to the proposed name in the last export
// folder, over the medium's views, level and colours.
TEST_F(ViewExportsTest, TheFolderExportWithoutUserInterfaceQueuesTheMediumsViewsAndLevel) {
  SetNoGui(true);
  const auto excel = ExportMediaOptions()->GetItem(TMediaType::cmExcel);
  excel->SetPresenterIDs({presenter_ids::TopFilesList, presenter_ids::Scantree});
  excel->SetUseBoldTextAndColors(false);
  fOptions->SetHideSmallFolders(true);
  fOptions->SetFinalExpandSize(4096);
  const auto item = UIExport(fRoot->Top(), *fManager, {TMediaType::cmExcel, TMediaType::cmText});
  // Needed because OnlyExporter accepts a null item; without it a cancelled export would show up
  // only as a missing record.
  ASSERT_NE(item, nullptr);
  const auto made = OnlyExporter(item);
  EXPECT_TRUE(fQuestions.empty());
  EXPECT_EQ(made->Key, "xlsx");
  EXPECT_EQ(made->FileName,
            (std::filesystem::path(fFolder.Path()) / (GetFileNameFromScanPath("/data/Reports") + ".xlsx")).string());
  ASSERT_TRUE(made->Settings);
  const TExportSettings& settings = *made->Settings;
  // Top files comes first in the ids set above, the tree first in the result.
  EXPECT_EQ(Titles(settings.Presenter), (std::vector<std::string>{"Tree", "Top files"}));
  EXPECT_EQ(Identity(settings.RecursionLevel.QueryablePresenter), Identity(fScantree));
  EXPECT_FALSE(settings.UseBoldTextAndColors);
  // The options' size applies since the test leaves the Excel medium's level as it is, without a
  // bound of its own.
  EXPECT_EQ(settings.RecursionLevel.FilterSmallerThan, 4096);
  EXPECT_EQ(settings.HierarchicalObject(), fRoot->Top());
  EXPECT_FALSE(made->RanOnMainThread);
  // Read straight after the wait, so the exporter has to be disposed of within the work item and
  // not at some later time.
  EXPECT_TRUE(made->Disposed);
}

// The mail medium needs no file: no dialog, the e-mail report to the
// options' recipients with its dialogs, over the mail medium's views.
TEST_F(ViewExportsTest, TheFolderExportToMailAndTheEmailReportMakeTheReportForTheRecipients) {
  auto mail = fOptions->GetMail();
  ASSERT_NE(mail, nullptr);
  mail->SetMailTo("a@example.org;b@example.org");
  ExportMediaOptions()->GetItem(TMediaType::cmMail)->SetPresenterIDs(
      {presenter_ids::UsersList, presenter_ids::Scantree});
  // The order of the two rounds matters: the checks after the loop take record 0 for the folder
  // export and record 1 for the e-mail report.
  for (const bool throughFolderExport : {true, false}) {
    SCOPED_TRACE(throughFolderExport);
    const auto before = fLog->Made().size();
    // The user interface is on in this test, so it is the mail medium itself that keeps the save
    // dialog away.
    const auto item = throughFolderExport ? UIExport(fRoot->Top(), *fManager, {TMediaType::cmMail})
                                          : PerformEmailExport(fRoot->Top(), *fManager);
    ASSERT_NE(item, nullptr);
    item->WaitFor();
    const auto made = fLog->Made();
    ASSERT_EQ(made.size(), before + 1);
    EXPECT_EQ(made.back()->Key, "EMAIL");
    EXPECT_EQ(made.back()->MailTo, "a@example.org;b@example.org");
    EXPECT_TRUE(made.back()->ShowDialogs);
    ASSERT_TRUE(made.back()->Settings);
    EXPECT_EQ(Identity(made.back()->Settings->RecursionLevel.QueryablePresenter), Identity(fScantree));
    EXPECT_FALSE(made.back()->RanOnMainThread) << "the report sends when let go: never on the GUI thread";
  }
  EXPECT_TRUE(fQuestions.empty());
  // The folder export sorts the views; the e-mail report keeps the ids' order.
  EXPECT_EQ(Titles(fLog->Made()[0]->Settings->Presenter), (std::vector<std::string>{"Tree", "Users"}));
  EXPECT_EQ(Titles(fLog->Made()[1]->Settings->Presenter), (std::vector<std::string>{"Users", "Tree"}));
}

// Without a user interface one view goes to "<host>_..._<title>.<type>"
// exactly as shown: all levels of expanded items, bold and colours, the
// view's own state.
TEST_F(ViewExportsTest, TheViewExportWithoutUserInterfaceQueuesTheViewAsShown) {
  SetNoGui(true);
  // Has both selected and checked items, to show further down that neither count narrows an export
  // made without a dialog.
  const auto view = New<TFakeView>("Top files", 3, 2);
  // The remembered type, unless one view cannot be written so (XML) or it
  // names none ("All files"): text then.
  const std::pair<TFileFilter, std::string> cases[] = {
      {TFileFilter::ffXml, "txt"}, {TFileFilter::ffAllFiles, "txt"}, {TFileFilter::ffCsv, "csv"}};
  for (const auto& [remembered, key] : cases) {
    SCOPED_TRACE(key);
    fOptions->SetLastReportType(remembered);
    // The empty media set leaves the choice of type to the remembered one.
    const auto item = UIExport(fRoot->Top(), view, {});
    ASSERT_NE(item, nullptr);
    item->WaitFor();
    ASSERT_FALSE(fLog->Made().empty());
    const auto made = fLog->Made().back();
    EXPECT_EQ(made->Key, key);
    EXPECT_EQ(made->FileName, (std::filesystem::path(fFolder.Path()) /
                               (GetFileNameFromScanPath("/data/Reports", "Top files") + "." + key))
                                  .string());
  }
  const auto made = fLog->Made().front();
  ASSERT_TRUE(made->Settings);
  const TExportSettings& settings = *made->Settings;
  EXPECT_TRUE(settings.WYSIWYG);
  EXPECT_TRUE(settings.UseBoldTextAndColors);
  EXPECT_TRUE(settings.RecursionLevel.IncludeExpandedOnly);
  EXPECT_EQ(settings.RecursionLevel.Value, TRecursionLevel::kUnlimited);
  // Three items are selected and two checked, yet all are exported: without the dialog there is no
  // box that could limit the export.
  EXPECT_EQ(settings.RecursionLevel.MarkState, TMarkState::ms_All);
  EXPECT_EQ(Titles(settings.Presenter), (std::vector<std::string>{"Top files"}));
  EXPECT_EQ(Identity(settings.RecursionLevel.QueryablePresenter), Identity(view));
  EXPECT_TRUE(fQuestions.empty());
}

// Looks the edit up by its object name and throws when there is none, so that no caller works on a
// null pointer.
QLineEdit& FileNameEdit(QWidget& pDialog) {
  auto* edit = pDialog.findChild<QLineEdit*>("fileNameEdit");
  if (edit == nullptr) throw std::runtime_error("no file name edit");
  return *edit;
}

// Runs pUser on the save dialog once it shows.
void WhenSaveDialogShows(std::function<void(TQELCheckBoxSaveDialog&)> pUser) {
  // Has to be armed before the export call, which blocks in the modal dialog; the timer then fires
  // in the dialog's own event loop. The callback is moved into the timer because this function
  // returns before it runs. Callers may capture locals by reference, as the export call returns
  // only after the dialog has closed.
  QTimer::singleShot(0, [pUser = std::move(pUser)] {
    TQELCheckBoxSaveDialog* dialog = nullptr;
    const bool shown = qel::testing::ProcessEventsUntil([&] {
      // The cast gives null for any other modal window, so the wait goes on until the save dialog
      // itself is up.
      dialog = dynamic_cast<TQELCheckBoxSaveDialog*>(QApplication::activeModalWidget());
      return dialog != nullptr && dialog->isVisible();
    });
    if (!shown) {
      ADD_FAILURE() << "the dialog did not show";
      return;
    }
    pUser(*dialog);
    // If the callback left the dialog open, for instance because the name was not accepted, it is
    // cancelled here. Otherwise the export call would never return and the test would hang.
    if (dialog->isVisible()) dialog->reject();
  });
}

// Gives each visible box as its text and tick, such as "O&pen file after saving [ ]". The
// ampersand of the keyboard shortcut is part of the text, so the expected strings carry it too.
std::vector<std::string> VisibleBoxes(QWidget& pDialog) {
  std::vector<std::string> boxes;
  for (const QCheckBox* box : pDialog.findChildren<QCheckBox*>())
    if (box->isVisible()) boxes.push_back(box->text().toStdString() + (box->isChecked() ? " [x]" : " [ ]"));
  return boxes;
}

// The view's dialog offers "selected only" ticked (which hides "checked
// only"), the workbook's row groups for an Excel-only export, and "open
// after saving"; the ticked box exports the selection. Cancelling, or
// Abort for an existing file, makes no exporter.
TEST_F(ViewExportsTest, TheViewDialogOffersItsBoxesAndTheSelectionIsExported) {
  ExportMediaOptions()->GetItem(TMediaType::cmExcel)->SetExpandableReport(true);
  fOptions->SetOpenSavedFiles(false);
  using TExpandableView = TFakeViewWith<IExpandableReportPresenter>;
  // With three selected and two checked items both boxes would be possible; the selection takes
  // precedence. The view has no row groups, so that box is missing even for Excel.
  const auto view = New<TFakeView>("Top files", 3, 2);
  std::vector<std::string> boxes;
  WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
    boxes = VisibleBoxes(dialog);
    qel::testing::SaveScreenshot(dialog, "view_export_save_dialog");
    dialog.reject();
  });
  EXPECT_EQ(UIExport(fRoot->Top(), view, {TMediaType::cmExcel}), nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"E&xport selected only [x]", "O&pen file after saving [ ]"}));
  EXPECT_TRUE(fLog->Made().empty()) << "cancelled: nothing exported";

  const std::string target = (std::filesystem::path(fFolder.Path()) / "view.xlsx").string();
  WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
    QLineEdit& edit = FileNameEdit(dialog);
    edit.setText(QString::fromStdString(target));
    // The boxes are left alone, so the selection exported below comes from the box being ticked by
    // default.
    QTest::keyClick(&edit, Qt::Key_Return);
  });
  const auto made = OnlyExporter(UIExport(fRoot->Top(), view, {TMediaType::cmExcel}));
  EXPECT_EQ(made->Key, "xlsx");
  EXPECT_EQ(made->FileName, target);
  ASSERT_TRUE(made->Settings);
  EXPECT_EQ(made->Settings->RecursionLevel.MarkState, TMarkState::ms_Selected);
  EXPECT_EQ(fOptions->GetLastReportType(), TFileFilter::ffExcelSave);
  // The row-group box was not shown: the remembered choice stays.
  EXPECT_TRUE(ExportMediaOptions()->GetItem(TMediaType::cmExcel)->GetExpandableReport());

  // An existing file and Abort in the append question.
  const std::string existing = (std::filesystem::path(fFolder.Path()) / "view.txt").string();
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // dialog looks for it.
  std::ofstream(existing) << "x";
  fAnswer = mrAbort;
  WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
    QLineEdit& edit = FileNameEdit(dialog);
    edit.setText(QString::fromStdString(existing));
    QTest::keyClick(&edit, Qt::Key_Return);
  });
  EXPECT_EQ(UIExport(fRoot->Top(), view, {TMediaType::cmText}), nullptr);
  // The one record is that of the accepted export above; the aborted call added none.
  EXPECT_EQ(fLog->Made().size(), 1u);
  EXPECT_EQ(fQuestions.back(), "Append to file?");

  // A view with row groups offers them for Excel, with the remembered state.
  const auto expandable = New<TExpandableView>("Tree");
  WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
    boxes = VisibleBoxes(dialog);
    dialog.reject();
  });
  EXPECT_EQ(UIExport(fRoot->Top(), expandable, {TMediaType::cmExcel}), nullptr);
  EXPECT_EQ(boxes, (std::vector<std::string>{"Generate &expandable/collapsible Excel export [x]",
                                             "O&pen file after saving [ ]"}));
}

// One selected item is no selection to export alone; checked items are
// offered when nothing is selected beyond one, and ticking the box exports them.
TEST_F(ViewExportsTest, TheCheckedItemsAreOfferedWhenNoSelectionIs) {
  fOptions->SetOpenSavedFiles(true);
  struct Case {
    std::uint32_t Selected;
    std::uint32_t Checked;
    std::vector<std::string> Boxes;
  };
  // With one selected and two checked items the single selection does not count, so the checked
  // box is offered, ticked, and the export takes the checked items. With none of either, only the
  // box for opening the file is left and everything is exported.
  const Case cases[] = {
      {1, 2, {"Export &checked only [x]", "O&pen file after saving [x]"}},
      {0, 0, {"O&pen file after saving [x]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Selected) + " " + std::to_string(c.Checked));
    std::vector<std::string> boxes;
    WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
      boxes = VisibleBoxes(dialog);
      QLineEdit& edit = FileNameEdit(dialog);
      // Both rounds can use the same name because the recording exporter writes no file, so the
      // second round meets no question about an existing one.
      edit.setText(QString::fromStdString((std::filesystem::path(fFolder.Path()) / "checked.csv").string()));
      QTest::keyClick(&edit, Qt::Key_Return);
    });
    const auto item = UIExport(fRoot->Top(), New<TFakeView>("List", c.Selected, c.Checked), {TMediaType::cmCSV});
    ASSERT_NE(item, nullptr);
    item->WaitFor();
    EXPECT_EQ(boxes, c.Boxes);
    ASSERT_TRUE(fLog->Made().back()->Settings);
    EXPECT_EQ(fLog->Made().back()->Settings->RecursionLevel.MarkState,
              c.Checked > 0 ? TMarkState::ms_Checked : TMarkState::ms_All);
  }
}

// Returns an empty list when the dialog has no type box, so a caller that loops over the result
// should also check that it is not empty.
std::vector<std::string> FileTypes(QWidget& pDialog) {
  std::vector<std::string> types;
  if (auto* combo = pDialog.findChild<QComboBox*>("fileTypeCombo"))
    for (int i = 0; i < combo->count(); ++i) types.push_back(combo->itemText(i).toStdString());
  return types;
}

// The folder's dialog is that of the media (a workbook alone offers its row
// groups), lists only types that an exporter writes, and hands its boxes
// back to the options; the folder's views and level go with the chosen file.
TEST_F(ViewExportsTest, TheFolderDialogOffersWritableTypesAndKeepsItsBoxes) {
  const auto excel = ExportMediaOptions()->GetItem(TMediaType::cmExcel);
  // This option and the one for opening files start switched off, so finding them on after the
  // export proves that the ticked boxes were written back.
  excel->SetExpandableReport(false);
  excel->SetPresenterIDs({presenter_ids::Scantree});
  fOptions->SetOpenSavedFiles(false);
  const std::string target = (std::filesystem::path(fFolder.Path()) / "folder.xlsx").string();
  std::vector<std::string> boxes;
  std::vector<std::string> types;
  std::string proposed;
  WhenSaveDialogShows([&](TQELCheckBoxSaveDialog& dialog) {
    boxes = VisibleBoxes(dialog);
    types = FileTypes(dialog);
    proposed = FileNameEdit(dialog).text().toStdString();
    // Runs after the boxes, types and proposed name were read, so those show the dialog as it
    // opened.
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
      if (box->isVisible() && !box->isChecked()) box->setChecked(true);
    qel::testing::SaveScreenshot(dialog, "folder_export_save_dialog");
    QLineEdit& edit = FileNameEdit(dialog);
    edit.setText(QString::fromStdString(target));
    QTest::keyClick(&edit, Qt::Key_Return);
  });
  const auto made = OnlyExporter(UIExport(fRoot->Top(), *fManager, {TMediaType::cmExcel}));
  EXPECT_EQ(proposed, GetFileNameFromScanPath("/data/Reports"));
  EXPECT_EQ(boxes, (std::vector<std::string>{"Generate &expandable/collapsible Excel export [ ]",
                                             "O&pen file after saving [ ]"}));
  for (const std::string& type : types) EXPECT_EQ(type.find("XML"), std::string::npos) << "no XML exporter: " << type;
  // Without this check the loop above would also pass when no types were found at all.
  EXPECT_FALSE(types.empty());
  EXPECT_EQ(made->Key, "xlsx");
  EXPECT_EQ(made->FileName, target);
  ASSERT_TRUE(made->Settings);
  EXPECT_EQ(Titles(made->Settings->Presenter), (std::vector<std::string>{"Tree"}));
  EXPECT_TRUE(excel->GetExpandableReport());
  EXPECT_TRUE(fOptions->GetOpenSavedFiles());
  EXPECT_EQ(fOptions->GetLastReportType(), TFileFilter::ffExcelSave);
}

// The preview runs on the calling thread with the given views; printing
// without a dialog is queued with the printer medium's views.
TEST_F(ViewExportsTest, PreviewAndPrintingGetThePrinterMediumsSettings) {
  const auto printer = ExportMediaOptions()->GetItem(TMediaType::cmPrinter);
  printer->SetPresenterIDs({presenter_ids::UsersList, presenter_ids::Scantree});
  printer->SetUseBoldTextAndColors(true);
  QAction settingsAction("Print settings");
  // Has no view state and is given first, so the choice of the state provider has to pass over it
  // to the second view.
  const auto chart = New<TFakeViewWith<>>("Chart");
  const auto view = New<TFakeView>("Top files");
  PrintExport(fRoot->Top(), *fManager, {TPrintProperty::ppShowPreview}, &settingsAction, {chart, view});
  // The preview runs inside the call, so its record is complete here without any waiting.
  auto made = fLog->Made();
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Key, "PRINTPREVIEW");
  EXPECT_EQ(made[0]->Action, &settingsAction);
  EXPECT_TRUE(made[0]->RanOnMainThread);
  EXPECT_TRUE(made[0]->Disposed);
  ASSERT_TRUE(made[0]->Settings);
  // Views that are passed in keep their order and replace the printer medium's own views, Users
  // and Tree.
  EXPECT_EQ(Titles(made[0]->Settings->Presenter), (std::vector<std::string>{"Chart", "Top files"}));
  // The first of the given views that has a view state.
  EXPECT_EQ(Identity(made[0]->Settings->RecursionLevel.QueryablePresenter), Identity(view));
  EXPECT_TRUE(made[0]->Settings->UseBoldTextAndColors);

  PrintExport(fRoot->Top(), *fManager, {TPrintProperty::ppFirstPageOnly});
  // PrintExport returns no work item to wait for, so the log is polled, 500 times 10 ms or about
  // five seconds at most. The count is tested first, so that record 1 is not read before it
  // exists. Disposed is the last thing an exporter notes, so the settings are there by then.
  for (int i = 0; i < 500 && (fLog->Made().size() < 2 || !fLog->Made()[1]->Disposed); ++i)
    QTest::qWait(10);
  made = fLog->Made();
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[1]->Key, "PRINTER");
  EXPECT_EQ(made[1]->PrintProperties, TPrintProperties{TPrintProperty::ppFirstPageOnly});
  EXPECT_FALSE(made[1]->RanOnMainThread);
  ASSERT_TRUE(made[1]->Settings);
  // No views were passed this time, so the medium's ids are used, sorted from Users and Tree into
  // export order.
  EXPECT_EQ(Titles(made[1]->Settings->Presenter), (std::vector<std::string>{"Tree", "Users"}));
  EXPECT_EQ(Identity(made[1]->Settings->RecursionLevel.QueryablePresenter), Identity(fScantree));
}

}  // namespace
}  // namespace qel
