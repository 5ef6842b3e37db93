/*
 * Checks the desktop mail path from both ends: what reaches the mail program as arguments, and
 * what an elevated start hands to the unelevated one. The fixture replaces the elevation query,
 * the hand-over starter and the error dialog with lambdas over its own fields, so a test picks the
 * branch of Send through fElevated and reads the outcome from fHandOver and fErrors.
 * TRecordingMailProgram captures the arguments of the mail program. The round-trip test joins both
 * ends by feeding the recorded hand-over arguments back into the receiving functions.
 */
#include "export/mail/MapiMessage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/logging/ErrorDialog.h"
#include "export/mail/MailTesting.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using Arguments = std::vector<std::string>;
using ::testing::ElementsAre;

// Mails go straight to the mail program unless a test says otherwise, and
// error dialogs are recorded.
class MapiMessageTest : public ::testing::Test {
 protected:
  // Runs before each test, so no test meets the real elevation state or a real program start. The
  // lambda reads fElevated when it is asked, not when it is installed, which lets a test become
  // "root" halfway through.
  void SetUp() override {
    SetMailElevationQuery([this] { return fElevated; });
    // Records the start and returns normally, so Send sees a successful hand-over while no process
    // is created.
    SetMailHandOverStarter([this](const std::string& program, const Arguments& arguments) {
      fStartedProgram = program;
      fHandOver = arguments;
    });
    SetErrorDialogHandler(
        [this](const std::exception& error, std::string_view, bool) { fErrors.push_back(error.what()); });
  }
  // The installed lambdas hold this fixture's address. They have to be replaced here, because the
  // fixture is destroyed after the test and a later call would reach freed memory.
  void TearDown() override {
    SetMailElevationQuery({});
    SetMailHandOverStarter({});
    SetErrorDialogHandler({});
  }

  // Leaves the format at its text default and the attachments empty; tests that need more set it
  // on the returned mail.
  [[nodiscard]] std::shared_ptr<TMapiMessage> Mail(const std::string& to, const std::string& subject,
                                                   const std::string& body) const {
    const auto mail = New<TMapiMessage>();
    mail->SetMailTo(to);
    mail->SetSubject(subject);
    mail->SetBody(body);
    return mail;
  }

  // False sends straight to the mail program, true takes the hand-over. It belongs to the fixture
  // object, so each test starts with false again.
  bool fElevated = false;
  std::string fStartedProgram;
  // Stays empty as long as the starter was not called, which is how tests prove that nothing was
  // handed over.
  Arguments fHandOver;
  std::vector<std::string> fErrors;
  testing::TTemporaryFolder fFolder;
};

// The sender set here is dropped by the empty setter, so the getter still returns an empty string.
TEST_F(MapiMessageTest, NewMessageHasNoSenderAndShowsItsWindow) {
  const auto mail = New<TMapiMessage>();
  mail->SetMailFrom("me@example.org");
  EXPECT_EQ(mail->GetMailFrom(), "");
  EXPECT_EQ(mail->GetSubject(), TMail::DefaultSubject());
  EXPECT_EQ(mail->GetFormat(), TMailFormat::mfText);
  EXPECT_TRUE(mail->GetShowMapiClientWindow());
}

TEST_F(MapiMessageTest, MailProgramGetsOneArgumentPerValue) {
  const testing::TRecordingMailProgram program;
  const auto mail = Mail("a@x.org; b@y.org", "Weekly \"report\" of /data", "Line 1\nLine \xC3\xA4 2");
  const std::string first = fFolder.WriteFile("first file.txt", "one");
  const std::string second = fFolder.WriteFile("second.csv", "two");
  mail->SetAttachments({first, second});
  mail->Send();
  // Arguments() is empty when the program did not run; value_or turns that into an empty list, so
  // the matcher fails with a readable message instead of an exception.
  EXPECT_THAT(program.Arguments().value_or(Arguments{}),
              ElementsAre("--utf8", "--subject", "Weekly \"report\" of /data", "--body", "Line 1\nLine \xC3\xA4 2",
                          "--attach", first, "--attach", second, "a@x.org", "b@y.org"));
}

