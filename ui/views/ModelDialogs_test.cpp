// The model dialogs as a user sees them: the item list dialog's rows, texts
// and buttons over a small fixture, its behaviour with very large input, and
// the error and confirmation dialogs with the answer each button gives.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "columns/ViewTypes.h"
#include "core/MainThreadQueue.h"
#include "core/containers/ObservableConcurrentList.h"
#include "enumerators/RootOperations.h"
#include "enumerators/RootOperationsTesting.h"
#include "model/ClipboardAccess.h"
#include "model/results/AssocSizeArrayTesting.h"
#include "options/locator/ServiceLocator.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/TaskDialogWindow.h"
#include "ui/views/ListPresenterTesting.h"
#include "ui/views/ModelDialogs.h"
#include "ui/views/VirtualTreeView.h"

namespace qel {
namespace {

using namespace std::chrono_literals;
using enum THierarchicalObjectType;

// The key under which the operations below are registered; a test root created with this type gets
// them from ResolveRootOperations.
constexpr const char* kModelDialogsNoBinRootType = "nobin:";

// A root type whose items cannot go to the recycle bin.
class TModelDialogsNoBinOperations final : public TBaseRootOperations {
 public:
  explicit TModelDialogsNoBinOperations(std::shared_ptr<IHierarchicalRoot> pRoot)
      : TBaseRootOperations(std::move(pRoot)) {}

 protected:
  // Refuses the delete command alone, which is the one ShowForceDeleteConfirmation asks about, so
  // a root of this type leads to its question.
  [[nodiscard]] bool SupportsCommandCore(const TShellCommand& pCommand,
                                         const std::shared_ptr<IHierarchicalObject>&) override {
    return pCommand.Action() != TShellAction::saDelete;
  }
};

// SetUp calls this before each test, but the container is global to the process. The static local
// runs the registration on the first call and skips it on later ones.
void ModelDialogsRegisterRoots() {
  static const bool registered = [] {
    TQelGlobalContainer::RegisterType<IRootOperations, TModelDialogsNoBinOperations,
                                      std::shared_ptr<IHierarchicalRoot>>(kModelDialogsNoBinRootType);
    TQelGlobalContainer::Build();
    testing::TListRecordingRootOperations::Register();
    return true;
  }();
  (void)registered;
}

// Answers the modal windows that appear while it lives, in order: each
// takes the next queued action, and is closed afterwards if the action did
// not close it. A window with no action left is counted as unexpected and
// closed, so that a failing test does not hang.
class TModalDriver {
 public:
  using TAction = std::function<void(QWidget&)>;

  // A modal call blocks the test body inside its own event loop. The timer keeps firing in that
  // loop, which is how a window gets its answer while the test is still waiting for the call to
  // return.
  TModalDriver() {
    fTimer.setInterval(10);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Answer(); });
    fTimer.start();
  }

  // Must be called before the modal call that it answers, since the test gets no chance to do so
  // once the window is open.
  void Expect(TAction pAction) { fActions.push_back(std::move(pAction)); }
  [[nodiscard]] int Shown() const { return fShown; }
  [[nodiscard]] int Unexpected() const { return fUnexpected; }

 private:
  void Answer() {
    QWidget* const window = QApplication::activeModalWidget();
    // An action may run the event loop itself, and the timer then fires again with the same window
    // still active. Without the second test that nested call would use up the next action or count
    // the window as unexpected.
    if (window == nullptr || window == fAnswering) return;
    fAnswering = window;
    if (fActions.empty()) {
      ++fUnexpected;
    } else {
      ++fShown;
      // The action is moved out and its slot erased before it runs, so an action that calls Expect
      // cannot disturb the one being executed.
      const TAction action = std::move(fActions.front());
      fActions.erase(fActions.begin());
      action(*window);
    }
    // The window still exists here even if the action closed it: the modal call that owns it can
    // return only after this slot has. A closed dialog is no longer visible and keeps its result;
    // one left open is rejected.
    if (auto* const dialog = qobject_cast<QDialog*>(window); dialog != nullptr && dialog->isVisible()) dialog->reject();
    fAnswering = nullptr;
  }

  QTimer fTimer;
  std::vector<TAction> fActions;
  // The window being answered, or null between answers; used for comparison only.
  QWidget* fAnswering = nullptr;
  // Raised before the action runs, so it counts windows that met an expected action, whether or
  // not the action succeeded.
  int fShown = 0;
  int fUnexpected = 0;
};

