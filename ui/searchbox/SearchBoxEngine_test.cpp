// The search box over the real engine: words typed into the real query field
// of a window search an NTFS volume image, and the real result list beside it
// shows exactly the files whose names hold the word, as ntfsls lists them.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "core/logging/ErrorDialog.h"
#include "ntfs/MftIndexTesting.h"
#include "ntfs/roots/MftRoots.h"
#include "ntfs/search/MftSearch.h"
#include "platform/RegistryTesting.h"
#include "tests/NtfsImageBuilder.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"
#include "ui/searchbox/SearchBoxTesting.h"
#include "ui/searchbox/SearchBoxWindowTesting.h"

// Qt after the engine: its "slots" macro would rename engine identifiers.
#include <QtCore/QCoreApplication>
#include <QtCore/QString>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QWidget>

namespace qel {
namespace {

using namespace std::chrono_literals;

// A dozen files and folders; some names hold "plan" in another case or next
// to non-ASCII letters, some hold "öl" in either case, others come close.
std::filesystem::path SearchBoxEngineImage(const std::filesystem::path& folder) {
  using tolvane::testing::kRootFolderRecord;
  const auto image = folder / "searchbox.img";
  tolvane::testing::FormatNtfsImage(image);
  tolvane::testing::TNtfsImageBuilder builder(image);
  builder.CreateFile(kRootFolderRecord, "Plan.txt", 10);
  builder.CreateFile(kRootFolderRecord, "explain.txt", 10);
  builder.CreateFile(kRootFolderRecord, "plän.txt", 10);
  const auto planning = builder.CreateFolder(kRootFolderRecord, "PLANNING");
  builder.CreateFile(planning, "meeting plan.doc", 100);
  builder.CreateFile(planning, "notes.txt", 100);
  const auto docs = builder.CreateFolder(kRootFolderRecord, "Docs");
  builder.CreateFile(docs, "Ölplan.pdf", 5000);
  builder.CreateFile(docs, "übersicht.txt", 10);
  builder.CreateFile(docs, "Airplane Manual.md", 10);
  const auto deep = builder.CreateFolder(builder.CreateFolder(kRootFolderRecord, "Archiv"), "SUB");
  builder.CreateFile(deep, "deep-PlAn.log", 10);
  builder.CreateFile(deep, "HEIZÖL.csv", 10);
  builder.CreateFile(deep, "Straße.txt", 10);
  builder.Close();
  return image;
}

class SearchBoxEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fSetting.Registry.IsReady());
    fOptions = fSetting.Options;
    testing::RegisterSearchBoxEngineServices();

    fImage = SearchBoxEngineImage(fSetting.Folder.Path());
    fVolume = fVolumes.Map(fImage, "volume");
    const auto root = fEngine->AddImage(fVolume, true);
    ASSERT_NE(root, nullptr);
    ASSERT_TRUE(testing::ProcessEventsUntil([&] { return !HasState(root->GetState(), rsScanning); }, 60s));
    testing::SetEngineSearchPath(*fEngine, fVolume);
    fPathsRequest = fEngine->GetSearchOptions();