// Without a recipient the mail is still opened, since the user can fill in the compose window.
TEST_F(MapiMessageTest, EmptySubjectAndBodyAreLeftOut) {
  const testing::TRecordingMailProgram program;
  Mail("", "", "")->Send();
  EXPECT_THAT(program.Arguments().value_or(Arguments{}), ElementsAre("--utf8"));
}

TEST_F(MapiMessageTest, HtmlBodyTravelsAsReportPageInAPrivateFolder) {
  const testing::TRecordingMailProgram program;
  const auto mail = Mail("a@x.org", "s", "<p>\xE2\x9C\x93 report</p>");
  mail->SetFormat(TMailFormat::mfHtml);
  mail->SendToMailProgram();
  const auto arguments = program.Arguments().value_or(Arguments{});
  // One for "--utf8", two each for subject, body and attachment, and one recipient make 1 + 2 + 2
  // + 2 + 1 = 8. It is an ASSERT because the following lines index up to 6.
  ASSERT_EQ(arguments.size(), 8u);
  EXPECT_EQ(arguments[3], "--body");
  EXPECT_EQ(arguments[4], "Please find the scan report and additional charts attached.");
  EXPECT_EQ(arguments[5], "--attach");
  const std::filesystem::path page = arguments[6];
  EXPECT_EQ(page.filename(), "Report.html");
  // UTF-8 with byte-order mark, every character kept.
  EXPECT_EQ(program.Attachment(1), "\xEF\xBB\xBF<p>\xE2\x9C\x93 report</p>");
  struct stat folder {};
  ASSERT_EQ(::stat(page.parent_path().c_str(), &folder), 0);
  // Owner access only: the report may hold private data, and temporary folders are commonly shared
  // between users.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  // Sending changes the mail object itself: after the body has moved into the page, its format is
  // text.
  EXPECT_EQ(mail->GetFormat(), TMailFormat::mfText);
}

TEST_F(MapiMessageTest, LongTextBodyTravelsAsReportFile) {
  const testing::TRecordingMailProgram program;
  // One byte over the limit, 32 * 1024 + 1 = 32769, is the smallest body that has to move into a
  // file.
  const std::string body(kMaxMailProgramBody + 1, 'x');
  Mail("a@x.org", "s", body)->Send();
  const auto arguments = program.Arguments().value_or(Arguments{});
  EXPECT_EQ(arguments[4], "Please find the scan report and additional charts attached.");
  ASSERT_EQ(arguments[5], "--attach");
  EXPECT_EQ(std::filesystem::path(arguments[6]).filename(), "Report.txt");
  EXPECT_EQ(program.Attachment(1), "\xEF\xBB\xBF" + body);
  // One that fits stays the body.
  Mail("a@x.org", "s", std::string(kMaxMailProgramBody, 'y'))->Send();
  // Exactly 32768 bytes still fit, so the limit is inclusive.
  EXPECT_EQ(program.Arguments().value_or(Arguments{}).at(4), std::string(kMaxMailProgramBody, 'y'));
}

TEST_F(MapiMessageTest, FailuresOfTheMailProgram) {
  const auto html = Mail("a@x.org", "s", "<p/>");
  html->SetFormat(TMailFormat::mfHtml);
  // One attachment beside an HTML body is enough for Send to refuse the mail, before it matters
  // whether a mail program exists.
  html->SetAttachments({"/etc/hostname"});
  EXPECT_THROW(html->Send(), EInvalidOperation);
  {
    // A recipient that xdg-email would read as an option.
    const testing::TRecordingMailProgram program;
    EXPECT_THROW(Mail("--attach=/etc/shadow", "s", "b")->Send(), EMailException);
  }
  {
    const testing::TRecordingMailProgram failing(3);
    try {
      Mail("a@x.org", "s", "b")->Send();
      ADD_FAILURE() << "no exception";
    } catch (const EMailException& e) {
      // A mail program that runs but fails is reported with the same text as one that is not
      // installed.
      EXPECT_EQ(std::string(e.what()), NoMailClientText());
    }
  }
  // PATH now names just the empty test folder, so xdg-email cannot be found.
  const testing::TScopedEnvironment noPrograms("PATH", fFolder.Path());
  EXPECT_THROW(Mail("a@x.org", "s", "b")->Send(), EMailException);
}

