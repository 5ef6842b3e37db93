#include "app/window/InstanceHandOver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include <QtWidgets/QDialog>

#include "core/threading/QuietEnvironment.h"
#include "enumerators/NetworkPaths.h"
#include "tests/PathsTesting.h"
#include "ui/kit/KitTesting.h"

namespace qel {
namespace {

using testing::TQuietScopedEnvironment;
using testing::TTemporaryFolder;
using testing::ProcessEventsUntil;

TEST(InstanceHandOverTest, WordsTable) {
  const auto isPath = [](const std::string& pWord) { return pWord == "/data/reports" || pWord == "/data/other"; };
  using S = TStartWindowShow;
  struct TCase {
    const char* CommandLine;
    bool StartMaximized;
    S Show;
    std::vector<std::string> Paths;
    std::vector<std::string> Patterns;
    std::string SearchText;
  };
  const std::vector<TCase> cases = {
      {"", false, S::Restore, {}, {}, ""},
      {"alpha beta", false, S::Restore, {}, {"alpha", "beta"}, "alpha OR beta"},
      {"name:'a b'", false, S::Restore, {}, {"name:\"a", "b\""}, "name:\"a OR b\""},
      {"\"name:'a b'\"", false, S::Restore, {}, {"name:\"a b\""}, "name:\"a b\""},
      {"/LANGUAGE de", false, S::Restore, {}, {"de"}, "de"},
      {"/IndexServerName server foo", false, S::Restore, {}, {"foo"}, "foo"},
      {"foo foo", false, S::Restore, {}, {"foo"}, "foo"},
      {"/data/reports report /data/reports", false, S::Restore, {"/data/reports"}, {"report"}, "report"},
      {"/START /data/reports foo", false, S::Restore, {}, {}, ""},
      {"/UNINSTALL_ALL", false, S::Restore, {}, {}, ""},
      {"/UNINSTALL_ALL /TRAY foo", false, S::Tray, {}, {"foo"}, "foo"},
      {"/MINIMIZED", false, S::Minimized, {}, {}, ""},
      {"/MAXIMIZED", false, S::Maximized, {}, {}, ""},
      {"", true, S::Maximized, {}, {}, ""},
      {"/NOGUI foo", false, S::None, {}, {"foo"}, "foo"},
  };
  for (const auto& c : cases) {
    const THandOverAction action = EvaluateHandOver(c.CommandLine, isPath, c.StartMaximized);
    EXPECT_EQ(action.Show, c.Show) << c.CommandLine;
    EXPECT_EQ(action.Search.SearchPaths, c.Paths) << c.CommandLine;
    EXPECT_EQ(action.Search.Patterns, c.Patterns) << c.CommandLine;
    EXPECT_EQ(action.SearchText, c.SearchText) << c.CommandLine;
    EXPECT_EQ(action.ApplySearch, !c.Paths.empty() || !c.Patterns.empty()) << c.CommandLine;
  }
}

TEST(InstanceHandOverTest, AnAbsolutePathOfAnExistingFolderIsASearchPath) {
  const TTemporaryFolder folder;
  const THandOverAction action =
      EvaluateHandOver(folder.Path() + " report " + folder.Path() + "/missing", &IsCommandLineSearchPath, false);
  EXPECT_EQ(action.Search.SearchPaths, std::vector<std::string>{folder.Path()});
  EXPECT_EQ(action.Search.Patterns, std::vector<std::string>{"report"});
}

TEST(InstanceHandOverTest, LogLineMasksSecrets) {
  const std::string line = HandOverLogLine("TMainForm", "/IndexServerCertificatePassword hush-hush-42 report");
  EXPECT_EQ(line.rfind("<TMainForm.WMCopyData: ", 0), 0u) << line;
  EXPECT_EQ(line.find("hush-hush-42"), std::string::npos) << line;
  EXPECT_NE(line.find("report>"), std::string::npos) << line;
}

// An smb:// location handed over, or named on the command line, carries no
// password into the search, its locations or the log line; the sign-in is
// kept for the server.
TEST(InstanceHandOverTest, AnSmbPasswordReachesNeitherTheLocationsNorTheLogLine) {
  // Logged before anything took the sign-in: the log's own guard holds.
  const std::string line = HandOverLogLine("TMainForm", "smb://ann:secret-5@192.0.2.5/share");
  EXPECT_EQ(line.find("secret-5"), std::string::npos) << line;

  const THandOverAction action =
      EvaluateHandOver("smb://ws;bob:secret-9@192.0.2.9/share report", &IsCommandLineSearchPath, false);
  EXPECT_EQ(action.Search.SearchPaths, std::vector<std::string>{"smb://192.0.2.9/share"});
  EXPECT_EQ(action.SearchText, "report");
  const auto kept = KeptSmbSignIn("smb://192.0.2.9/share");
  ASSERT_TRUE(kept.has_value());
  EXPECT_EQ(kept->UserName + ";" + kept->Password + ";" + kept->Workgroup, "bob;secret-9;ws");
}

TEST(InstanceHandOverTest, HandOverWaitsForTheModalDialogToClose) {
  std::vector<std::string> handled;
  THandOverQueue queue([&](const std::string& pText) { handled.push_back(pText); });
  queue.Receive("first");
  EXPECT_EQ(handled, std::vector<std::string>{"first"});

  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  ASSERT_TRUE(ProcessEventsUntil([] { return QApplication::activeModalWidget() != nullptr; }));
  queue.Receive("second");
  queue.Receive("third");
  EXPECT_EQ(queue.Pending(), 2u);
  EXPECT_EQ(handled.size(), 1u);

  dialog.accept();
  EXPECT_TRUE(ProcessEventsUntil([&] { return handled.size() == 3; }));
  EXPECT_EQ(handled, (std::vector<std::string>{"first", "second", "third"}));
}

TEST(InstanceHandOverTest, SecondStartHandsItsCommandLineToTheFirst) {
  const TTemporaryFolder runtime;
  ASSERT_EQ(::chmod(runtime.Path().c_str(), 0700), 0);
  const TQuietScopedEnvironment environment("XDG_RUNTIME_DIR", runtime.Path());
  const std::string title = "Tolvane HandOver Test";

  TSingleInstanceStart first = RunSingleInstanceGuard(title, true, "");
  ASSERT_NE(first.Guard, nullptr);
  EXPECT_FALSE(first.EndThisStart);
  QObject owner;
  std::vector<std::string> received;
  ASSERT_TRUE(InstallInstanceHandOverReceiver(*first.Guard, owner,
                                              [&](const std::string& pText) { received.push_back(pText); }));

  // Single instance off: no lock taken, nothing handed over, this start runs.
  const TSingleInstanceStart free = RunSingleInstanceGuard(title, false, "ignored");
  EXPECT_EQ(free.Guard, nullptr);
  EXPECT_FALSE(free.EndThisStart);

  const TSingleInstanceStart second = RunSingleInstanceGuard(title, true, "/data \"two words\" foo");
  EXPECT_EQ(second.Guard, nullptr);
  EXPECT_TRUE(second.EndThisStart);
  EXPECT_TRUE(ProcessEventsUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<std::string>{"/data \"two words\" foo"});
}

}  // namespace
}  // namespace qel
