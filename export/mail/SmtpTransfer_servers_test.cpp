// The mail senders against a real SMTP server (aiosmtpd under Debian's
// python3) on 127.0.0.1, with a certificate that openssl makes per run; the
// mails that arrive are read back with Python's email package.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/CommandLine.h"
#include "core/logging/Debug.h"
#include "export/mail/CdoMessageSender.h"
#include "export/mail/MailSendWorkerItem.h"
#include "export/mail/SmtpMetaMail.h"
#include "export/mail/SmtpTransfer.h"
#include "options/locator/ServiceLocator.h"
#include "tests/LoopbackPorts.h"
#include "tests/PathsTesting.h"

namespace qel {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Taken from the path of this source file as the compiler saw it, so the Python scripts are found
// whatever the working directory is. The source tree must still be in place when the tests run.
const std::filesystem::path kTestData = std::filesystem::path(__FILE__).parent_path() / "testdata";
constexpr const char* kPython = "/usr/bin/python3";
// Ends in the two UTF-8 bytes of a non-ASCII letter, so signing in with it also covers characters
// beyond ASCII.
constexpr const char* kPassword = "S3cret-pass\xC3\xA4";

// Reads byte for byte. A file that does not exist gives an empty string and no error; SignIns()
// relies on that where a server has written no auth.log.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Collects what the command writes to standard output. The exit status is dropped, and a pipe that
// cannot be opened gives an empty string, so callers see a failure only through the missing text.
std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    // fgets stores at most 511 characters here; a longer line arrives in several pieces that are
    // joined again.
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe) != nullptr) output += buffer.data();
    pclose(pipe);
  }
  return output;
}

std::string Quoted(const std::string& text) { return QuoteArgumentForShell(text); }

// sha256sum prints 64 hex digits before the file name; the cut keeps just the digest. If the
// command prints nothing, the result is empty.
std::string Sha256(const std::string& path) { return CommandOutput("sha256sum " + Quoted(path)).substr(0, 64); }

// One certificate for the whole program, for 127.0.0.1 and localhost; it is
// its own authority.
const testing::TTemporaryFolder& Certificates() {
  // Both statics are set up once, at the first call, in this order: the command below writes into
  // the folder, so the folder has to exist first. It lasts until the program ends, so the tests
  // share one key pair.
  static const testing::TTemporaryFolder folder;
  static const bool made = [] {
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        Quoted(folder / "key.pem") + " -out " + Quoted(folder / "cert.pem") + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }();
  // The flag exists to run the command once. Its value is not passed on; SetUp notices a failure
  // by the missing cert.pem.
  static_cast<void>(made);
  return folder;
}

enum class TServerMode { Plain, StartTls, Implicit };

// One server per test, stopped with it.
class TSmtpTestServer {
 public:
  // Describes the server in one JSON object, starts the Python script with it and keeps the
  // process id. A test must check Running() before it sends.
  TSmtpTestServer(TServerMode mode, bool signIn) : fPort(testing::FreeLoopbackPort()) {
    // Pairs that each begin with a string become a JSON object, not an array of arrays. "out" is
    // the folder where Mail, RawMail and SignIns later look for the server's files.
    json config = {{"out", fFolder.Path()}, {"port", fPort}};
    config["mode"] = mode == TServerMode::Plain ? "plain" : mode == TServerMode::StartTls ? "starttls" : "implicit";
    if (mode != TServerMode::Plain) {
      config["cert"] = Certificates() / "cert.pem";
      config["key"] = Certificates() / "key.pem";
    }
    // Without these two entries the server is given no account.
    if (signIn) {
      config["user"] = "reporter";
      config["password"] = kPassword;
    }
    // The whole configuration travels as a single argument after the script's path; the first list
    // entry is the program name the process sees.
    fPid = testing::SpawnLoopbackServer(kPython, {"python3", (kTestData / "smtp_server.py").string(), config.dump()},
                                        fPort, std::chrono::seconds(30));
  }
  // Runs before the members are destroyed, so the process is stopped while its output folder still
  // exists.
  ~TSmtpTestServer() { testing::StopLoopbackServer(fPid); }
  // A copy would hold the same process id and stop the server a second time.
  TSmtpTestServer(const TSmtpTestServer&) = delete;
  TSmtpTestServer& operator=(const TSmtpTestServer&) = delete;

