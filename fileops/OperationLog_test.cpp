/*
 * Checks the log files byte by byte against golden files and fixed strings. A frozen clock, a
 * fixed list separator and a temporary folder make the output repeatable. WriteRun drives a whole
 * operation through the same TFileOperation helpers for the text and the CSV log, and the tests
 * then compare what is on disk. Logs are disposed before their files are read.
 */
#include "fileops/OperationLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/ProductInfo.h"
#include "core/containers/ConcurrentList.h"
#include "core/dates/DateTestSupport.h"
#include "core/logging/TaskDialog.h"
#include "core/text/FormatSettings.h"
#include "core/text/StringUtils.h"
#include "fileops/FileOperation.h"
#include "model/ResultObjectsTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

// Binary mode keeps CR LF and a possible byte-order mark visible to the comparison. A file that
// cannot be opened reads as an empty string.
std::string ReadBytes(const std::string& pPath) {
  std::ifstream in(pPath, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The golden file's lines with CR LF, the program's name and version and the
// formatted size filled in.
std::string Golden(std::string_view pName, std::string_view pSize) {
  // The golden files are found beside this source through the path it was compiled under, so that
  // path must be readable when the test runs.
  const auto path = std::filesystem::path(__FILE__).parent_path() / "testdata" / pName;
  std::string text = ReadBytes(path.string());
  // Golden files have to be stored with bare LF, since a CR LF would become CR CR LF here. Line
  // ends are converted before the placeholders are filled, so inserted values keep their own
  // bytes.
  text = StringReplace(text, "\n", "\r\n", TReplaceFlags{TReplaceFlag::rfReplaceAll});
  text = StringReplace(text, "@PRODUCT@", TProductInfo::ProductName(), TReplaceFlags{TReplaceFlag::rfReplaceAll});
  text = StringReplace(text, "@VERSION@", TProductInfo::Version(), TReplaceFlags{TReplaceFlag::rfReplaceAll});
  return StringReplace(text, "@SIZE@", pSize, TReplaceFlags{TReplaceFlag::rfReplaceAll});
}

class OperationLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto settings = TFormatSettings::Invariant();
    // Has to be set before a TCSVLog is made, because its constructor copies the separator. The
    // settings are shared by the process, hence the reset in TearDown.
    settings.ListSeparator = ';';
    TFormatSettings::SetCurrent(settings);
  }
  void TearDown() override { TFormatSettings::SetCurrent(TFormatSettings::FromUserLocale()); }

  // One copy that worked, one that failed with a two-line message, then a
  // cancelled end, reported through the engine's helpers.
  void WriteRun(const std::shared_ptr<IFileOperationLogFile>& pLog) {
    TOperationWorkItemSettings settings;
    settings.FileOperationOptions.Create("/target", TFileOperationType::CopyOperation, {},
                                         TFileCollisionBehavior::KeepExisting, -1);
    settings.Logging.Logfile = pLog;
    settings.Logging.AffectedElements = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
    settings.Logging.Errors = New<TConcurrentList<std::shared_ptr<IHierarchicalObject>>>(nullptr);
    auto good = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/a;b.txt",
                                                    std::weak_ptr<IHierarchicalRoot>());
    good->SetPlain(TViewType::vt_Size, 2048);
    const auto bad = New<testing::TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/broken.txt",
                                                         std::weak_ptr<IHierarchicalRoot>());
    // The order of the calls from here to the summary is the order of lines in the golden files,
    // so changing it means changing both of them.
    pLog->WriteStart(settings.FileOperationOptions);
    pLog->WriteHeader();
    TFileOperation::ReportSuccess(settings, good, "/target/a;b.txt");
    TFileOperation::ReportError(settings, bad, "/target/broken.txt", "Access denied (5)\r\nsecond line");
    pLog->WriteAborted();
    pLog->WriteFinished();
    TFileOperation::WriteLogSummary(settings.Logging);
    pLog->Dispose();
    // Callers need this text to fill the size into the golden file, so Golden may be called with
    // fSize only after WriteRun.
    fSize = TFileOperation::GetAffectedElementsSize(settings.Logging.AffectedElements);
    // An assertion that stops WriteRun, so GetItem(0) below is not reached with an empty list.
    ASSERT_EQ(settings.Logging.Errors->GetCount(), 1);
    EXPECT_EQ(settings.Logging.Errors->GetItem(0)->GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Error)),
              "Access denied (5)\r\nsecond line");
  }

  testing::TTemporaryFolder fFolder;
  std::string fSize;
};