// Joins the labels at all depths, so a test can look for a text without knowing which label shows
// it.
std::string ModelDialogsLabels(const QWidget& pWindow) {
  std::string texts;
  for (const QLabel* label : pWindow.findChildren<QLabel*>()) texts += label->text().toStdString() + "\n";
  return texts;
}

// The caption must match exactly, including the mnemonic's ampersand: "&Close", not "Close". A
// missing button is reported without ending the test, and the driver then rejects the window, so
// the modal call still returns.
void ModelDialogsPress(QWidget& pWindow, const std::string& pCaption) {
  for (QAbstractButton* button : pWindow.findChildren<QAbstractButton*>())
    if (button->text().toStdString() == pCaption) {
      button->click();
      return;
    }
  ADD_FAILURE() << "no button " << pCaption;
}

// Each test gets fresh options, a running modal driver and a root that supports deleting. The
// fixture holds the root because the items do not.
class ModelDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override { ModelDialogsRegisterRoots(); }
  void TearDown() override {
    // Runs calls still in the queue first, so that a dialog left over from this test is counted
    // here and does not appear in the next one.
    PumpMainThreadQueue();
    EXPECT_EQ(fModals.Unexpected(), 0);
  }

  // An unreadable path with its error text.
  PHierarchicalObject Failed(const std::string& pPath, const std::string& pError) {
    const auto item = fRoot->AddItem(htFile, pPath);
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), pPath);
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Error), pError);
    return item;
  }
  [[nodiscard]] static std::vector<std::string> Rows(const TItemListDialog& pDialog) {
    std::vector<std::string> rows;
    std::string text = pDialog.RowsAsText();
    // Relies on each row ending in a line break: three rows give three entries, and an empty list
    // gives none.
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n')) {
      rows.push_back(text.substr(0, end));
      text.erase(0, end + 1);
    }
    return rows;
  }
  [[nodiscard]] PResultList ErrorList() {
    // The items are added out of path order, so finding alpha in the first row proves that the
    // sort has taken effect.
    const auto list = TObservableConcurrentList<PHierarchicalObject>::CreateList();
    list->AddRange({Failed("/l/zeta", "Access denied"), Failed("/l/alpha", "Not found"),
                    Failed("/l/mid dir", "I/O error")});
    return list;
  }

  testing::TScopedSizeArrayOptions fOptions;
  TModalDriver fModals;
  std::shared_ptr<testing::TOperationsTestRoot> fRoot =
      testing::TOperationsTestRoot::Create("/l", testing::kListProbeRootType);
};

// In the second case the path loses its trailing slash and the letter case is ignored, so /data/x
// is found and nothing is added. In the last one the message holds /data/xy but not /data/x/y, so
// the prefix is needed.
TEST(ModelDialogsText, ErrorMessageNamesThePathOnlyWhenTheMessageDoesNot) {
  const struct {
    const char* Message;
    const char* Path;
    const char* Expected;
  } cases[] = {
      {"Access denied", "/data/x/", "Path \"/data/x/\": Access denied"},
      {"Cannot read /DATA/X now", "/data/x/", "Cannot read /DATA/X now"},
      {"Cannot read /data/x", "/data/x", "Cannot read /data/x"},
      {"Access denied", "", "Access denied"},
      {"Disk /data/xy full", "/data/x/y", "Path \"/data/x/y\": Disk /data/xy full"},
  };
  for (const auto& c : cases) EXPECT_EQ(TDSMDialog::ErrorMessageText(c.Message, c.Path), c.Expected) << c.Message;
}

TEST(ModelDialogsText, PathsAreCommaTextQuotedWhereNeeded) {
  // The blank, the comma and the quote each force quoting, while /a stays bare. The path /say "hi"
  // is wrapped in quotes and its own two are doubled, which gives "/say ""hi""".
  EXPECT_EQ(TDSMDialog::PathsCommaText({"/a", "/b c", "/d,e", "/say \"hi\""}),
            "/a,\"/b c\",\"/d,e\",\"/say \"\"hi\"\"\"");
  EXPECT_EQ(TDSMDialog::PathsCommaText({}), "");
}

