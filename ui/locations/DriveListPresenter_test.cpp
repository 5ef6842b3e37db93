#include "ui/locations/DriveListPresenter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTreeView>

#include "core/Translate.h"
#include "core/paths/MountTable.h"
#include "core/paths/Path.h"
#include "core/text/StringUtils.h"
#include "core/threading/QuietEnvironment.h"
#include "enumerators/NetworkPaths.h"
#include "model/PresenterIDs.h"
#include "model/PresenterManager.h"
#include "ntfs/search/MftSearchOptions.h"
#include "shell/controls/DriveList.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxPresenter.h"
#include "ui/searchbox/SearchBoxTesting.h"

namespace qel {
namespace {

using TPaths = std::vector<std::string>;

// The engine's root changes in the order they were asked for; a path in
// Refused makes AddImage fail as the engine does for a location it cannot read.
// With SlowMs, each place takes that long to answer: queued adds wait until
// AnswerQueuedAdds, as the engine's worker would.
class TDlpRecordingEngine final : public testing::TRecordingSearchEngine {
 public:
  std::shared_ptr<IHierarchicalRoot> AddImage(const std::string& pPath, bool) override {
    if (SlowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(SlowMs));
    if (Refused.count(pPath) != 0) throw EOSError(platform::winerror::ERROR_ACCESS_DENIED, pPath);
    Changes.push_back("+" + pPath);
    Roots.insert(pPath);
    return nullptr;
  }
  void QueueAddImage(const std::string& pPath, TImageAdded pAdded) override {
    if (SlowMs == 0) return IMftSearch::QueueAddImage(pPath, std::move(pAdded));
    QueuedAdds.emplace_back(pPath, std::move(pAdded));
  }
  void AnswerQueuedAdds() {
    SlowMs = 0;
    for (auto& [path, added] : std::exchange(QueuedAdds, {})) IMftSearch::QueueAddImage(path, std::move(added));
  }
  void RemoveImage(const std::string& pPath, bool) override {
    std::erase_if(QueuedAdds, [&](const auto& queued) { return queued.first == pPath; });
    Changes.push_back("-" + pPath);
    Roots.erase(pPath);
  }
  // What a rescan refills, as the engine decides it: the request's paths but
  // those related to one it is told to leave out.
  void RefreshRoots(const TSearchPaths& pLeftOut) override {
    if (!Request) return;
    const TSearchPaths paths = Request->GetSearchPaths();
    for (int i = 0; i < paths->GetCount(); ++i)
      if (!pLeftOut || !TPath::ContainsRelatedPath(pLeftOut, paths->GetItem(i))) Refilled.insert(paths->GetItem(i));
  }
  [[nodiscard]] std::shared_ptr<IMftSearchOptions> GetSearchOptions() const override { return Request; }
  std::vector<std::string> Changes;
  std::set<std::string> Roots;
  std::set<std::string> Refused;
  std::shared_ptr<TMftSearchOptions> Request;
  std::set<std::string> Refilled;
  int SlowMs = 0;
  std::vector<std::pair<std::string, TImageAdded>> QueuedAdds;
};

// Counts the starts the strip asks the search box for.
class TDlpSearchBox final : public TDisposableObject,
                            public virtual IPresenter<IHierarchicalObject>,
                            public virtual ISearchBoxPresenter {
 public:
  void Update(const std::shared_ptr<IHierarchicalObject>&, TUpdateLevel) override {}
  [[nodiscard]] std::shared_ptr<IPresenterManager<IHierarchicalObject>> GetPresenterManager() const override {
    return nullptr;
  }
  void Dispose() override {}
  void OpenMoveDialog() override {}
  void OpenFileGroupsDialog(QObject*) override {}
  void OpenContentFilterDialog(QObject*) override {}
  void OpenExcludePatternDialog(QObject*) override {}
  void ToggleQueryComposer(QObject*) override {}
  void ShowDateAccessedFilter(QObject*) override {}
  void ShowDateCreatedFilter(QObject*) override {}
  void ShowDateModifiedFilter(QObject*) override {}
  void SearchForTerms(const std::vector<std::string>&) override {}
  void StartSearch(int, bool) override { ++Starts; }
  void HistorySettingChanged() override {}
  void UpdateColumnGalleries() override {}
  void ClearSearch() override {}
  void StopSearch() override {}
  void MainWindowMoved() override {}
  void SizeFilterChanged() override {}
  int Starts = 0;
};

platform::TMountEntry DlpMount(std::string mountPoint) {
  platform::TMountEntry mount;
  mount.MountPoint = std::move(mountPoint);
  mount.FileSystemType = "ext4";
  mount.Source = "/dev/sda1";
  return mount;
}

// A user in a temporary folder (home with XDG user folders, options in
// Settings.xml), a recording engine and search box, and a presenter over a
// host widget made on demand.
class DriveListPresenterTest : public ::testing::Test {
 protected:
  DriveListPresenterTest() {
    for (const char* folder : {"home/Documents", "home/Downloads", "config", "data", "work/a", "work/b", "work/c"})
      std::filesystem::create_directories(fRoot / folder);
    for (const char* file : {"home/Documents/d.txt", "home/Downloads/d.bin", "work/a/1", "work/b/1", "work/c/1"})
      (void)fRoot.WriteFile(file, "x");
    (void)fRoot.WriteFile("config/user-dirs.dirs",
                          "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
    fManager->RegisterPresenter(presenter_ids::SearchBox, fSearchBox, false);
    fHost.resize(700, 26);
  }
  ~DriveListPresenterTest() override {
    if (fPresenter) fPresenter->Dispose();
  }

  TDriveListPresenter& Make(TDriveListPresenterServices services = {}) {
    services.HasRoot = [this](const std::string& path) { return fEngine->Roots.count(path) != 0; };
    services.ListFactory = [](QWidget* parent) -> TQelCustomFileList* {
      // No volumes of the machine: only what the test adds.
      auto* list = new TLocationDriveList(parent);
      list->SetSpaceQuery([](const std::string&) { return TDriveSpace{1000, 500, TDriveType::dtFixed}; });
      return list;
    };
    if (fPresenter) fPresenter->Dispose();
    fPresenter.reset();
    fPresenter = New<TDriveListPresenter>(&fHost, fManager, fEngine, fOptions, std::move(services));
    return *fPresenter;
  }
  [[nodiscard]] std::string Work(const char* name) const { return fRoot / (std::string("work/") + name); }
  [[nodiscard]] TPaths LabelTexts() const {
    TPaths texts;
    for (auto* label : fPresenter->Panel().Labels()) texts.push_back(label->GetPath());
    return texts;
  }
  void Tick(const std::string& path, bool checked) {
    auto* item = fPresenter->Panel().DriveList().ReturnItemInList(path);
    ASSERT_NE(item, nullptr) << path;
    item->SetCheckState(checked ? TQelSelectionState::ssChecked : TQelSelectionState::ssUnChecked);
  }
  [[nodiscard]] std::shared_ptr<tolvane::TGlobalOptions> ReadOptions() const {
    return New<tolvane::TGlobalOptions>(
        TGlobalOptionsConfig::Create(fRoot / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, true));
  }

  platform::testing::TScopedRegistryRoot fRegistry;
  const testing::TTemporaryFolder fRoot;
  const testing::TQuietScopedEnvironment fHome{"HOME", fRoot / "home"};
  const testing::TQuietScopedEnvironment fConfig{"XDG_CONFIG_HOME", fRoot / "config"};
  const testing::TQuietScopedEnvironment fData{"XDG_DATA_HOME", fRoot / "data"};
  const TScopedMountTable fMounts{{DlpMount("/"), DlpMount(fRoot.Path())}};
  std::shared_ptr<tolvane::TGlobalOptions> fOptions = ReadOptions();
  std::shared_ptr<TDlpRecordingEngine> fEngine = New<TDlpRecordingEngine>();
  std::shared_ptr<TDlpSearchBox> fSearchBox = New<TDlpSearchBox>();
  std::shared_ptr<TPresenterManager<IHierarchicalObject>> fManager =
      New<TPresenterManager<IHierarchicalObject>>(nullptr);
  QWidget fHost;
  std::shared_ptr<TDriveListPresenter> fPresenter;
};

TEST_F(DriveListPresenterTest, DefaultOptionsShowSuggestedPathsFirstAndRootEachSuggestedFolder) {
  Make();
  const std::string caption = SuggestedPathsCaption();
  fHost.show();
  const TPaths labels = LabelTexts();
  ASSERT_FALSE(labels.empty());
  EXPECT_EQ(labels.front(), caption);
  EXPECT_TRUE(fPresenter->IsSuggestedPathsItemChecked());
  // One root per concrete folder, none for the caption.
  EXPECT_EQ(fEngine->Changes, (TPaths{"+" + (fRoot / "home/Documents"), "+" + (fRoot / "home/Downloads")}));
  EXPECT_EQ(fOptions->GetSuggestedPaths()->GetChecked().size(), 2u);
  // Another label added later does not push the suggested entry from the front.
  fPresenter->Panel().AddPath(fRoot / "work/a", true);
  EXPECT_EQ(LabelTexts().front(), caption);
  testing::SaveScreenshot(fHost, "drive_list_strip_suggested");
}

TEST_F(DriveListPresenterTest, SuggestedPathsLabelIsReadOnlyAndManagedThroughTheLocationDialog) {
  Make();
  TPathLabelEx* label = fPresenter->Panel().PathLabel(SuggestedPathsCaption());
  ASSERT_NE(label, nullptr);
  EXPECT_TRUE(label->ReadOnly());
  EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("A list of folders recently used by the user.")));
  ASSERT_EQ(label->actions().size(), 1);
  EXPECT_EQ(label->actions().front()->text(), QStringLiteral("Manage suggested paths"));

