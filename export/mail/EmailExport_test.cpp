/*
 * Runs whole e-mail exports against a recording mail program and checks the arguments and
 * attachments it received. The fixture points the process-wide options and hooks at values of its
 * own and collects mail results in fResults in place of dialogs. A mail leaves only when its
 * exporter is released and its result may come from a worker, so the tests release first, then
 * pump the main thread's queue, then look. The last test stands apart and checks the registration
 * keys.
 */
#include "export/mail/EmailExport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/MainThreadQueue.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/logging/ErrorDialog.h"
#include "export/ExportQtServices.h"
#include "export/ExportTesting.h"
#include "export/mail/MailTesting.h"
#include "export/mail/MapiMessage.h"
#include "export/mail/SmtpMetaMail.h"
#include "model/ColumnSetTesting.h"
#include "model/ResultObjectsTesting.h"
#include "options/locator/ServiceLocator.h"
#include "platform/RegistryTesting.h"
#include "product/DiskSpaceGlobalOptions.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::TFakeBareResultObject;
using testing::TFakeImagePresenter;
using testing::TFakeListPresenter;
using testing::TRecordingMailProgram;
using Arguments = std::vector<std::string>;

std::shared_ptr<TFakeBareResultObject> Item(const std::string& pName) {
  auto item =
      New<TFakeBareResultObject>(THierarchicalObjectType::htFile, "/data/" + pName, std::weak_ptr<IHierarchicalRoot>());
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Name), pName);
  item->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_Title), pName);
  return item;
}

// The value after an option of the mail program's arguments; empty without it.
std::string ValueAfter(const Arguments& arguments, const std::string& option) {
  // Stops one short of the end, so an option without a value after it is passed over. The first
  // match wins.
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == option) return arguments[i + 1];
  return {};
}

// Keeps the order of the command line, which the tests rely on: "--attach a --attach b" gives a,
// then b.
std::vector<std::string> Attached(const Arguments& arguments) {
  std::vector<std::string> files;
  for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
    if (arguments[i] == "--attach") files.push_back(arguments[i + 1]);
  return files;
}