TEST_F(MapiMessageTest, StringOverloadSplitsAtCommasAndSemicolons) {
  const testing::TRecordingMailProgram program;
  TMapiMessage::SendMail("a@x.org,b@y.org;c@z.org", "s", "b", false);
  const auto arguments = program.Arguments().value_or(Arguments{});
  ASSERT_GE(arguments.size(), 3u);
  // Recipients close the argument list, so the last three arguments are compared whatever comes
  // before them.
  EXPECT_THAT(Arguments(arguments.end() - 3, arguments.end()), ElementsAre("a@x.org", "b@y.org", "c@z.org"));
}

// The elevated start writes the switches; what reaches the receiving start
// as shell words reads back exactly, blanks and quotes included.
TEST_F(MapiMessageTest, HandOverRoundTrip) {
  fElevated = true;
  const testing::TRecordingMailProgram program;
  const std::string first = fFolder.WriteFile("it's a \"file\".txt", "one");
  const std::string second = fFolder.WriteFile("second", "two");
  const auto mail = Mail("a@x.org; b@y.org", "Report 'A' \"B\" $HOME `x`", "body \xC3\xA4\n");
  mail->SetAttachments({first, second});
  mail->Send();
  EXPECT_FALSE(program.Arguments()) << "the elevated start must not run the mail program itself";
  // Two leading switches and five pairs (recipient, subject, format, content file, first
  // attachment) give 12; the second attachment makes 14. The check keeps the iterator offsets
  // below within the vector.
  ASSERT_GE(fHandOver.size(), 12u);
  EXPECT_FALSE(fStartedProgram.empty());
  EXPECT_THAT(Arguments(fHandOver.begin(), fHandOver.begin() + 8),
              ElementsAre("/NOGUI", "/SENDMAPIMAIL", "/EMAILTO", "a@x.org; b@y.org", "/EMAILSUBJECT",
                          "Report 'A' \"B\" $HOME `x`", "/EMAILFORMAT", "TEXT"));
  EXPECT_EQ(fHandOver[8], "/EMAILCONTENTFILE");
  // Index 9 is the path of the temporary body file, which differs from run to run, so the
  // comparison resumes at 10.
  EXPECT_THAT(Arguments(fHandOver.begin() + 10, fHandOver.end()),
              ElementsAre("/EMAILATTACHMENT", first, "/EMAILATTACHMENT", second));

  std::string line;
  // Builds one shell line out of the arguments and splits it again, as a start through a shell
  // would do.
  for (const auto& argument : fHandOver) line += QuoteArgumentForShell(argument) + " ";
  const auto received = SplitShellWords(line);
  EXPECT_EQ(received, fHandOver);
  const auto read = ReadMapiHandOver(received);
  EXPECT_EQ(read->GetMailTo(), "a@x.org; b@y.org");
  EXPECT_EQ(read->GetSubject(), "Report 'A' \"B\" $HOME `x`");
  EXPECT_EQ(read->GetBody(), "body \xC3\xA4\n");
  EXPECT_EQ(read->GetAttachments(), (Arguments{first, second}));
  // fElevated is still true here, yet the mail program is expected to run. This second reading
  // also needs the body file, so the first one must have left it in place.
  EXPECT_TRUE(RunMapiHandOver(received));
  EXPECT_TRUE(program.Arguments());

  // An empty subject is not passed: the receiving start keeps its default.
  const auto untitled = Mail("a@x.org", "", "b");
  const auto withoutSubject = MapiHandOverArguments(*untitled, "/tmp/body");
  EXPECT_THAT(withoutSubject, ElementsAre("/NOGUI", "/SENDMAPIMAIL", "/EMAILTO", "a@x.org", "/EMAILFORMAT", "TEXT",
                                          "/EMAILCONTENTFILE", "/tmp/body"));
}