  [[nodiscard]] bool Running() const { return fPid > 0; }
  [[nodiscard]] unsigned Port() const { return fPort; }
  // Clearing the id makes Running() false and keeps the destructor from passing on the number of a
  // process that has ended.
  void Stop() {
    testing::StopLoopbackServer(fPid);
    fPid = 0;
  }
  // The n-th mail (from 1) as Python's email package reads it, with its envelope under "envelope".
  [[nodiscard]] json Mail(int number) const {
    const std::string name = fFolder / std::to_string(number);
    // JSON null means that no such mail arrived. Tests use it in both directions, also to show
    // that a failed send delivered nothing.
    if (!std::filesystem::exists(name + ".eml")) return nullptr;
    json result = json::parse(CommandOutput(
        std::string(kPython) + " " + Quoted((kTestData / "parse_mail.py").string()) + " " + Quoted(name + ".eml")));
    // The server's own record of the transfer (sender, recipients, TLS, sign-in) is kept apart
    // from the headers, which could say something else.
    result["envelope"] = json::parse(ReadFile(name + ".json"));
    return result;
  }
  // The undecoded text, for checks on the header lines themselves, which the parsed form no longer
  // shows.
  [[nodiscard]] std::string RawMail(int number) const { return ReadFile(fFolder / (std::to_string(number) + ".eml")); }
  [[nodiscard]] std::string SignIns() const { return ReadFile(fFolder / "auth.log"); }

 private:
  testing::TTemporaryFolder fFolder;
  unsigned fPort;
  pid_t fPid = 0;
};