// Reports to the desktop's mail program (a recording one), under options of
// this test's own.
class EmailExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT leaves SetUp at once, so no options are created without the registry root of
    // the test.
    ASSERT_TRUE(fRegistry.IsReady());
    SetProcessArguments({});
    fOptions = New<TQELDiskSpaceGlobalOptions>(
        TGlobalOptionsConfig::Create(fFolder / "Settings.xml", TSaveBeforeDestroy::sbdNever, 0, false));
    fOptions->SetExportTitle("Weekly scan");
    fOptions->SetEmailTransportType(TEmailTransportType::ettMapi);
    fOptions->GetMail()->SetMailTo("boss@example.org");
    // Lower case on purpose: the placeholder must be found in any case.
    fOptions->GetMail()->SetSubject("Scan of %date%");
    SetMailElevationQuery([] { return false; });
    // Holds a pointer to this fixture, so TearDown has to take it out again.
    SetMailResultNotifier([this](const std::string& error, bool success) { fResults.emplace_back(error, success); });
    fPicture = fFolder.WriteFile("chart.png", "\x89PNG picture bytes");
    TExportQtServices services;
    services.MimeTypeOfExtension = [](const std::string& pExtension) {
      return pExtension == "png" ? std::string("image/png") : std::string();
    };
    // The test's picture is no real PNG and has no size to read, so each existing file counts as
    // 16 by 12 and a missing one as unreadable.
    services.ImageSize = [](const std::string& pPath) -> std::optional<TExportImageSize> {
      if (!std::filesystem::exists(pPath)) return std::nullopt;
      return TExportImageSize{16, 12};
    };
    SetExportQtServices(std::move(services));
  }
  // The hooks and the no-GUI flag outlive the fixture. They are reset here and not only in the
  // tests, so that a test that stops early leaves nothing behind for the next.
  void TearDown() override {
    SetMailElevationQuery({});
    SetMailResultNotifier({});
    SetNoGui(false);
    SetExportQtServices({});
  }

  // Exports a list and a chart as an e-mail report and releases the exporter.
  std::string Report(const std::shared_ptr<IQelProgressControl>& pProgress = New<TDummyProgressControl>()) {
    const auto columns = testing::ViewColumnSet({TViewType::vt_Name});
    TExportSettings settings;
    // One presenter with text and one with a picture, so that both branches of the body exporters
    // are used. The second item's name is not ASCII.
    settings.Presenter = {
        New<TFakeListPresenter>(std::vector<TExportItem>{Item("alpha.txt"), Item("\xC3\xBC.txt")}, columns),
        New<TFakeImagePresenter>("Size chart", fPicture)};
    settings.Progress = pProgress;
    auto exporter = New<TEmailExport>(std::string(), true);
    exporter->PerformExport(settings);
    exporter->Dispose();
    // Must be read before the reset, which drops the only reference.
    const std::string bodyFile = exporter->GetMailBodyFile();
    exporter.reset();
    // A cancelled export gives no result; waiting for one would use up the whole time limit and
    // then fail.
    if (!pProgress->IsCancellationRequested()) WaitForResult();
    return bodyFile;
  }

  // The mail goes on a worker of the pool; its result comes through the
  // main thread's queue.
  void WaitForResult() {
    // The loop itself must pump the queue, or the result would never be delivered to this thread.
    // It ends with the first result, or fails after 30 seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (fResults.empty() && std::chrono::steady_clock::now() < deadline)
      PumpMainThreadQueue(std::chrono::milliseconds(10));
    // ASSERT needs a function that returns void and leaves only this one; the calling test goes
    // on.
    ASSERT_FALSE(fResults.empty()) << "no mail result";
  }

  // Members are destroyed in reverse order, so the options go before the folder with their
  // settings file and before the registry root.
  platform::testing::TScopedRegistryRoot fRegistry;
  qel::testing::TTemporaryFolder fFolder;
  std::shared_ptr<TQELDiskSpaceGlobalOptions> fOptions;
  std::string fPicture;
  std::vector<std::pair<std::string, bool>> fResults;
};

TEST_F(EmailExportTest, TextReportWithChartAttached) {
  // Has to exist before the report is released, or the mail would not be recorded.
  const TRecordingMailProgram program;
  const std::string bodyFile = Report();
  const auto arguments = program.Arguments().value_or(Arguments{});
  const std::string today = TDateUtils::DateTimeToString(TUTCDateTime::Now().ToLocal(), false, true);
  EXPECT_EQ(ValueAfter(arguments, "--subject"), "Scan of " + today);
  EXPECT_THAT(ValueAfter(arguments, "--body"), HasSubstr("alpha.txt"));
  EXPECT_THAT(ValueAfter(arguments, "--body"), HasSubstr("\xC3\xBC.txt"));
  EXPECT_EQ(arguments.back(), "boss@example.org");
  const auto attached = Attached(arguments);
  // The picture alone: the text report travels as the body and is not attached as well.
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_EQ(std::filesystem::path(attached[0]).extension(), ".png");
  // Attachment counts from 1, so this is the content of attached[0].
  EXPECT_EQ(program.Attachment(1), "\x89PNG picture bytes");
  EXPECT_EQ(std::filesystem::path(bodyFile).filename(), "Weekly_scan_Report.txt");
  // The mail program shows no success message.
  EXPECT_THAT(fResults, ElementsAre(std::pair<std::string, bool>("", false)));
}

TEST_F(EmailExportTest, HtmlReportWithChartGoesAsTextWithReportPageFirst) {
  // Set before Report, because the exporter copies the template when it is constructed.
  fOptions->GetMail()->SetFormat(TMailFormat::mfHtml);
  const TRecordingMailProgram program;
  const std::string bodyFile = Report();
  EXPECT_EQ(std::filesystem::path(bodyFile).extension(), ".html");
  const auto arguments = program.Arguments().value_or(Arguments{});
  // The page itself is no longer the body; this fixed line has taken its place.
  EXPECT_EQ(ValueAfter(arguments, "--body"), "Please find the scan report and additional charts attached.");
  const auto attached = Attached(arguments);
  ASSERT_EQ(attached.size(), 2u);
  // CreateMailBody attached the picture first, so the page must have been put in front of it when
  // the body was moved.
  EXPECT_EQ(std::filesystem::path(attached[0]).filename(), "Report.html");
  EXPECT_THAT(program.Attachment(1), HasSubstr("alpha.txt"));
  EXPECT_EQ(std::filesystem::path(attached[1]).extension(), ".png");
}