  fOptions->SetUIStyle(TUIStyle::Dark);
  fPresenter->ApplyUIStyle();
  const QColor dark = fPresenter->Panel().palette().color(QPalette::Window);
  fOptions->SetUIStyle(TUIStyle::Light);
  fPresenter->ApplyUIStyle();
  const QColor light = fPresenter->Panel().palette().color(QPalette::Window);
  EXPECT_LT(dark.lightness(), 100);
  EXPECT_GT(light.lightness(), 200);
  fHost.show();
  fOptions->SetUIStyle(TUIStyle::Dark);
  fPresenter->ApplyUIStyle();
  testing::SaveScreenshot(fHost, "drive_list_strip_dark");
}

TEST_F(DriveListPresenterTest, ALanguageChangeRenamesTheSuggestedEntryAndTheMenu) {
  Make();
  fPresenter->Panel().PinItem(SuggestedPathsCaption(), true, false);
  const std::set<std::string> roots = fEngine->Roots;
  SetTranslator([](std::string_view text) -> std::string {
    if (text == "Suggested paths") return "Vorgeschlagene Pfade";
    if (text == "Open") return "Öffnen";
    return std::string(text);
  });
  fPresenter->LanguageChanged();
  SetTranslator({});
  EXPECT_EQ(LabelTexts().front(), "Vorgeschlagene Pfade");
  EXPECT_FALSE(fPresenter->Panel().DriveList().IsItemInList("Suggested paths"));
  EXPECT_TRUE(fPresenter->IsSuggestedPathsItemChecked("Vorgeschlagene Pfade"));
  EXPECT_TRUE(fPresenter->Panel().IsPinned("Vorgeschlagene Pfade"));
  EXPECT_TRUE(fOptions->GetShowSuggestedInDriveList());
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), TPaths{"Vorgeschlagene Pfade"});
  EXPECT_EQ(fPresenter->MenuAction(100)->text().toStdString(), "Öffnen");
  EXPECT_EQ(fEngine->Roots, roots) << "the entry stands for the same folders";
}