// The table runs each media set against a last report type, then two calls write choices back. The
// Excel file name set in the options may show up in the row with Excel alone.
TEST(ModelDialogsSave, TheSaveDialogOffersWhatTheMediaSupportAndWritesTheChoicesBack) {
  using enum TMediaType;
  using enum TFileFilter;
  testing::TScopedSizeArrayOptions scoped;
  TQELDiskSpaceGlobalOptions& options = scoped.Options();
  options.SetDefaultExcelExportFileW("/reports/sizes.xlsx");
  options.SetOpenSavedFiles(false);
  // Both settings are on, so a first check box that is offered must come up checked, and a state
  // that is on without a caption would reveal a setting taken over for the wrong media.
  const TExportCheckSettings media{.ExcelExpandableReport = true, .HtmlIncludeExpandedOnly = true};
  const struct {
    TMediaTypes Media;
    TFileFilter LastReport;
    const char* FileName;
    const char* Title;
    const char* Caption1;
    bool OffersOpen;
    TFileFilter Selected;
  } cases[] = {
      {{cmExcel}, ffExcelSave, "/reports/sizes.xlsx", "Tolvane - Excel Export",
       "Generate &expandable/collapsible Excel export", true, ffExcelSave},
      {{cmHTML}, ffExcelSave, "Tolvane Export", "Tolvane Export", "Export expanded ele&ments only", true, ffHtml},
      // Several media: no first box; the last report type wins where offered.
      {{cmExcel, cmCSV}, ffExcelSave, "Tolvane Export", "Tolvane Export", "", true, ffExcelSave},
      {{cmExcel, cmCSV}, ffHtml, "Tolvane Export", "Tolvane Export", "", true, ffCsv},
      {{cmXML}, ffExcelSave, "Tolvane Export", "Tolvane Export", "", false, ffxmlZippedSave},
      {{}, ffExcelSave, "Tolvane Export", "Tolvane Export", "", false, ffUndefined},
  };
  for (const auto& c : cases) {
    // Set anew for each row because the preselected file type depends on it: HTML as the last type
    // is not offered for Excel with CSV, so that row falls back to CSV.
    options.SetLastReportType(c.LastReport);
    const TQelSaveDialogProperties properties = TDSMDialog::AssignGlobalSettings(c.Media, options, media);
    SCOPED_TRACE(c.Title + std::string(" ") + c.Caption1);
    EXPECT_EQ(properties.FileName, c.FileName);
    EXPECT_EQ(properties.Title, c.Title);
    EXPECT_EQ(properties.CheckBoxCaption1, c.Caption1);
    EXPECT_EQ(properties.CheckState1, *c.Caption1 != 0);
    EXPECT_EQ(properties.CheckBoxCaption2, c.OffersOpen ? "O&pen file after saving" : "");
    EXPECT_FALSE(properties.CheckState2);
    EXPECT_EQ(properties.FileFilterSelected, c.Selected);
    // The filter for all files comes with any medium; an empty set has no filters at all.
    EXPECT_EQ(properties.FileFilters.Contains(ffAllFiles), !c.Media.Empty());
  }

  // Back: the Excel box goes to the Excel medium only, Open to the options.
  TQelSaveDialogProperties chosen;
  // Each choice is the opposite of what is stored, so a value that was not written back shows.
  chosen.CheckState1 = false;
  chosen.CheckState2 = true;
  chosen.FileFilterSelected = ffCsv;
  TExportCheckSettings written = media;
  TDSMDialog::ExtractGlobalSettings(chosen, {cmExcel}, options, written);
  EXPECT_FALSE(written.ExcelExpandableReport);
  EXPECT_TRUE(written.HtmlIncludeExpandedOnly);
  EXPECT_TRUE(options.GetOpenSavedFiles());
  EXPECT_EQ(options.GetLastReportType(), ffCsv);
  // The call before left the option on. XML must not carry this unchecked state over, or the
  // option would now be off.
  chosen.CheckState2 = false;
  TDSMDialog::ExtractGlobalSettings(chosen, {cmXML}, options, written);
  EXPECT_TRUE(options.GetOpenSavedFiles());  // XML offers no Open box
}

