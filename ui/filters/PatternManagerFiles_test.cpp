/*
 * Exports a pattern table to files, imports them into a second table and compares the rows as
 * text, then checks what a failed import or export shows and leaves behind. The fixture fills both
 * tables with different rows, so an import that did nothing would be noticed. File work ends
 * through OnFileDone, which Await turns into a plain return value; ErrorShownBy wraps such a call
 * when an error dialog is expected.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>

#include "filters/RegExPattern.h"
#include "filters/WildcardPattern.h"
#include "tests/PathsTesting.h"
#include "ui/filters/PatternManagerEx.h"
#include "ui/kit/KitTesting.h"
#include "ui/kit/ModalDialogTesting.h"

namespace qel {
namespace {

// Reads the rows back through AssignTo with itAll, so rows that are inactive or not selected count
// too. Order matters in the comparison.
std::vector<std::string> Describe(const TPatternManagerEx& manager) {
  TPatternList list;
  manager.AssignTo(list, TIncludeType::itAll);
  std::vector<std::string> lines;
  for (const auto& pattern : list.GetPatterns()) {
    // The text form: what the pattern matches, whichever way it was written.
    lines.push_back(pattern->ToString() + " " + TCustomPattern::PatternClassToString(pattern->PatternClass()) +
                    " " + TCustomPattern::PatternTypeToString(pattern->GetPatternType()));
  }
  return lines;
}

class PatternManagerFilesTest : public ::testing::Test {
 protected:
  PatternManagerFilesTest() : fSource(nullptr), fTarget(nullptr) {
    const TShellColumnId name = TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName);
    TPatternList list;
    list.Add(std::make_shared<TWildcardPattern>("*.log", name, TPatternType::ptyInclude));
    list.Add(std::make_shared<TWildcardPattern>("old report", name, TPatternType::ptyExclude));
    // Quotes around a comma: the name must not fall into two patterns in a form that uses either
    // character itself.
    list.Add(std::make_shared<TWildcardPattern>("\"a,b\"", name, TPatternType::ptyInclude));
    list.Add(std::make_shared<TRegExPattern>("^tmp[0-9]+$", name, TPatternType::ptyInclude));
    fSource.Assign(list);
    TPatternList kept;
    kept.Add(std::make_shared<TWildcardPattern>("*.keep", name, TPatternType::ptyInclude));
    fTarget.Assign(kept);
  }

  // Runs an import or export and waits for its end; the error it reported.
  static std::string Await(TPatternManagerEx& manager, const std::function<void()>& start) {
    bool done = false;
    std::string error;
    // Set before the start, so that even an import that ends at once is noticed.
    manager.OnFileDone = [&](const std::string& message) {
      done = true;
      error = message;
    };
    start();
    EXPECT_TRUE(testing::ProcessEventsUntil([&] { return done; }));
    // The handler refers to locals of this call, so it must not outlive it, not even when the wait
    // timed out.
    manager.OnFileDone = nullptr;
    return error;
  }

  // The texts of the error dialog the step shows; the dialog is closed.
  static std::string ErrorShownBy(const std::function<void()>& step) {
    std::string shown;
    // Arranged before the step runs, because a modal dialog holds the step up until someone closes
    // it.
    testing::OnModalDialog([&](QDialog& dialog) {
      for (const QLabel* label : dialog.findChildren<QLabel*>()) shown += label->text().toStdString() + "\n";
      dialog.reject();
    });
    step();
    return shown;
  }

  const testing::TTemporaryFolder fFolder;
  TPatternManagerEx fSource;
  TPatternManagerEx fTarget;
};

TEST_F(PatternManagerFilesTest, ListsRoundTripThroughEveryFileForm) {
  for (const char* name : {"list.txt", "LIST2.TXT", "list.csv", "list.xml", "list.patterns"}) {
    SCOPED_TRACE(name);
    const std::string path = fFolder / name;
    EXPECT_EQ(Await(fSource, [&] { fSource.ExportToFile(path); }), "");
    EXPECT_EQ(Await(fTarget, [&] { fTarget.ImportFromFile(path); }), "");
    // An import replaces the rows: had it appended them, the first turn would end with five lines,
    // "*.keep" and the four of the source.
    EXPECT_EQ(Describe(fTarget), Describe(fSource));
  }
  const std::string xml = fFolder / "list.xml";
  EXPECT_EQ(std::system(("xmllint --noout '" + xml + "'").c_str()), 0);
}

TEST_F(PatternManagerFilesTest, AFailedImportLeavesTheRowsAndSaysWhy) {
  const std::vector<std::string> before = Describe(fTarget);
  const std::string missing = fFolder / "missing.xml";
  const std::string shown = ErrorShownBy([&] { Await(fTarget, [&] { fTarget.ImportFromFile(missing); }); });
  EXPECT_NE(shown.find("missing.xml"), std::string::npos) << shown;
  EXPECT_EQ(Describe(fTarget), before);

  const std::string big = fFolder / "big.txt";
  static_cast<void>(fFolder.WriteFile("big.txt", "*.a\n"));
  // Grows the 4-byte file to 17 MiB, one more than the limit named in the message.
  std::filesystem::resize_file(big, 17u * 1024u * 1024u);
  const std::string refused = ErrorShownBy([&] { Await(fTarget, [&] { fTarget.ImportFromFile(big); }); });
  EXPECT_NE(refused.find(big), std::string::npos) << refused;
  EXPECT_NE(refused.find("16 MiB"), std::string::npos) << refused;
  EXPECT_EQ(Describe(fTarget), before);
}

TEST_F(PatternManagerFilesTest, AnExportThatCannotBeWrittenSaysWhy) {
  static_cast<void>(fFolder.WriteFile("in-the-way", "x"));
  // The parent is a regular file, so creating anything below it fails whatever the user's
  // permissions are.
  const std::string path = fFolder / "in-the-way/list.txt";
  std::string error;
  const std::string shown = ErrorShownBy([&] { error = Await(fSource, [&] { fSource.ExportToFile(path); }); });
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(shown.empty());
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace qel