TEST_F(DriveListPresenterTest, TicksInTheOpenPopupMakeOneBatchAndOneSearchStart) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  Make();
  auto& panel = fPresenter->Panel();
  for (const char* name : {"b", "c"}) panel.AddPath(Work(name), false);
  fEngine->Changes.clear();
  const int startsBefore = fSearchBox->Starts;

  panel.SetPopupShowing(true);
  ASSERT_TRUE(panel.PopupShowing());
  Tick(Work("b"), true);
  Tick(Work("c"), true);
  Tick(Work("a"), false);
  EXPECT_TRUE(fEngine->Changes.empty()) << "no root changes while the popup is open";
  EXPECT_EQ(fSearchBox->Starts, startsBefore);

  panel.SetPopupShowing(false);
  const auto pump = [&] {
    QElapsedTimer timer;
    timer.start();
    while (panel.PopupShowing() && timer.elapsed() < 5000) QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  };
  pump();
  std::vector<std::string> changes = fEngine->Changes;
  std::sort(changes.begin(), changes.end());
  EXPECT_EQ(changes, (TPaths{"+" + Work("b"), "+" + Work("c"), "-" + Work("a")}));
  EXPECT_EQ(fSearchBox->Starts, startsBefore + 1);
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), (TPaths{Work("b"), Work("c")}));
}