TEST_F(EmailExportTest, SimpleBodyAttachesTheReport) {
  fOptions->SetUseSimpleMailBody(true);
  fOptions->GetMail()->SetFormat(TMailFormat::mfHtml);
  const TRecordingMailProgram program;
  const std::string bodyFile = Report();
  const auto arguments = program.Arguments().value_or(Arguments{});
  // Text over the mail program: the body stays the one line.
  EXPECT_EQ(ValueAfter(arguments, "--body"), "Weekly scan - Please find your reports attached.");
  const auto attached = Attached(arguments);
  ASSERT_FALSE(attached.empty());
  // The file goes out under its own name and in last place. With the format still HTML, the
  // one-line body would have been moved into an attachment as well.
  EXPECT_EQ(attached.back(), bodyFile);
}

TEST_F(EmailExportTest, CancelledExportWritesNoBodyAndSendsNothing) {
  const TRecordingMailProgram program;
  const auto progress = New<TDummyProgressControl>();
  // Cancelled before the export begins, so CreateMailBody returns before it picks a file name and
  // the path stays empty.
  progress->Cancel();
  EXPECT_EQ(Report(progress), "");
  EXPECT_FALSE(program.Arguments());
  EXPECT_TRUE(fResults.empty());
}

TEST_F(EmailExportTest, PreparedMailKeepsItsBodyAndTheDefaultSubject) {
  // Replaces the fixture's subject with its date, so the whole text can be compared below.
  fOptions->GetMail()->SetSubject(TMail::DefaultSubject());
  const TRecordingMailProgram program;
  const std::string attachment = fFolder.WriteFile("data.csv", "a,b");
  TEmailExport::SendTo("Prepared body", "x@example.org;y@example.org", {attachment}, "");
  WaitForResult();
  const auto arguments = program.Arguments().value_or(Arguments{});
  EXPECT_EQ(ValueAfter(arguments, "--subject"), TMail::DefaultSubject());
  EXPECT_EQ(ValueAfter(arguments, "--body"), "Prepared body");
  EXPECT_THAT(Attached(arguments), ElementsAre(attachment));
  // The list separated by semicolons arrives as two arguments, at the very end.
  EXPECT_THAT(Arguments(arguments.end() - 2, arguments.end()), ElementsAre("x@example.org", "y@example.org"));
}

TEST_F(EmailExportTest, SmtpReportChecksSettingsAndMail) {
  fOptions->SetEmailTransportType(TEmailTransportType::ettSmtp);
  const TRecordingMailProgram program;
  const auto settings = New<TExportSettings>();
  settings->Progress = New<TDummyProgressControl>();
  {
    // The block releases the exporter at its end, and that reports the invalid mail once more,
    // this time through the notifier.
    const auto exporter = New<TEmailExport>(std::string(), true);
    try {
      exporter->PerformExport(*settings);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidMailSettings& e) {
      // The sender is missing too, but the transport settings are checked first.
      EXPECT_STREQ(e.what(), "No SMTP mail server address has been set.");
    }
  }
  fOptions->GetMailTransportSettings()->SetServerAddress("127.0.0.1");
  // Drops the result from the first exporter's release, so the count below is that of the second
  // alone.
  fResults.clear();
  {
    const auto exporter = New<TEmailExport>(std::string(), true);
    try {
      exporter->PerformExport(*settings);
      ADD_FAILURE() << "no exception";
    } catch (const EInvalidMailSettings& e) {
      EXPECT_STREQ(e.what(), "No valid email address was specified for \"Mail From\".");
    }
  }
  // Released with an invalid mail: the reason is shown and nothing is sent.
  ASSERT_EQ(fResults.size(), 1u);
  // The settings are valid now, so the mail's reason stands alone, without the line break that
  // would join two.
  EXPECT_EQ(fResults[0].first, "No valid email address was specified for \"Mail From\".");
  EXPECT_FALSE(program.Arguments());
}