TEST_F(ModelDialogsTest, TheListShowsPathAndErrorSortedByPathWithActionsAndClose) {
  // Declared before the dialog, so the action outlives the button connected to it.
  QAction action(QStringLiteral("Open folder"));
  int triggered = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++triggered; });
  const auto columns = New<TViewTypeListColumns>(TMetaDataArray{
      TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), TViewTypeHelper::ToMetaData(TViewType::vt_Error)});
  TItemListDialog dialog(nullptr, ErrorList(), columns, "Errors detected within the last file operation:", "Move",
                         {&action});
  // Shown without being modal, so the modal driver leaves it alone and the test presses the
  // buttons itself.
  dialog.show();
  // The sort may be prepared on a worker.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // Compares only the start of the first row, and gives up at the deadline so that a sort that
  // fails ends in the comparison below instead of a hang.
  while (Rows(dialog).front().rfind("/l/alpha", 0) != 0 && std::chrono::steady_clock::now() < deadline)
    PumpMainThreadQueue(10ms);
  QApplication::processEvents();

  EXPECT_EQ(dialog.windowTitle().toStdString(), "Move");
  EXPECT_EQ(dialog.MessageLabel()->text().toStdString(), "Errors detected within the last file operation:");
  EXPECT_EQ(Rows(dialog),
            (std::vector<std::string>{"/l/alpha\tNot found", "/l/mid dir\tI/O error", "/l/zeta\tAccess denied"}));
  testing::SaveScreenshot(dialog, "item_list_dialog");

  // A clipboard inside the process keeps the test independent of the desktop's. It is a global
  // service, so it is reset to null below before other tests run.
  const auto clipboard = New<TInProcessClipboard>();
  SetClipboardAccess(clipboard);
  dialog.CopyRows();
  EXPECT_EQ(clipboard->GetText(), "/l/alpha\tNot found\n/l/mid dir\tI/O error\n/l/zeta\tAccess denied\n");
  SetClipboardAccess(nullptr);
  // Copy and the separator. The check is fatal because the next line reads the first entry.
  ASSERT_EQ(dialog.Presenter()->GetPopupMenu().size(), 2U);
  EXPECT_EQ(dialog.Presenter()->GetPopupMenu()[0].Caption, "&Copy");

  // Pressing the action must leave the dialog open, as Close is still pressed afterwards and has
  // to set the result.
  ModelDialogsPress(dialog, "Open folder");
  EXPECT_EQ(triggered, 1);
  ModelDialogsPress(dialog, "&Close");
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ModelDialogsTest, AHundredThousandRowsAndAHugeMessageOpenQuickly) {
  const auto list = TObservableConcurrentList<PHierarchicalObject>::CreateList();
  std::vector<PHierarchicalObject> items;
  items.reserve(100'000);
  for (int i = 0; i < 100'000; ++i) {
    // The items are built directly and not added to the root, and the clock starts only after
    // that, so the limit covers the dialog alone.
    auto item = std::make_shared<testing::TOperationsPlainItem>(htFile, "/l/f" + std::to_string(i), fRoot);
    item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), "/l/f" + std::to_string(i));
    items.push_back(std::move(item));
  }
  list->AddRange(std::move(items));
  const std::string huge(1'000'000, 'x');
  const auto started = std::chrono::steady_clock::now();
  // Null columns and an empty title are allowed as well; the title then falls back to the
  // product's.
  TItemListDialog dialog(nullptr, list, nullptr, huge, {}, {});
  dialog.show();
  PumpMainThreadQueue(50ms);
  QApplication::processEvents();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 20s);
  // The message is plain ASCII, so characters equal bytes: 2000 kept and three dots make 2003.
  EXPECT_LE(dialog.MessageLabel()->text().size(), static_cast<qsizetype>(kItemListDialogMaxMessage + 3));
  EXPECT_LT(dialog.findChildren<QWidget*>().size(), 200);  // a view over the items, not a widget per row
  testing::SaveScreenshot(dialog, "item_list_dialog_large");
}

TEST_F(ModelDialogsTest, ScanErrorsFromAWorkerAreShownOnTheMainThreadWithTheirRootKeptAlive) {
  const PResultList errors = ErrorList();
  std::string message;
  std::size_t rows = 0;
  fModals.Expect([&](QWidget& window) {
    // The dialog class declares no Q_OBJECT, so qobject_cast cannot tell it from a plain QDialog.
    auto* const dialog = dynamic_cast<TItemListDialog*>(&window);
    // A failure here leaves just this lambda; the driver then closes the window and the test goes
    // on.
    ASSERT_NE(dialog, nullptr);
    message = dialog->MessageLabel()->text().toStdString();
    rows = Rows(*dialog).size();
    ModelDialogsPress(window, "&Close");
  });
  std::thread worker([&] { TDSMDialog::ShowErrors(errors); });
  // Joining before the queue is pumped shows that the call does not wait for the dialog. If it
  // did, the worker would wait for this thread and the join would hang.
  worker.join();
  // The items do not hold their root: the queued call must.
  std::weak_ptr<testing::TOperationsTestRoot> root = fRoot;
  fRoot.reset();
  // The test still holds the list and its items, but no longer the root, so the queued call is
  // what keeps it alive.
  EXPECT_FALSE(root.expired());
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (fModals.Shown() == 0 && std::chrono::steady_clock::now() < deadline) PumpMainThreadQueue(10ms);
  EXPECT_EQ(fModals.Shown(), 1);
  EXPECT_EQ(message, "Errors detected within the last scan.");
  EXPECT_EQ(rows, 3U);
  // The root must be released once the dialog has closed; the extra round lets the queue finish
  // its work before that is checked.
  PumpMainThreadQueue(10ms);
  EXPECT_TRUE(root.expired());
}