TEST_F(DriveListPresenterTest, TheFourOptionsSurviveANewPresenterOverTheSameSettings) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(true);
  Make();
  auto& panel = fPresenter->Panel();
  panel.AddPath(Work("a"), true);
  panel.AddPath(Work("b"), false);
  panel.PinItem(Work("b"), true, false);
  panel.AddPath(Work("c"), false);
  fPresenter->Panel().Popup()->DriveList().SetSelectedPaths({Work("c")});
  fPresenter->Panel().Popup()->RemoveSelected();
  fOptions->GetSuggestedPaths()->AddOrSetValue(fRoot / "home/Downloads", false);
  fPresenter->Dispose();
  fOptions->WriteOptions();

  fOptions = ReadOptions();
  fEngine = New<TDlpRecordingEngine>();
  Make();
  EXPECT_TRUE(fOptions->GetSearchPaths().ContainsPath(Work("a")));
  EXPECT_TRUE(fOptions->GetSearchPaths().ContainsPath(SuggestedPathsCaption()));
  EXPECT_EQ(fOptions->GetPinnedPaths().Strings(), TPaths{Work("b")});
  EXPECT_TRUE(fOptions->GetDriveListExcludes().ContainsPath(Work("c")));
  EXPECT_TRUE(fOptions->GetSuggestedPaths()->ContainsPath(fRoot / "home/Downloads", TSelection::slUnchecked));
  // The user's untick of a proposal stays in force: no root for it.
  EXPECT_EQ(fEngine->Roots, (std::set<std::string>{Work("a"), Work("b"), fRoot / "home/Documents"}));
  EXPECT_TRUE(fPresenter->Panel().IsPinned(Work("b")));
  EXPECT_FALSE(fPresenter->Panel().DriveList().IsItemInList(Work("c")));
}

TEST_F(DriveListPresenterTest, ColumnLayoutIsStoredWithTheOptions) {
  Make();
  QHeaderView& header = *fPresenter->Panel().DriveList().ReportView().header();
  ASSERT_GE(header.count(), 3);
  const int widened = header.logicalIndex(1);
  const int hidden = header.logicalIndex(2);
  header.resizeSection(widened, 222);
  header.setSectionHidden(hidden, true);
  fPresenter->Dispose();
  fOptions->WriteOptions();

  fOptions = ReadOptions();
  Make();
  QHeaderView& again = *fPresenter->Panel().DriveList().ReportView().header();
  EXPECT_EQ(again.sectionSize(widened), 222);
  EXPECT_TRUE(again.isSectionHidden(hidden));
}

TEST_F(DriveListPresenterTest, ARefusedPathIsUntickedAndReportedLaterWithItsName) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  testing::TSearchBoxTestSetting errors;  // records the error dialog
  Make();
  fEngine->Refused.insert(Work("b"));
  QElapsedTimer timer;
  timer.start();
  fPresenter->Panel().AddPath(Work("b"), true);
  EXPECT_FALSE(fPresenter->Panel().DriveList().ReturnItemInList(Work("b"))->GetChecked());
  EXPECT_FALSE(fOptions->GetSearchPaths().ContainsPath(Work("b")));
  EXPECT_TRUE(errors.Errors.empty()) << "reported later, not at once";
  while (errors.Errors.empty() && timer.elapsed() < 5000) QCoreApplication::processEvents();
  ASSERT_EQ(errors.Errors.size(), 1u);
  EXPECT_GE(timer.elapsed(), 250);
  EXPECT_NE(errors.Errors.front().find(Work("b")), std::string::npos) << errors.Errors.front();
}