TEST_F(MapiMessageTest, ReceivingStartTable) {
  const std::string text = fFolder.WriteFile("body.txt", "text body");
  // The upper-case extension shows that the file name is matched without regard to case, unlike
  // the value of /EMAILFORMAT.
  const std::string html = fFolder.WriteFile("body.HTM", "<b>x</b>");
  const std::string missing = fFolder / "missing.txt";
  struct TCase {
    Arguments Switches;
    TMailFormat Format;
    std::string Subject;
    std::string Body;
    std::size_t AttachmentCount;
  };
  // The third row also covers a switch written with "-" and in lower case. In the last row the
  // subject after "/OTHER" is still read, and of the two attachment paths just the existing one
  // counts.
  const std::vector<TCase> cases = {
      // Lower-case "html" is text; the content file's name decides too.
      {{"/EMAILFORMAT", "html", "/EMAILCONTENTFILE", text},
       TMailFormat::mfText,
       TMail::DefaultSubject(),
       "text body",
       0},
      {{"/EMAILFORMAT", "HTML", "/EMAILCONTENTFILE", text},
       TMailFormat::mfHtml,
       TMail::DefaultSubject(),
       "text body",
       0},
      {{"-emailcontentfile", html}, TMailFormat::mfHtml, TMail::DefaultSubject(), "<b>x</b>", 0},
      // Missing files are left out; unknown switches skipped with their value.
      {{"/EMAILCONTENTFILE", missing, "/EMAILATTACHMENT", missing, "/EMAILATTACHMENT", text, "/OTHER", "/EMAILSUBJECT",
        "s"},
       TMailFormat::mfText,
       "s",
       "",
       1},
  };
  for (const auto& c : cases) {
    const auto mail = ReadMapiHandOver(c.Switches);
    // The second argument differs in each row, so it serves as the label of a failing case.
    EXPECT_EQ(mail->GetFormat(), c.Format) << c.Switches[1];
    EXPECT_EQ(mail->GetSubject(), c.Subject) << c.Switches[1];
    EXPECT_EQ(mail->GetBody(), c.Body) << c.Switches[1];
    EXPECT_EQ(mail->GetAttachments().size(), c.AttachmentCount) << c.Switches[1];
  }
}

TEST_F(MapiMessageTest, ReceivingStartWithoutBodySendsNothingAndAMissingProgramIsReported) {
  const testing::TRecordingMailProgram program;
  // A subject alone is not enough; the call returns false without reporting an error, which the
  // single entry expected in fErrors at the end confirms.
  EXPECT_FALSE(RunMapiHandOver(Arguments{"/EMAILSUBJECT", "s"}));
  EXPECT_FALSE(program.Arguments());
  const std::string body = fFolder.WriteFile("body.txt", "b");
  // Still root in the receiving start: it must not hand over once more.
  fElevated = true;
  {
    const testing::TScopedEnvironment noPrograms("PATH", fFolder.Path());
    EXPECT_FALSE(RunMapiHandOver(Arguments{"/EMAILCONTENTFILE", body}));
  }
  // With fElevated true, going through Send would have filled this list.
  EXPECT_TRUE(fHandOver.empty());
  EXPECT_THAT(fErrors, ElementsAre(NoMailClientText()));
}

TEST_F(MapiMessageTest, ElevatedWithoutMailProgramShowsTheErrorAndStartsNothing) {
  fElevated = true;
  const testing::TScopedEnvironment noPrograms("PATH", fFolder.Path());
  // Unlike the unelevated Send, which throws when xdg-email is missing, the elevated one reports
  // to the error dialog and returns.
  Mail("a@x.org", "s", "b")->Send();
  EXPECT_TRUE(fHandOver.empty());
  EXPECT_THAT(fErrors, ElementsAre(NoMailClientText()));
}

}  // namespace
}  // namespace qel