TEST_F(ModelDialogsTest, PathsNotFoundWarnsWithTheCommaTextAndNothingWithoutPaths) {
  // No action is queued for this call, so a window appearing here would be counted as unexpected.
  EXPECT_EQ(TDSMDialog::ShowPathsNotFoundError({}), TQelDialogResult::drNone);
  EXPECT_EQ(fModals.Unexpected(), 0);
  std::string labels;
  fModals.Expect([&](QWidget& window) {
    labels = ModelDialogsLabels(window);
    testing::SaveScreenshot(window, "paths_not_found");
    ModelDialogsPress(window, "&Close");
  });
  EXPECT_EQ(TDSMDialog::ShowPathsNotFoundError({"/mnt/a", "/mnt/b"}), TQelDialogResult::drClose);
  EXPECT_EQ(fModals.Shown(), 1);
  EXPECT_NE(labels.find("/mnt/a,/mnt/b"), std::string::npos) << labels;
  EXPECT_NE(labels.find("The path(s) could not be accessed and will be skipped."), std::string::npos) << labels;
}

TEST_F(ModelDialogsTest, AnErrorMessageShowsItsTextAndAnswersTheButtonPressed) {
  std::string labels;
  fModals.Expect([&](QWidget& window) {
    labels = ModelDialogsLabels(window);
    testing::SaveScreenshot(window, "error_message");
    ModelDialogsPress(window, "&Retry");
  });
  // The message does not contain /srv/x, so the path has to be added in front and both texts must
  // be found in the labels.
  EXPECT_EQ(TDSMDialog::ShowErrorMessage("Access denied", "/srv/x", {TQelDialogButton::dbRetry, TQelDialogButton::dbCancel}),
            TQelDialogResult::drRetry);
  EXPECT_NE(labels.find("/srv/x"), std::string::npos) << labels;
  EXPECT_NE(labels.find("Access denied"), std::string::npos) << labels;
}

TEST_F(ModelDialogsTest, ForceDeleteAsksOnlyForARootWithoutRecycleBin) {
  const auto binless = testing::TOperationsTestRoot::Create("/n", kModelDialogsNoBinRootType);
  const THierarchicalObjects local{fRoot->AddItem(htFile, "/l/a")};
  const THierarchicalObjects remote{binless->AddItem(htFile, "/n/b")};
  // Without the binless root no window may appear and the answer is true. With it, Yes gives true
  // and Cancel gives false.
  const struct {
    bool WithBinless;
    const char* Press;  // nullptr: no dialog expected
    bool Expected;
  } cases[] = {{false, nullptr, true}, {true, "&Yes", true}, {true, "&Cancel", false}};
  for (const auto& c : cases) {
    TItemsByRoot source{{fRoot, local}};
    // Placed after the root that supports deleting, so the function has to pass over the first one
    // and go on to find it.
    if (c.WithBinless) source.push_back({binless, remote});
    std::string labels;
    if (c.Press != nullptr)
      fModals.Expect([&](QWidget& window) {
        labels = ModelDialogsLabels(window);
        ModelDialogsPress(window, c.Press);
      });
    // The counter runs on through all cases, so the difference is compared and not the total.
    const int before = fModals.Shown();
    EXPECT_EQ(TDSMDialog::ShowForceDeleteConfirmation(source), c.Expected) << c.Press;
    EXPECT_EQ(fModals.Shown() - before, c.Press != nullptr ? 1 : 0);
    if (c.Press != nullptr) {
      EXPECT_NE(labels.find("Some of the items can not be moved to the recycle bin."), std::string::npos) << labels;
    }
  }
}

}  // namespace
}  // namespace qel
