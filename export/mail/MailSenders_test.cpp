/*
 * Tests the mail senders without a mail server: the work item's error text, the SMTP sender's
 * retry, the mapping of CDO settings and messages, and the checks of the SMTP transfer. For the
 * SMTP sender, fakes are registered in the global container and write what they are told into one
 * record, which the tests compare with exact lists. The fixture points gRecord at that record
 * before a send and clears it afterwards. The other tests call their functions directly and need
 * no container setup.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "export/mail/CdoMessageSender.h"
#include "export/mail/MailSendWorkerItem.h"
#include "export/mail/SmtpMetaMail.h"
#include "export/mail/SmtpTransfer.h"
#include "options/locator/ServiceLocatorTesting.h"

namespace qel {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

// A mail whose Send runs the function it was given, so that a test chooses between success and a
// particular exception.
class TThrowingMail final : public TMail {
 public:
  explicit TThrowingMail(std::function<void()> pSend) : fSend(std::move(pSend)) {}
  void Send() override { fSend(); }

 private:
  std::function<void()> fSend;
};

// DoWork is called directly on the test's thread, so no pool takes part and the callback and the
// cancellation indicator can be null. Each case makes a new item, which keeps the text of one
// failure out of the next.
TEST(MailSendWorkerItemTest, ErrorTextByFailure) {
  struct TCase {
    std::function<void()> Send;
    std::string Error;
  };
  const std::vector<TCase> cases = {
      {[] {}, ""},
      {[] { throw EMailException("550 mailbox unavailable"); }, "550 mailbox unavailable"},
      {[] { throw EOSError(5); },
       "Error sending mail. Please make sure that your email client is installed correctly."},
  };
  for (const auto& c : cases) {
    const auto item = New<TMailSendWorkerItem>(New<TThrowingMail>(c.Send), nullptr, nullptr);
    item->DoWork();
    EXPECT_EQ(item->ErrorMessage(), c.Error);
  }
  // Anything else is the pool's to handle.
  const auto item =
      New<TMailSendWorkerItem>(New<TThrowingMail>([] { throw EInvalidOperation("bug"); }), nullptr, nullptr);
  EXPECT_THROW(item->DoWork(), EInvalidOperation);
  // The item is looked at through its work item interface, as a holder of IWorkItem would see it,
  // and must still be recognisable as not interruptible.
  EXPECT_NE(std::dynamic_pointer_cast<INonInterruptable>(item->AsWorkItem()), nullptr);
}

// What the fakes of the container saw.
struct TSmtpRecord {
  // Recipients and sender in the order they were added, each with its address kind.
  std::vector<std::pair<std::string, std::int32_t>> Addresses;
  // The other setter calls as "name value" texts in one list shared by the message and connection
  // fakes, so that the order across both can be checked.
  std::vector<std::string> Calls;
  // The attempts' security modes and the errors they answer ("" succeeds).
  std::vector<std::int32_t> Modes;
  // Indexed by attempt; attempts beyond the end of the list succeed.
  std::vector<std::string> Answers;
};
// The fakes are registered by type and get no constructor arguments from the test, so they reach
// the record through this pointer. It is valid between SetUp and TearDown; a fake called outside
// that span would dereference null.
TSmtpRecord* gRecord = nullptr;

class TFakeMailInfo final : public TInterfacedObject, public virtual IComMailInfo {
 public:
  void AddAttachment(const std::string& pFilePath) override { gRecord->Calls.push_back("Attachment " + pFilePath); }
  void SetHtmlBody(const std::string& pText) override { gRecord->Calls.push_back("Html " + pText); }
  void SetTextBody(const std::string& pText) override { gRecord->Calls.push_back("Text " + pText); }
  void SetSubject(const std::string& pText) override { gRecord->Calls.push_back("Subject " + pText); }
  void AddAddress(const std::string& pAddress, std::int32_t pKind) override {
    gRecord->Addresses.emplace_back(pAddress, pKind);
  }
};

class TFakeConnection final : public TInterfacedObject, public virtual IComMailServerConnection {
 public:
  void SetRequiresAuthentication(bool pValue) override {
    gRecord->Calls.push_back(std::string("Authentication ") + (pValue ? "on" : "off"));
  }
  void SetUserName(const std::string& pValue) override { gRecord->Calls.push_back("User " + pValue); }
  void SetPassword(const std::string& pValue) override { gRecord->Calls.push_back("Password " + pValue); }
  [[nodiscard]] std::int32_t GetSecurityMode() const override { return fMode; }
  // The mode stays out of Calls; the send service reads it at the moment of sending, which shows
  // the mode each attempt really used.
  void SetSecurityMode(std::int32_t pValue) override { fMode = pValue; }
  void SetServerAddress(const std::string& pValue) override { gRecord->Calls.push_back("Server " + pValue); }
  void SetPort(std::int32_t pValue) override { gRecord->Calls.push_back("Port " + std::to_string(pValue)); }

 private:
  // A send that sets no mode is recorded as -1.
  std::int32_t fMode = -1;
};

class TFakeSendService final : public TInterfacedObject, public virtual IComSendMailService {
 public:
  // Plays the server. The number of modes recorded so far is the index of this attempt, so it has
  // to be taken before the new mode is added. With the answers {"wrong version number", ""} the
  // first call has index 0 and throws, the second has index 1 and returns normally.
  void SendMail(IComMailServerConnection& pConnection, IComMailInfo&, std::int32_t pFlags) override {
    EXPECT_EQ(pFlags, 0);
    const std::size_t attempt = gRecord->Modes.size();
    gRecord->Modes.push_back(pConnection.GetSecurityMode());
    const std::string answer = attempt < gRecord->Answers.size() ? gRecord->Answers[attempt] : std::string();
    // An empty answer already means success, so "<empty>" stands for a failure whose exception
    // carries no text.
    if (!answer.empty()) throw EMailException(answer == "<empty>" ? std::string() : answer);
  }
};

// Gives each test a new record, new settings and a mail with sender, recipients, subject and body
// filled in. Tests change the settings afterwards through fSettings, the same object the mail was
// made with.
class SmtpMetaMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRecord = &fRecord;
    TQelGlobalContainer::RegisterType<IComMailInfo, TFakeMailInfo>();
    TQelGlobalContainer::RegisterType<IComMailServerConnection, TFakeConnection>();
    TQelGlobalContainer::RegisterType<IComSendMailService, TFakeSendService>();
    TQelGlobalContainer::Build();
    fSettings->SetServerAddress("smtp.example.org");
    fSettings->SetServerPort(587);
    fMail->SetMailFrom("me@example.org");
    // The blank entry between the semicolons and the space at the end are deliberate: the expected
    // result is two trimmed addresses.
    fMail->SetMailTo("a@x.org; ;b@y.org ");
    fMail->SetSubject("Subject");
    fMail->SetBody("Body");
  }
  void TearDown() override { gRecord = nullptr; }

  // The error text of a send, empty when it succeeded.
  std::string SendError() {
    // Only mail exceptions become text; another type leaves the helper and fails the test.
    try {
      fMail->Send();
      return {};
    } catch (const EMailException& e) {
      return e.what();
    }
  }

  TSmtpRecord fRecord;
  const std::shared_ptr<TSmtpTransportSettings> fSettings = New<TSmtpTransportSettings>();
  const std::shared_ptr<TSmtpMetaMail> fMail = New<TSmtpMetaMail>(fSettings);
  // These three guards are declared last and so are destroyed first, after TearDown and while
  // fMail and fSettings still exist.
  const testing::TScopedServiceRemoval fRemoveInfo{TQelGlobalContainer::ServiceName<IComMailInfo>()};
  const testing::TScopedServiceRemoval fRemoveConnection{TQelGlobalContainer::ServiceName<IComMailServerConnection>()};
  const testing::TScopedServiceRemoval fRemoveService{TQelGlobalContainer::ServiceName<IComSendMailService>()};
};

// Sends twice with the same mail: first as plain text without sign-in, then as HTML with a user
// and password. ElementsAre compares length and order, so an extra or moved call fails as well.
TEST_F(SmtpMetaMailTest, FillsMessageAndConnection) {
  fMail->SetAttachments({"/a", "/b"});
  EXPECT_EQ(SendError(), "");
  // Exactly two recipients, then the sender; no empty user or password.
  EXPECT_THAT(fRecord.Addresses, ElementsAre(Pair("a@x.org", kMailAddressTo), Pair("b@y.org", kMailAddressTo),
                                             Pair("me@example.org", kMailAddressFrom)));
  EXPECT_THAT(fRecord.Calls, ElementsAre("Authentication off", "Server smtp.example.org", "Port 587", "Text Body",
                                         "Subject Subject", "Attachment /a", "Attachment /b"));
  EXPECT_THAT(fRecord.Modes, ElementsAre(kSecurityModeNone));

  // Assigning a new value empties the record in place. Its address stays the same, so gRecord
  // remains valid for the second send.
  fRecord = {};
  fSettings->SetUsername("user");
  fSettings->SetPassword("secret");
  fSettings->SetIsAuthenticationRequired(true);
  fMail->SetFormat(TMailFormat::mfHtml);
  // Without this the two attachments of the first send would show up again in the calls below.
  fMail->SetAttachments({});
  EXPECT_EQ(SendError(), "");
  EXPECT_THAT(fRecord.Calls, ElementsAre("User user", "Password secret", "Authentication on", "Server smtp.example.org",
                                         "Port 587", "Html Body", "Subject Subject"));
}

// Each row gives the server's answers and expects the modes tried and the final error. With SSL a
// failed first attempt is followed by one with STARTTLS, and both messages are reported if that
// fails too.
TEST_F(SmtpMetaMailTest, AttemptsAndErrors) {
  struct TCase {
    bool UseSSL;
    std::vector<std::string> Answers;
    std::vector<std::int32_t> Modes;
    std::string Error;
  };
  // The second failure has no text of its own, so the combined message shows "-" in its place.
  const std::string combined =
      "Email connection failed. Please find further details below:\r\n\r\n"
      "Using encryption SSL/TLS returned error message:\r\nwrong version number\r\n\r\n"
      "Fallback with STARTTLS returned error message:\r\n-";
  const std::vector<TCase> cases = {
      // A STARTTLS-only server: the retry succeeds and nothing is reported.
      {true, {"wrong version number", ""}, {kSecurityModeSslTls, kSecurityModeStartTls}, ""},
      {true, {"wrong version number", "<empty>"}, {kSecurityModeSslTls, kSecurityModeStartTls}, combined},
      // Without SSL one attempt, and its message alone.
      {false, {"Login denied"}, {kSecurityModeNone}, "Login denied"},
      {true, {""}, {kSecurityModeSslTls}, ""},
  };
  for (const auto& c : cases) {
    // Modes must be empty again before each row, because its length selects the answer: with one
    // entry left over, the first attempt would read the second answer.
    fRecord = {};
    fRecord.Answers = c.Answers;
    fSettings->SetUseSSL(c.UseSSL);
    EXPECT_EQ(SendError(), c.Error);
    EXPECT_EQ(fRecord.Modes, c.Modes);
  }
  // Checks the placeholder for an empty first message, which the rows above don't cover.
  EXPECT_EQ(TSmtpMetaMail::CombineErrorMessages("", "x"),
            "Email connection failed. Please find further details below:\r\n\r\n"
            "Using encryption SSL/TLS returned error message:\r\n-\r\n\r\n"
            "Fallback with STARTTLS returned error message:\r\nx");
}

// The security mode follows from SSL and port together. With SSL, port 465 gives implicit TLS and
// port 587 gives STARTTLS; without SSL the result is no encryption, even on 465, as the last row
// shows. Sign-in depends on the authentication type alone.
TEST(CdoMessageSenderTest, SettingsBecomeTheConnection) {
  const auto settings = New<TCdoTransportSettings>();
  settings->SetServerAddress("mail.example.org");
  settings->SetConnectionTimeout(7);
  struct TCase {
    std::int32_t Port;
    bool UseSSL;
    TCdoAuthenticationType Authentication;
    TSmtpSecurity Security;
    bool SignIn;
    TSmtpAuthentication Method;
  };
  const std::vector<TCase> cases = {
      {25, false, TCdoAuthenticationType::cdoAnonymous, TSmtpSecurity::ssNone, false, TSmtpAuthentication::saBasic},
      {465, true, TCdoAuthenticationType::cdoBasic, TSmtpSecurity::ssImplicitTls, true, TSmtpAuthentication::saBasic},
      {587, true, TCdoAuthenticationType::cdoNTLM, TSmtpSecurity::ssStartTls, true, TSmtpAuthentication::saNtlm},
      {465, false, TCdoAuthenticationType::cdoBasic, TSmtpSecurity::ssNone, true, TSmtpAuthentication::saBasic},
  };
  for (const auto& c : cases) {
    settings->SetServerPort(c.Port);
    settings->SetUseSSL(c.UseSSL);
    settings->SetAuthenticationType(c.Authentication);
    // The SMTP flag plays no part.
    settings->SetIsAuthenticationRequired(!c.SignIn);
    const TSmtpServer server = CdoSmtpServer(*settings);
    EXPECT_EQ(server.Host, "mail.example.org");
    EXPECT_EQ(server.Port, c.Port);
    EXPECT_EQ(server.Security, c.Security) << c.Port;
    EXPECT_EQ(server.SignIn, c.SignIn) << c.Port;
    // The method is compared where a sign-in takes place; the value in the anonymous row is a
    // filler.
    if (c.SignIn) EXPECT_EQ(server.Authentication, c.Method);
    EXPECT_EQ(server.ConnectTimeoutSeconds, 7);
  }
  // A sender port of 1 makes the conversion throw. This comes last because the settings object is
  // shared with the rows above.
  settings->SetSenderPort(1);
  EXPECT_THROW(static_cast<void>(CdoSmtpServer(*settings)), EMailException);
}

// The recipient text is split into single addresses and the charset value becomes its MIME name;
// format and attachments carry over.
TEST(CdoMessageSenderTest, MessageFields) {
  const auto message = New<TCdoMessage>(*New<TSmtpTransportSettings>());
  message->SetMailFrom("me@example.org");
  message->SetMailTo("a@example.org;b@example.org");
  message->SetEncoding(TCdoCharset::ccISO_8859_1);
  message->SetFormat(TMailFormat::mfHtml);
  message->SetAttachments({"/x"});
  const TSmtpMessage smtp = CdoSmtpMessage(*message);
  EXPECT_EQ(smtp.From, "me@example.org");
  EXPECT_THAT(smtp.To, ElementsAre("a@example.org", "b@example.org"));
  EXPECT_EQ(smtp.Charset, "iso-8859-1");
  EXPECT_TRUE(smtp.Html);
  EXPECT_THAT(smtp.Attachments, ElementsAre("/x"));
}

TEST(SmtpTransferTest, HeaderTextIsAlwaysEncoded) {
  EXPECT_EQ(EncodeMailHeaderText(""), "");
  // Plain ASCII is encoded too: "Report" becomes the Base64 text UmVwb3J0 between the marks of an
  // encoded word.
  EXPECT_EQ(EncodeMailHeaderText("Report"), "=?UTF-8?B?UmVwb3J0?=");
  // A line break is data inside the word, never a new header.
  const std::string encoded = EncodeMailHeaderText("x\r\nBcc: evil@example.org");
  EXPECT_EQ(encoded.find("Bcc"), std::string::npos);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  // Long subjects fold between words of at most 75 characters, each
  // holding whole characters.
  std::string longText;
  // Each round adds a two-byte and a three-byte character, 200 bytes in all. Base64 makes 268
  // characters of them, far more than one word of 75 can hold.
  for (int i = 0; i < 40; ++i) longText += "\xC3\xA4\xE2\x9C\x93";
  const std::string folded = EncodeMailHeaderText(longText);
  std::size_t start = 0;
  int words = 0;
  while (start < folded.size()) {
    // Words are separated by a line break and a space, three characters that don't count towards
    // the word's length. After the last word, start lies beyond the end and the loop stops.
    std::size_t end = folded.find("\r\n ", start);
    if (end == std::string::npos) end = folded.size();
    EXPECT_LE(end - start, 75u);
    ++words;
    start = end + 3;
  }
  // Also catches an empty result, for which the loop would check nothing.
  EXPECT_GT(words, 1);
}

// The error has to name the file's path, which a failed connection to the local port 1 would have
// no reason to do. That shows attachments are looked at before the server is contacted.
TEST(SmtpTransferTest, MissingAttachmentIsNamedBeforeAnyConnection) {
  TSmtpServer server;
  server.Host = "127.0.0.1";
  server.Port = 1;
  TSmtpMessage message;
  message.From = "me@example.org";
  message.To = {"you@example.org"};
  message.Attachments = {"/nonexistent/report.txt"};
  try {
    SendSmtpMessage(server, message);
    ADD_FAILURE() << "no exception";
  } catch (const EMailException& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("/nonexistent/report.txt"));
  }
  // The missing file would otherwise still be able to cause the exception expected below.
  message.Attachments.clear();
  // Written into the SMTP dialogue unchanged, the line break would end the command and begin a
  // second one with another recipient.
  message.To = {"you@example.org\r\nRCPT TO:<evil@example.org>"};
  EXPECT_THROW(SendSmtpMessage(server, message), EMailException);
}

}  // namespace
}  // namespace qel