// Ticking a location whose place is slow to answer returns at once; the
// answer makes the root, unticks a refused location with its message, and
// is dropped for a location unticked before it came.
TEST_F(DriveListPresenterTest, ASlowPlaceIsAddedWithoutTheWindowWaiting) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  std::filesystem::create_directories(Work("d"));
  testing::TSearchBoxTestSetting errors;  // records the error dialog
  Make();
  fEngine->SlowMs = 600;
  fEngine->Refused.insert(Work("c"));
  QElapsedTimer timer;
  timer.start();
  for (const char* name : {"b", "c", "d"}) fPresenter->Panel().AddPath(Work(name), true);
  EXPECT_LT(timer.elapsed(), 300);
  Tick(Work("d"), false);
  EXPECT_EQ(fEngine->Roots, (std::set<std::string>{Work("a")}));

  fEngine->AnswerQueuedAdds();
  EXPECT_EQ(fEngine->Roots, (std::set<std::string>{Work("a"), Work("b")}));
  EXPECT_TRUE(fPresenter->Panel().DriveList().ReturnItemInList(Work("b"))->GetChecked());
  EXPECT_FALSE(fPresenter->Panel().DriveList().ReturnItemInList(Work("c"))->GetChecked());
  EXPECT_FALSE(fPresenter->Panel().DriveList().ReturnItemInList(Work("d"))->GetChecked());
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), (TPaths{Work("a"), Work("b")}));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !errors.Errors.empty(); }));
  ASSERT_EQ(errors.Errors.size(), 1u);
  EXPECT_NE(errors.Errors.front().find(Work("c")), std::string::npos) << errors.Errors.front();
}

TEST_F(DriveListPresenterTest, RootsOfUnusualEntries) {
  // Each case: options before, then an untick; which roots the engine keeps.
  struct {
    const char* name;
    std::vector<std::string> searchPaths;
    std::vector<std::string> pinned;
    std::vector<std::string> suggestedTicked;
    std::string untick;
    std::set<std::string> rootsAfter;
  } const cases[] = {
      {"an entry with a leading - gets no root", {Work("a"), std::string("-") + Work("b")}, {}, {}, "", {Work("a")}},
      {"unticking a pinned path keeps its root", {Work("a")}, {Work("a")}, {}, Work("a"), {Work("a")}},
      {"unticking a ticked suggested path keeps its root while the entry is ticked",
       {Work("a"), "Suggested paths"}, {}, {Work("a"), Work("b")}, Work("a"), {Work("a"), Work("b")}},
      {"unticking the suggested entry drops the suggested roots that are not ticked otherwise",
       {Work("a"), "Suggested paths"}, {}, {Work("a"), Work("b")}, "Suggested paths", {Work("a")}},
      {"a plain untick drops the root", {Work("a"), Work("b")}, {}, {}, Work("b"), {Work("a")}},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.name);
    fOptions = ReadOptions();
    fEngine = New<TDlpRecordingEngine>();
    fOptions->SetSearchPaths(TQelPathList(std::span<const std::string>(each.searchPaths)));
    fOptions->SetPinnedPaths(TQelPathList(std::span<const std::string>(each.pinned)));
    TDriveListPresenterServices services;
    services.SuggestedFolders = [&each] { return each.suggestedTicked; };
    Make(std::move(services));
    if (!each.untick.empty()) Tick(each.untick, false);
    EXPECT_EQ(fEngine->Roots, each.rootsAfter);
  }
}