    fWindow = std::make_unique<QWidget>();
    fWindow->resize(900, 420);
    fBox = std::make_unique<testing::TSearchBoxTestWindow>(*fWindow, fEngine, fOptions);
    fWindow->show();
  }
  void TearDown() override {
    fBox.reset();
    fWindow.reset();
    fEngine->DiscardSearch();
    fRoots->Dispose();
  }

  // A key pressed and released in the query field's edit; a character types itself.
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QWidget& edit = fBox->Query->EditField();
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(&edit, &release);
  }
  // Qt's key codes of Latin-1 letters are their upper-case code points.
  void Type(const QString& text) {
    for (const QChar c : text) Key(c.toUpper().unicode(), Qt::NoModifier, QString(c));
  }

  // What ntfsls lists of the image: the full paths of the files whose names
  // hold the word. The engine compares names with their case ignored (Unicode
  // simple case folding, "Ö" as "ö") and accents kept; the options ask for
  // files only.
  [[nodiscard]] std::vector<std::string> ExpectedFiles(const QString& word) const {
    std::vector<std::string> paths;
    for (const auto& entry : tolvane::testing::ListWithNtfsls(fImage)) {
      if (entry.IsFolder) continue;
      const QString name = QString::fromStdString(entry.Path).section('/', -1);
      if (name.toCaseFolded().contains(word.toCaseFolded())) paths.push_back(fVolume + "/" + entry.Path);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  [[nodiscard]] bool SearchDone(std::size_t rows) const {
    return fEngine->GetSearchOptions() != fPathsRequest && fEngine->GetState() == TSearchState::ssFinished &&
           fBox->List->RootNodeCount() == rows;
  }

  testing::TSearchBoxTestSetting fSetting;
  std::shared_ptr<tolvane::TGlobalOptions> fOptions;
  testing::TMappedVolumes fVolumes;
  std::filesystem::path fImage;
  std::string fVolume;
  const std::shared_ptr<TMftRoots> fRoots = New<TMftRoots>();
  const std::shared_ptr<TMftSearch> fEngine = New<TMftSearch>(fRoots);
  std::shared_ptr<IMftSearchOptions> fPathsRequest;
  std::unique_ptr<QWidget> fWindow;
  std::unique_ptr<testing::TSearchBoxTestWindow> fBox;
  std::vector<std::string>& fErrors = fSetting.Errors;
};

TEST_F(SearchBoxEngineTest, TypingAWordListsTheFilesWhoseNamesHoldItHalfASecondLater) {
  const std::vector<std::string> expected = ExpectedFiles("plan");
  ASSERT_EQ(expected.size(), 5u) << "Plan.txt, meeting plan.doc, Ölplan.pdf, Airplane Manual.md, deep-PlAn.log";

  // Laid out with the list taking the rest, both fields keep a line's height.
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return fWindow->isVisible(); }));
  for (const auto* field : {fBox->Query, fBox->Content})
    EXPECT_GE(field->height(), field->EditField().fontMetrics().height()) << field->objectName().toStdString();

  Type("pLaN");
  const auto lastKey = std::chrono::steady_clock::now();
  EXPECT_TRUE(fBox->Presenter->IsStartPending());
  EXPECT_EQ(fEngine->GetSearchOptions(), fPathsRequest) << "no start before the delay";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return SearchDone(expected.size()); }))
      << fBox->List->RootNodeCount() << " rows";
  EXPECT_GE(std::chrono::steady_clock::now() - lastKey, 450ms);
  EXPECT_EQ(fBox->RowPaths(), expected);
  EXPECT_FALSE(fBox->Presenter->IsStartPending());
  EXPECT_TRUE(fErrors.empty());
  testing::SaveScreenshot(*fWindow, "search_box_engine_typed");
}

TEST_F(SearchBoxEngineTest, CtrlEnterSearchesAShortWordAtOnce) {
  const std::vector<std::string> expected = ExpectedFiles("öl");
  ASSERT_EQ(expected.size(), 2u) << "Ölplan.pdf, HEIZÖL.csv";

  // Two characters schedule nothing; Ctrl+Enter starts inside the key.
  Type("öl");
  EXPECT_FALSE(fBox->Presenter->IsStartPending());
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_NE(fEngine->GetSearchOptions(), fPathsRequest) << "started without delay";
  EXPECT_FALSE(fBox->Presenter->IsStartPending()) << "no second start waits";
  ASSERT_TRUE(testing::ProcessEventsUntil([&] { return SearchDone(expected.size()); }))
      << fBox->List->RootNodeCount() << " rows";
  EXPECT_EQ(fBox->RowPaths(), expected);
  // Nothing else starts afterwards and replaces the rows.
  const auto request = fEngine->GetSearchOptions();
  (void)testing::ProcessEventsUntil([] { return false; }, 700ms);
  EXPECT_EQ(fEngine->GetSearchOptions(), request);
  EXPECT_EQ(fBox->RowPaths(), expected);
  EXPECT_TRUE(fErrors.empty());
}

}  // namespace
}  // namespace qel