class SmtpServersTest : public ::testing::Test {
 protected:
  // Runs once before the first test of the suite, since the container is shared by the whole
  // process. The mail services are registered before it is built.
  static void SetUpTestSuite() {
    RegisterMailServices();
    TQelGlobalContainer::Build();
    InstallCdoMessageSender();
  }
  void SetUp() override {
    // The path is tested first, so the import is not tried without an interpreter. A skip here
    // also leaves out the test's body.
    if (!std::filesystem::exists(kPython) ||
        std::system((std::string(kPython) + " -c 'import aiosmtpd' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "python3-aiosmtpd is not installed";
    // The first call makes the certificate. A failure shows up here and not later as a puzzling
    // TLS error.
    ASSERT_TRUE(std::filesystem::exists(Certificates() / "cert.pem")) << "openssl made no certificate";
    // The setting is global to the process; TearDown empties it again so that later tests trust
    // the system's authorities.
    SetSmtpCertificateAuthorities(Certificates() / "cert.pem");
  }
  void TearDown() override { SetSmtpCertificateAuthorities({}); }

  // Writes into the fixture's settings and gives the mail that same object. Settings changed after
  // this call therefore still apply to the mail, and a second call overwrites address, port and
  // SSL for earlier mails too.
  [[nodiscard]] std::shared_ptr<TSmtpMetaMail> SmtpMail(unsigned port, bool useSSL) const {
    fSettings->SetServerAddress("127.0.0.1");
    fSettings->SetServerPort(static_cast<std::int32_t>(port));
    fSettings->SetUseSSL(useSSL);
    const auto mail = New<TSmtpMetaMail>(fSettings);
    mail->SetMailFrom("scanner@example.org");
    // The blank entry and the trailing space are deliberate: the envelope must end up with exactly
    // two recipients.
    mail->SetMailTo("a@example.org; ;b@example.org ");
    mail->SetSubject("Report of /data/\xC3\xBC \"x\"");
    mail->SetBody("Line one\r\nLine \xE2\x9C\x93 two\r\n");
    return mail;
  }
  // The error text of a send through the work item, empty when it went out.
  static std::string SendError(const std::shared_ptr<IMail>& mail) {
    const auto item = New<TMailSendWorkerItem>(mail, nullptr, nullptr);
    // Runs the work item directly on this thread, so the error text can be read on the next line.
    item->DoWork();
    return item->ErrorMessage();
  }

  // GoogleTest builds a new fixture for each test, so no user name or SSL choice carries over to
  // the next one.
  const std::shared_ptr<TSmtpTransportSettings> fSettings = New<TSmtpTransportSettings>();
  testing::TTemporaryFolder fFolder;
};

TEST_F(SmtpServersTest, TextReportWithAttachmentsArrivesByteEqual) {
  const TSmtpTestServer server(TServerMode::Plain, false);
  ASSERT_TRUE(server.Running());
  std::string binary;
  // 7 and 256 share no factor, so any 256 steps in a row give each byte value once: 0, 7, 14 up to
  // 252 at i = 36, then 259 % 256 = 3. The file thus holds zero bytes, line breaks and high bytes.
  for (int i = 0; i < 3000; ++i) binary += static_cast<char>(i * 7 % 256);
  // The blank in this name and the accents in the next one test how attachment names are encoded.
  const std::string first = fFolder.WriteFile("chart one.png", binary);
  const std::string second = fFolder.WriteFile("r\xC3\xA9sum\xC3\xA9.txt", "no line end at the end");
  const auto mail = SmtpMail(server.Port(), false);
  // A scan path with a line break in the subject adds no header.
  mail->SetSubject("Report of /data/\xC3\xBC \"x\"\r\nBcc: evil@example.org");
  // Relative parts are resolved.
  mail->SetAttachments({first, fFolder.Path() + "/./sub/../r\xC3\xA9sum\xC3\xA9.txt"});
  // "sub/.." needs a real folder if the system resolves the path step by step.
  std::filesystem::create_directory(fFolder / "sub");
  EXPECT_EQ(SendError(mail), "");
  const json received = server.Mail(1);
  ASSERT_FALSE(received.is_null());
  // The decoded subject still holds the line break, so nothing was cut out; the next check shows
  // that it did not become a header line in the raw mail.
  EXPECT_EQ(received["subject"], "Report of /data/\xC3\xBC \"x\"\r\nBcc: evil@example.org");
  EXPECT_THAT(server.RawMail(1), Not(HasSubstr("\nBcc:")));
  EXPECT_EQ(received["body_type"], "text/plain");
  EXPECT_EQ(received["charset"], "utf-8");
  // The body was sent with CRLF; the parsed mail has plain line feeds.
  EXPECT_EQ(received["body"], "Line one\nLine \xE2\x9C\x93 two\n");
  EXPECT_EQ(received["envelope"]["from"], "scanner@example.org");
  // Two plain strings make a JSON array, so this compares the order of the recipients as well.
  EXPECT_EQ(received["envelope"]["to"], json({"a@example.org", "b@example.org"}));
  EXPECT_EQ(received["envelope"]["tls"], false);
  ASSERT_EQ(received["attachments"].size(), 2u);
  EXPECT_EQ(received["attachments"][0]["name"], "chart one.png");
  EXPECT_EQ(received["attachments"][0]["sha256"], Sha256(first));
  EXPECT_EQ(received["attachments"][1]["name"], "r\xC3\xA9sum\xC3\xA9.txt");
  EXPECT_EQ(received["attachments"][1]["sha256"], Sha256(second));
  // The subject travels only as encoded words.
  EXPECT_THAT(server.RawMail(1), HasSubstr("Subject: =?UTF-8?B?"));
}

TEST_F(SmtpServersTest, HtmlReportOverImplicitTls) {
  const TSmtpTestServer server(TServerMode::Implicit, false);
  ASSERT_TRUE(server.Running());
  const auto mail = SmtpMail(server.Port(), true);
  mail->SetFormat(TMailFormat::mfHtml);
  mail->SetBody("<html><body><p>\xE2\x9C\x93 Report</p></body></html>");
  EXPECT_EQ(SendError(mail), "");
  const json received = server.Mail(1);
  ASSERT_FALSE(received.is_null());
  EXPECT_EQ(received["body_type"], "text/html");
  EXPECT_THAT(received["body"].get<std::string>(), HasSubstr("\xE2\x9C\x93 Report"));
  EXPECT_EQ(received["envelope"]["tls"], true);
}

// This server begins in plain text, so the attempt with TLS from the first byte fails and the
// second one, with STARTTLS, delivers. The mail being number 1 and marked as TLS shows that
// nothing went out unencrypted before.
TEST_F(SmtpServersTest, SslAgainstStartTlsServerFallsBack) {
  const TSmtpTestServer server(TServerMode::StartTls, false);
  ASSERT_TRUE(server.Running());
  EXPECT_EQ(SendError(SmtpMail(server.Port(), true)), "");
  const json received = server.Mail(1);
  ASSERT_FALSE(received.is_null());
  EXPECT_EQ(received["envelope"]["tls"], true);
}

TEST_F(SmtpServersTest, BothAttemptsFailOrOneWithoutSsl) {
  // A plain server: no TLS from the start, and no STARTTLS to require.
  const TSmtpTestServer server(TServerMode::Plain, false);
  ASSERT_TRUE(server.Running());
  const std::string error = SendError(SmtpMail(server.Port(), true));
  // With SSL on, the message joins the texts of both attempts, in the order they were made.
  EXPECT_THAT(error, ::testing::StartsWith("Email connection failed. Please find further details below:\r\n\r\n"
                                           "Using encryption SSL/TLS returned error message:\r\n"));
  EXPECT_THAT(error, HasSubstr("\r\n\r\nFallback with STARTTLS returned error message:\r\n"));
  EXPECT_TRUE(server.Mail(1).is_null());

  // Against a STARTTLS-only server without SSL: one attempt, its message alone.
  const TSmtpTestServer startTls(TServerMode::StartTls, false);
  ASSERT_TRUE(startTls.Running());
  // With SSL off there is no second attempt, so the word "Fallback" must not appear.
  const std::string single = SendError(SmtpMail(startTls.Port(), false));
  EXPECT_FALSE(single.empty());
  EXPECT_THAT(single, Not(HasSubstr("Fallback")));
  EXPECT_TRUE(startTls.Mail(1).is_null());
}

TEST_F(SmtpServersTest, SignInAndAFailingSignInKeepThePasswordOutOfTheLogs) {
  const TSmtpTestServer server(TServerMode::StartTls, true);
  ASSERT_TRUE(server.Running());
  const std::string debugLog = fFolder / "debug.txt";
  // The log's path comes from the process arguments, so they are set before the debug log is
  // restarted and initialised.
  SetProcessArguments({"/DEBUGLOG", debugLog});
  TDebug::Restart();
  TDebug::EnsureInitialized();
  ::testing::internal::CaptureStderr();

  fSettings->SetUsername("reporter");
  fSettings->SetPassword(kPassword);
  fSettings->SetIsAuthenticationRequired(true);
  // SmtpMail switches SSL off in the shared settings, so it has to come before the line that
  // switches it on.
  const auto mail = SmtpMail(server.Port(), false);
  // STARTTLS is required by the server; the connection asks for TLS when SSL is on.
  fSettings->SetUseSSL(true);
  EXPECT_EQ(SendError(mail), "");
  // The same mail is sent again; it reads the changed password from the shared settings.
  fSettings->SetPassword("wrong password");
  const std::string refused = SendError(mail);

  const std::string standardError = ::testing::internal::GetCapturedStderr();
  // The log is closed before it is read below. The arguments are reset as well, ahead of the
  // checks, so that later tests do not inherit them.
  TDebug::Finalize();
  TDebug::Restart();
  SetProcessArguments({});
  EXPECT_FALSE(refused.empty());
  EXPECT_FALSE(server.Mail(1).is_null());
  EXPECT_EQ(server.Mail(1)["envelope"]["authenticated"], true);
  EXPECT_TRUE(server.Mail(2).is_null());
  // MatchesRegex must match the whole text, so there are exactly two sign-ins. Each send makes two
  // attempts, but the first one fails at TLS and never gets as far as the credentials.
  EXPECT_THAT(server.SignIns(), ::testing::MatchesRegex("(PLAIN|LOGIN) reporter ok\n(PLAIN|LOGIN) reporter refused\n"));
  EXPECT_THAT(refused, HasSubstr("Fallback with STARTTLS returned error message:"));
  const std::string log = ReadFile(debugLog);
  // Proves that the log was really written; an empty log would pass the password checks below
  // without meaning anything.
  EXPECT_THAT(log, HasSubstr("Sending the mail failed"));
  for (const std::string& text : {log, standardError, refused}) {
    EXPECT_THAT(text, Not(HasSubstr(kPassword)));
    EXPECT_THAT(text, Not(HasSubstr("wrong password")));
  }
}

TEST_F(SmtpServersTest, StoppedServerGivesTheWorkItemAnError) {
  TSmtpTestServer server(TServerMode::Plain, false);
  ASSERT_TRUE(server.Running());
  const unsigned port = server.Port();
  server.Stop();
  EXPECT_FALSE(SendError(SmtpMail(port, false)).empty());
}

TEST_F(SmtpServersTest, CdoMessageWithCharsetAndSignIn) {
  struct TCase {
    TCdoAuthenticationType Authentication;
    bool ServerSignIn;
  };
  // Each case starts its own server with its own folder, so mail 1 and the sign-in log belong to
  // that case alone.
  for (const TCase c :
       {TCase{TCdoAuthenticationType::cdoBasic, true}, TCase{TCdoAuthenticationType::cdoAnonymous, false}}) {
    const TSmtpTestServer server(TServerMode::Plain, c.ServerSignIn);
    ASSERT_TRUE(server.Running());
    const auto settings = New<TCdoTransportSettings>();
    settings->SetServerAddress("127.0.0.1");
    settings->SetServerPort(static_cast<std::int32_t>(server.Port()));
    settings->SetAuthenticationType(c.Authentication);
    // Name and password are set in the anonymous case too, which shows that the authentication
    // type decides whether they are used.
    settings->SetUsername("reporter");
    settings->SetPassword(kPassword);
    const auto message = New<TCdoMessage>(std::static_pointer_cast<ICdoTransportSettings>(settings));
    message->SetMailFrom("scanner@example.org");
    message->SetMailTo("a@example.org;b@example.org");
    // The literal is split because a hex escape takes as many hex digits as follow: without the
    // break the "e" would be read as part of \x9F.
    message->SetSubject(
        "Gr\xC3\xBC\xC3\x9F"
        "e aus M\xC3\xBCnchen");
    message->SetBody("K\xC3\xA4se und \xE2\x82\xAC");
    message->SetEncoding(TCdoCharset::ccISO_8859_15);
    EXPECT_EQ(SendError(message), "");
    const json received = server.Mail(1);
    ASSERT_FALSE(received.is_null());
    EXPECT_EQ(received["from"], "scanner@example.org");
    EXPECT_EQ(received["envelope"]["to"], json({"a@example.org", "b@example.org"}));
    EXPECT_EQ(received["subject"],
              "Gr\xC3\xBC\xC3\x9F"
              "e aus M\xC3\xBCnchen");
    // The name of the chosen character set must reach the mail, while the checks on subject and
    // body compare the decoded text in UTF-8.
    EXPECT_EQ(received["charset"], "iso-8859-15");
    // The euro sign exists in ISO-8859-15.
    EXPECT_EQ(received["body"], "K\xC3\xA4se und \xE2\x82\xAC");
    if (c.ServerSignIn)
      EXPECT_THAT(server.SignIns(), ::testing::MatchesRegex("(PLAIN|LOGIN) reporter ok\n"));
    else
      EXPECT_EQ(server.SignIns(), "");
  }
}

}  // namespace
}  // namespace qel