TEST_F(DriveListPresenterTest, CommandLinePathsLeaveExactlyThoseTicked) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
  for (const std::string& named : {Work("c"), Work("c") + "/", std::string("/")}) {
    SCOPED_TRACE(named);
    fEngine = New<TDlpRecordingEngine>();
    Make();
    fPresenter->SetCommandLinePaths({named});
    const TPaths expected{named == "/" ? std::string("/") : Work("c")};
    EXPECT_EQ(fOptions->GetSearchPaths().Strings(), expected);
    EXPECT_EQ(fEngine->Roots, std::set<std::string>(expected.begin(), expected.end()));
    // Other added paths leave the strip; the list keeps them unticked.
    EXPECT_EQ(LabelTexts(), expected);
    fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
  }
}

// Any byte but NUL may stand in a folder's name here: such a folder is a
// location like any other. A location that is no path is named in a message,
// and the locations ticked before stay ticked.
TEST_F(DriveListPresenterTest, CommandLineFoldersWithAnyNameAreLocationsAndABadOneIsReported) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  for (const char* name : {"q\" <x> |y|", "star*?", "tab\there", "del\x7F"}) {
    SCOPED_TRACE(name);
    fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
    const std::string odd = Work(name);
    std::filesystem::create_directory(odd);
    fEngine = New<TDlpRecordingEngine>();
    Make();
    fPresenter->SetCommandLinePaths({odd});
    EXPECT_EQ(fOptions->GetSearchPaths().Strings(), TPaths{odd});
    EXPECT_EQ(fEngine->Roots, std::set<std::string>{odd});
    EXPECT_EQ(LabelTexts(), TPaths{odd});
  }

  // The strip saves its state as it goes: the next one starts from a and b.
  fPresenter->Dispose();
  fPresenter.reset();
  fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
  testing::TSearchBoxTestSetting errors;  // records the error dialog
  fEngine = New<TDlpRecordingEngine>();
  Make();
  fPresenter->SetCommandLinePaths({"relative/folder"});
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), (TPaths{Work("a"), Work("b")}));
  EXPECT_EQ(fEngine->Roots, (std::set<std::string>{Work("a"), Work("b")}));
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !errors.Errors.empty(); }));
  EXPECT_NE(errors.Errors.front().find("relative/folder"), std::string::npos) << errors.Errors.front();
}

// Rescan refills the locations of the request, none left out.
TEST_F(DriveListPresenterTest, RescanRefillsEveryLocationOfTheRequest) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
  fEngine->Request = New<TMftSearchOptions>();
  for (const std::string& path : {Work("a"), Work("b")}) fEngine->Request->GetSearchPaths()->Add(path);
  Make();
  fPresenter->RefreshRoots();
  EXPECT_EQ(fEngine->Refilled, (std::set<std::string>{Work("a"), Work("b")}));
}

// The password of an smb:// location, named on the command line or typed
// into the strip, reaches no label, setting or message: the server's sign-in
// is kept for its listings instead.
TEST_F(DriveListPresenterTest, TheSignInOfAnSmbLocationShowsNowhereAndIsKeptForItsServer) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  testing::TSearchBoxTestSetting errors;  // records the error dialog
  Make();
  const std::string named = "smb://127.0.0.1:9/share";
  const std::string typed = "smb://192.0.2.7/other";
  fEngine->Refused.insert(typed);
  fPresenter->SetCommandLinePaths({"smb://ws;bob:secret-7@127.0.0.1:9/share"});
  fPresenter->Panel().AddPath("smb://eve:secret-8@192.0.2.7/other", true);
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !errors.Errors.empty(); }));
  const std::string labels = JoinStrings(LabelTexts(), "|");
  fPresenter->Dispose();
  fOptions->WriteOptions();

  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), TPaths{named});
  EXPECT_EQ(fEngine->Roots, std::set<std::string>{named});
  EXPECT_NE(errors.Errors.front().find(typed), std::string::npos) << errors.Errors.front();
  std::ifstream file(fRoot / "Settings.xml", std::ios::binary);
  const std::string settings{std::istreambuf_iterator<char>(file), {}};
  EXPECT_NE(settings.find(named), std::string::npos);
  for (const std::string& text : {labels, errors.Errors.front(), settings})
    EXPECT_EQ(text.find("secret-"), std::string::npos) << text;
  const auto bob = KeptSmbSignIn(named + "/sub");
  ASSERT_TRUE(bob.has_value());
  EXPECT_EQ(bob->UserName + ";" + bob->Password + ";" + bob->Workgroup, "bob;secret-7;ws");
  ASSERT_TRUE(KeptSmbSignIn(typed).has_value());
  EXPECT_EQ(KeptSmbSignIn(typed)->Password, "secret-8");
}