TEST_F(EmailExportTest, WithoutUserInterfaceAlwaysSmtp) {
  // Released, each exporter sends what it holds.
  const TRecordingMailProgram program;
  // Must come before the exporter is constructed, as the transport is chosen there. The options
  // still ask for the mail program.
  SetNoGui(true);
  {
    const auto exporter = New<TEmailExport>(std::string(), true);
    EXPECT_EQ(exporter->GetTransportType(), TEmailTransportType::ettSmtp);
    EXPECT_NE(std::dynamic_pointer_cast<TSmtpMetaMail>(exporter->GetMail()), nullptr);
  }
  // At once on this thread: the settings lack a server.
  ASSERT_EQ(fResults.size(), 1u);
  // Both reasons in one message, the mail's before the server's. PerformExport was never called,
  // so the release alone did the checking.
  EXPECT_EQ(fResults[0].first,
            "No valid email address was specified for \"Mail From\".\nNo SMTP mail server address has been set.");
  SetNoGui(false);
  fResults.clear();
  // The exporter is a temporary and goes at the end of this statement, which starts the sending.
  // The result then comes from a worker and has to be waited for.
  EXPECT_EQ(New<TEmailExport>(std::string(), true)->GetTransportType(), TEmailTransportType::ettMapi);
  WaitForResult();
  EXPECT_TRUE(program.Arguments());
}

TEST_F(EmailExportTest, SubjectPlaceholders) {
  const testing::TScopedEnvironment variable("TOLVANE_MAIL_TEST", "env value");
  const auto root =
      New<TFakeBareResultObject>(THierarchicalObjectType::htFolder, "/mnt/data", std::weak_ptr<IHierarchicalRoot>());
  root->SetText(TViewTypeHelper::ToMetaData(TViewType::vt_DisplayPath), "/mnt/data/a very long path/report");
  const std::string today = TDateUtils::DateTimeToString(TUTCDateTime::Now().ToLocal(), false, true);
  // The date goes in first. The variable is found although the two path placeholders before it
  // name none, because each closing sign is tried again as an opening one. The last percent sign
  // has no partner and stays.
  EXPECT_EQ(ReplaceSubjectPlaceholders("%Date% %SCANPATH% %scanpath% %TOLVANE_MAIL_TEST% 100%", root),
            today + " /mnt/data/a very long path/report /mnt/data/a very long path/report env value 100%");
  // Without a root the placeholder stays.
  EXPECT_EQ(ReplaceSubjectPlaceholders("%SCANPATH% %NOT_SET_ANYWHERE%", nullptr), "%SCANPATH% %NOT_SET_ANYWHERE%");
  SetSubjectPathShortener([](const std::string& path, int width) {
    EXPECT_EQ(width, 200);
    // The last six characters of the path are "report", hence "...report" below.
    return "..." + path.substr(path.size() - 6);
  });
  EXPECT_EQ(ReplaceSubjectPlaceholders("Scan %SCANPATH%", root), "Scan ...report");
  // TearDown does not reset this hook, so the test must do it.
  SetSubjectPathShortener({});
}

TEST(EmailExportRegistrationTest, ExportersByKey) {
  // Registration has to come before Build, and Build before the first Resolve.
  RegisterEmailExporters();
  TQelGlobalContainer::Build();
  // Resolve gives only the common interface; the cast shows which exporter stands behind the key.
  EXPECT_NE(std::dynamic_pointer_cast<TEmailTextBodyExport>(
                TQelGlobalContainer::Resolve<IExportMaster, std::string>("EMAILTEXT", std::string("/tmp/x.txt"))),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<TEmailHtmlBodyExport>(
                TQelGlobalContainer::Resolve<IExportMaster, std::string>("EMAILHTML", std::string("/tmp/x.html"))),
            nullptr);
}

}  // namespace
}  // namespace qel