TEST_F(OperationLogTest, TextAndCsvLogsOfARunEqualTheirGoldenFiles) {
  // The clock stays fixed only while this object lives, so it must outlast both runs.
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 5, 1, 13, 45, 10, 0));
  // The "logs" folder does not exist yet, so this also covers the constructor making it. The name
  // is a variable because the constructor takes it by reference and may change it.
  std::string textName = fFolder / "logs/run.txt";
  WriteRun(New<TTextLog>(textName, false));
  EXPECT_EQ(textName, fFolder / "logs/run.txt");
  EXPECT_EQ(ReadBytes(textName), Golden("copy-log.golden.txt", fSize));

  // The CSV log quotes nothing: a path holding ";" stays as it is.
  std::string csvName = fFolder / "run.csv";
  WriteRun(New<TCSVLog>(csvName, false));
  EXPECT_EQ(ReadBytes(csvName), Golden("copy-log.golden.csv", fSize));
}

TEST_F(OperationLogTest, AppendingStartsWithABlankLineAndNoByteOrderMark) {
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 5, 1, 13, 45, 10, 0));
  std::string name = fFolder / "run.txt";
  // The first pass finds an empty file and writes no blank line; the second finds the first title
  // and puts one before its own.
  for (int run = 0; run < 2; ++run) {
    const auto log = New<TTextLog>(name, true);
    log->WriteStart({});
    log->Dispose();
  }
  const std::string bytes = ReadBytes(name);
  EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF"));
  // With the blank as separator, date, time and text are each followed by one, which explains the
  // blank before every CR LF.
  const std::string title = "2024-05-01 13:45:10 Log file " + TProductInfo::ProductName() + " " +
                            TProductInfo::Version() + " \r\n2024-05-01 13:45:10 Starting file operation. \r\n";
  EXPECT_EQ(bytes, title + "\r\n" + title);
  // Without appending the file is emptied.
  const auto log = New<TTextLog>(name, false);
  // Nothing was written through this log, so the empty file below results from opening it without
  // pAppend.
  log->Dispose();
  EXPECT_EQ(ReadBytes(name), "");
}

TEST_F(OperationLogTest, ALogThatCannotBeWrittenIsWrittenBesideItAndTheUserIsTold) {
  const auto now = testing::TScopedNow::AtLocal(EncodeDateTime(2024, 5, 1, 13, 45, 10, 0));
  std::vector<std::string> messages;
  // The handler takes the place of the dialog and keeps a reference to the local messages, so it
  // is removed again before any path leaves the test.
  SetTaskDialogHandler([&messages](TTaskDialogProperties& pProperties) {
    messages.push_back(pProperties.MessageText);
    return mrOk;
  });
  const std::string held = fFolder.WriteFile("Run.log", "old");
  // A file nobody may write to stands for one another process holds.
  std::filesystem::permissions(held, std::filesystem::perms::owner_read);
  // The stamp is the current time with its colons and slashes replaced by points.
  const std::string candidate = TTextLog::GetUnusedFileName(held, true);
  SetTaskDialogHandler({});
  // Root may write despite the permissions, so the name comes back unchanged and there is nothing
  // to check.
  if (candidate == held) GTEST_SKIP() << "the file stays writable (running as root)";
  EXPECT_TRUE(candidate.starts_with(fFolder / "Run(")) << candidate;
  EXPECT_TRUE(candidate.ends_with(").log")) << candidate;
  EXPECT_EQ(candidate.find(':'), std::string::npos);
  // Exactly one message is expected, and stopping here otherwise protects the index below.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("The log file \"" + held + "\" is being used by another process."), std::string::npos);
  EXPECT_NE(messages[0].find(candidate), std::string::npos);
}

}  // namespace
}  // namespace qel