// "a", "./a", "//a" and a link to a: one folder, one row, one label, one root.
TEST_F(DriveListPresenterTest, SpellingsOfOneFolderAreOneLocation) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  std::filesystem::create_directory_symlink(Work("a"), Work("link"));
  const std::string work = fRoot / "work";
  Make();
  fPresenter->SetCommandLinePaths({work + "/a", work + "/./a", work + "//a/", Work("link")});
  TQelCustomFileList& list = fPresenter->Panel().DriveList();
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !list.IsItemInList(Work("link")); }));
  TPaths rows;
  for (int i = 0; i < list.ItemCount(); ++i)
    if (list.GetFullPath(i).starts_with(work)) rows.push_back(list.GetFullPath(i));
  EXPECT_EQ(rows, TPaths{Work("a")});
  EXPECT_EQ(LabelTexts(), TPaths{Work("a")});
  EXPECT_EQ(fEngine->Roots, std::set<std::string>{Work("a")});
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), TPaths{Work("a")});
}

TEST_F(DriveListPresenterTest, ARenamedFolderMovesItsEntryAndItsRoot) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a"), Work("b")});
  fOptions->SetPinnedPaths(TQelPathList{Work("c")});
  std::vector<std::string> renames;
  TDriveListPresenterServices services;
  services.RenameRoot = [&](const std::string& from, const std::string& to) { renames.push_back(from + ">" + to); };
  Make(std::move(services));
  auto& list = dynamic_cast<TLocationDriveList&>(fPresenter->Panel().DriveList());
  const int starts = fSearchBox->Starts;
  list.ShellChangeNotification(TNotificationEvent::neFolderRename, Work("a"), Work("a2"));
  list.ShellChangeNotification(TNotificationEvent::neFolderRename, Work("c"), Work("c2"));
  list.ShellChangeNotification(TNotificationEvent::neFolderRename, Work("b"), Work("b"));  // same path: nothing
  list.ShellChangeNotification(TNotificationEvent::neFolderRename, fRoot / "other", Work("o2"));  // not ours
  EXPECT_EQ(fOptions->GetSearchPaths().Strings(), (TPaths{Work("a2"), Work("b")}));
  EXPECT_EQ(fOptions->GetPinnedPaths().Strings(), TPaths{Work("c2")});
  EXPECT_EQ(renames, (TPaths{Work("a") + ">" + Work("a2"), Work("c") + ">" + Work("c2")}));
  EXPECT_EQ(fSearchBox->Starts, starts + 2);
}

TEST_F(DriveListPresenterTest, DriveEventsTickNewDrivesAndKeepPinnedOnes) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetAutoCheckDrives(true);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  fOptions->SetPinnedPaths(TQelPathList{Work("c")});
  Make();
  auto& list = dynamic_cast<TLocationDriveList&>(fPresenter->Panel().DriveList());
  // A drive that arrives is ticked and indexed when AutoCheckDrives is on.
  list.ExcludeList().Add(Work("b"));
  list.ShellChangeNotification(TNotificationEvent::neDriveAdd, Work("b"), {});
  // The list asks the new place's drive type in the background first.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return list.IsItemInList(Work("b")); }, std::chrono::seconds(5)));
  EXPECT_EQ(list.ReturnItemInList(Work("b"))->GetCheckState(), TQelSelectionState::ssChecked);
  EXPECT_EQ(fEngine->Roots.count(Work("b")), 1u);
  EXPECT_TRUE(fOptions->GetSearchPaths().ContainsPath(Work("b")));
  // A pinned location that goes away keeps its row.
  list.SetCheckIfExists(true);
  list.ShellChangeNotification(TNotificationEvent::neDriveRemove, Work("c"), {});
  EXPECT_TRUE(list.IsItemInList(Work("c")));
}

TEST_F(DriveListPresenterTest, ContextMenuEntriesFollowTheSelection) {
  fOptions->SetIsSuggestedPathsFeatureEnabled(false);
  fOptions->SetSearchPaths(TQelPathList{Work("a")});
  Make();
  auto& panel = fPresenter->Panel();
  panel.AddPath(Work("b"), false);
  panel.AddPath(fRoot / "gone", false);
  QStringList names;
  for (QAction* action : panel.Popup()->ContextMenu().actions())
    names << (action->isSeparator() ? QStringLiteral("-") : action->text().remove(QLatin1Char('&')));
  EXPECT_EQ(names.join(QLatin1Char('|')).toStdString(),
            "Open|Browse and add path|Pin to list|Unpin from list|Add path|Remove path from list|-|Import "
            "paths from clipboard|Clear internal cache|Import paths from file...|Copy list to clipboard|Check all "
            "paths|-|Reset to default|Properties");

  struct {
    std::vector<std::string> selected;
    bool clearEnabled;
    bool openVisible;
  } const cases[] = {
      {{Work("b")}, true, true},
      {{Work("a"), Work("b")}, false, true},  // a ticked path's cache is in use
      {{fRoot / "gone"}, true, false},        // nothing to open
  };
  for (const auto& each : cases) {
    panel.DriveList().SetSelectedPaths({});
    panel.DriveList().SetSelectedPaths(each.selected);
    fPresenter->DriveListContextPopup();
    EXPECT_EQ(fPresenter->MenuAction(106)->isEnabled(), each.clearEnabled) << each.selected.size();
    EXPECT_EQ(fPresenter->MenuAction(100)->isVisible(), each.openVisible);
    EXPECT_EQ(fPresenter->MenuAction(110)->isVisible(), each.openVisible);
  }

  panel.DriveList().SetSelectedPaths({});
  panel.DriveList().SetSelectedPaths({Work("b")});
  fEngine->Changes.clear();
  fPresenter->ClearInternalCache();
  EXPECT_EQ(fEngine->Changes, TPaths{"-" + Work("b")});
  EXPECT_GE(fEngine->Discards, 1);

  panel.PinItem(Work("b"), true, false);
  fPresenter->ResetDriveList();
  EXPECT_TRUE(fOptions->GetPinnedPaths().Strings().empty());
  EXPECT_EQ(fEngine->Roots.count(Work("a")), 1u) << "a reset touches no root";
  EXPECT_TRUE(LabelTexts().empty());
  EXPECT_FALSE(panel.IsPinned(Work("b")));
}

}  // namespace
}  // namespace qel

namespace qel {
namespace {

// The index server's paths arrive from a worker; the suggested paths take
// them in on the GUI thread, and give them back when the server is no
// longer used.
TEST_F(DriveListPresenterTest, IndexServerPathsJoinTheSuggestedPathsWhileTheServerIsUsed) {
  fOptions->SetUseIndexServer(true);
  std::atomic<bool> answering{true};
  TDriveListPresenterServices services;
  services.IndexedPaths = [&](std::vector<std::string>& paths) {
    if (!answering) return false;
    paths = {Work("c")};
    return true;
  };
  Make(std::move(services));
  const auto waitFor = [](const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < deadline) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  waitFor([&] { return !fPresenter->GetIndexedPaths().empty(); });
  EXPECT_EQ(fPresenter->GetIndexedPaths(), TPaths{Work("c")});
  EXPECT_TRUE(fOptions->GetSuggestedPaths()->ContainsPath(Work("c"), TSelection::slChecked));
  EXPECT_TRUE(fEngine->Roots.count(Work("c")) != 0);

  answering = false;
  fOptions->SetUseIndexServer(false);
  fPresenter->RefreshIndexedPaths();
  waitFor([&] { return fPresenter->GetIndexedPaths().empty(); });
  waitFor([&] { return !fOptions->GetSuggestedPaths()->ContainsPath(Work("c"), TSelection::slChecked); });
  EXPECT_FALSE(fOptions->GetSuggestedPaths()->ContainsPath(Work("c"), TSelection::slChecked));
  EXPECT_FALSE(fOptions->GetIncludeCoreholdPaths());
}

}  // namespace
}  // namespace qel
