/*
 * Exercises address syntax, validation of mails and settings, assignment between objects and the
 * order of checks in a CDO message's Send, all without a server. Two tables drive the address and
 * SMTP checks; the other tests build objects and change them step by step, so their later
 * expectations depend on the earlier calls. The expected error texts are the English ones, so they
 * hold only while translation leaves those texts unchanged. The last test installs a program-wide
 * sender and removes it again.
 */
#include "product/MailSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Core.h"
#include "core/Exceptions.h"

namespace qel {
namespace {

// TMail leaves Send pure virtual and so cannot be created itself; the empty override makes its
// shared behaviour testable.
class TSilentMail final : public TMail {
 public:
  void Send() override {}
};

// One row: the text, the two switches handed to IsValidAddress in the same order, and the expected
// answer. Rows are filled by position, so swapped flags would still compile.
struct TAddressCase {
  std::string Text;
  bool Extended;
  bool Multiple;
  bool Valid;
};

TEST(MailAddressTest, SyntaxTable) {
  const std::vector<TAddressCase> cases = {
      {"john.doe@example.org", true, false, true},
      {"John.Doe@Example.ORG", false, false, true},
      {"", true, false, false},
      {"a@b", true, false, false},                 // no full stop in the domain
      {"a@example.c-m", true, false, false},       // hyphen in the last label
      {"a@example.c_m", true, false, false},       // underscore in the last label
      {"a@sub-1.example.org", false, false, true},
      {"a+tag@example.org", true, false, true},
      {"a+tag@example.org", false, false, false},  // "+" only in the extended local part
      {"o'neil@example.org", true, false, false},  // no apostrophe in a dot-atom
      {"a..b@example.org", true, false, false},
      {"\"john doe\"@example.org", true, false, false},  // a blank is no quoted character
      {"\"john\\ doe\"@example.org", true, false, true},
      {"\"a;b\"@example.org", true, true, true},   // the quoted ";" does not split
      {"a@x.org;b@y.org", true, true, true},
      {"a@x.org; b@y.org ", true, true, true},
      {"a@x.org;b@y.org", true, false, false},     // a list where one address is required
      {"a@x.org,b@y.org", true, true, false},      // no split at "," in the extended syntax
      {"a@x.org,b@y.org", false, true, true},
      {"a@x.org;b@y.org", false, true, true},
      {"a@x.org;", true, true, false},             // the empty last item fails
      {"a@x.org; ;b@y.org", true, true, false},
      // A line break, escaped in a quoted local part or not, could start a header.
      {"\"a\\\nBcc: x@evil.org\"@example.org", true, false, false},
      {"a@example.org\r\n", true, false, false},
      {"a@example.org\n", false, false, false},
  };
  // EXPECT_EQ lets the loop go on after a failure, and the streamed text identifies the row.
  for (const auto& c : cases)
    EXPECT_EQ(TMail::IsValidAddress(c.Text, c.Extended, c.Multiple), c.Valid)
        << "\"" << c.Text << "\" extended " << c.Extended << " multiple " << c.Multiple;
}

TEST(MailTest, IsValidNamesTheFirstFailingField) {
  const auto mail = New<TSilentMail>();
  // Both fields are bad at this point, the sender being empty, so the text expected next shows
  // that the sender is tested first.
  mail->SetMailTo("not an address");
  EXPECT_FALSE(mail->IsValid());
  EXPECT_EQ(mail->ErrorMessage(), "No valid email address was specified for \"Mail From\".");
  // The same list passes as recipients further down; as a sender it fails because only one address
  // is allowed there.
  mail->SetMailFrom("a@x.org;b@y.org");
  EXPECT_FALSE(mail->IsValid());
  EXPECT_EQ(mail->ErrorMessage(), "No valid email address was specified for \"Mail From\".");
  mail->SetMailFrom("me@example.org");
  EXPECT_FALSE(mail->IsValid());
  EXPECT_EQ(mail->ErrorMessage(), "No valid email address was specified for \"Mail To\".");
  mail->SetMailTo("a@x.org;b@y.org");
  EXPECT_TRUE(mail->IsValid());
  // The earlier failure's text must be gone, which depends on IsValid clearing it before it tests.
  EXPECT_EQ(mail->ErrorMessage(), "");
}

TEST(MailTest, NewMailAndAssign) {
  const auto source = New<TSilentMail>();
  EXPECT_EQ(source->GetSubject(), TMail::DefaultSubject());
  EXPECT_EQ(source->GetFormat(), TMailFormat::mfText);
  EXPECT_TRUE(source->GetAttachments().empty());
  source->SetMailFrom("me@example.org");
  source->SetMailTo("you@example.org");
  source->SetSubject("Weekly");
  source->SetBody("body");
  source->SetFormat(TMailFormat::mfHtml);
  const auto target = New<TSilentMail>();
  // An old attachment and a failed validation are set up beforehand, so the checks below can tell
  // a replaced list from an extended one and see that the error text is not part of the
  // assignment.
  target->SetAttachments({"/tmp/old.txt"});
  (void)target->IsValid();
  target->AssignMail(*source);
  EXPECT_EQ(target->GetMailFrom(), "me@example.org");
  EXPECT_EQ(target->GetMailTo(), "you@example.org");
  EXPECT_EQ(target->GetSubject(), "Weekly");
  EXPECT_EQ(target->GetBody(), "body");
  EXPECT_EQ(target->GetFormat(), TMailFormat::mfHtml);
  // The source has none: the list becomes empty. The error text stays.
  EXPECT_TRUE(target->GetAttachments().empty());
  EXPECT_FALSE(target->ErrorMessage().empty());
  source->SetAttachments({"/a", "/b"});
  target->AssignMail(*source);
  EXPECT_EQ(target->GetAttachments(), (std::vector<std::string>{"/a", "/b"}));
}

// The sampled names sit at ordinals 0, 16, 19 and 20, so a name dropped or inserted ahead of the
// later ones would shift them and fail here.
TEST(MailTest, FormatAndCharsetTexts) {
  EXPECT_EQ(MailFormatText(TMailFormat::mfHtml), "HTML");
  EXPECT_EQ(MailFormatText(TMailFormat::mfText), "TEXT");
  EXPECT_EQ(CdoCharsetName(TCdoCharset::ccBIG5), "big5");
  EXPECT_EQ(CdoCharsetName(TCdoCharset::ccShift_JIS), "shift-jis");
  EXPECT_EQ(CdoCharsetName(TCdoCharset::ccUTF_8), "utf-8");
  EXPECT_EQ(CdoCharsetName(TCdoCharset::ccISO_8859_15), "iso-8859-15");
  // The last enumerator has ordinal 20, so 21 is the first value outside the table.
  EXPECT_EQ(CdoCharsetName(static_cast<TCdoCharset>(21)), "");
}

// An empty Error means the settings are expected to be valid; the field drives both the result and
// the text check.
struct TSmtpCase {
  std::string Address;
  std::int32_t Port;
  std::string Error;
};

// Ports 0 and 65535 are the accepted ends of the range, and -1 and 65536 the nearest refused
// values.
TEST(SmtpTransportSettingsTest, ValidationTable) {
  const std::vector<TSmtpCase> cases = {
      {"", 25, "No SMTP mail server address has been set."},
      {"smtp.example.org", 25, ""},
      {"192.168.1.10", 0, ""},
      {"smtp.example.org", 65535, ""},
      {"smtp.example.org", 65536, "65536 is not a valid port."},
      {"smtp.example.org", -1, "-1 is not a valid port."},
      {"smtp example.org", 25, "\"smtp example.org\" is not a valid server address."},
      // Only the first failing test speaks.
      {"smtp example.org", 70000, "\"smtp example.org\" is not a valid server address."},
  };
  for (const auto& c : cases) {
    // A new object for each row keeps one row's values and error text out of the next.
    const auto settings = New<TSmtpTransportSettings>();
    settings->SetServerAddress(c.Address);
    settings->SetServerPort(c.Port);
    EXPECT_EQ(settings->IsValid(), c.Error.empty()) << c.Address << ":" << c.Port;
    EXPECT_EQ(settings->ErrorMessage(), c.Error);
  }
}

TEST(SmtpTransportSettingsTest, AssignTakesAuthenticationFromCdoType) {
  const auto cdo = New<TCdoTransportSettings>();
  cdo->SetAuthenticationType(TCdoAuthenticationType::cdoBasic);
  // The flag contradicts the type on purpose: the result can be true only if it was derived from
  // cdoBasic.
  cdo->SetIsAuthenticationRequired(false);
  const auto smtp = New<TSmtpTransportSettings>();
  smtp->AssignSettings(*cdo);
  EXPECT_TRUE(smtp->GetIsAuthenticationRequired());
}

TEST(CdoTransportSettingsTest, SenderPortAndValidation) {
  const auto settings = New<TCdoTransportSettings>();
  try {
    settings->SetSenderPort(70000);
    ADD_FAILURE() << "no exception";
  } catch (const EInvalidArgumentValue& e) {
    EXPECT_STREQ(e.what(), "Invalid sender port: 70000");
  }
  // The range test throws before the field is written, so the default of 2 survives.
  EXPECT_EQ(settings->GetSenderPort(), 2);
  // Assigned from other settings the value is not checked.
  const auto source = New<TCdoTransportSettings>();
  // Both values differ from the defaults of 2 and 60, so finding the port as 1 afterwards proves
  // that it was copied.
  source->SetSenderPort(1);
  source->SetConnectionTimeout(5);
  settings->AssignSettings(*source);
  EXPECT_EQ(settings->GetSenderPort(), 1);

  // The credentials' text replaces the missing server's.
  settings->SetAuthenticationType(TCdoAuthenticationType::cdoNTLM);
  // The password and the server address are still empty, so both the SMTP test and the credentials
  // test fail, and the later one decides the text.
  settings->SetUsername("user");
  EXPECT_FALSE(settings->IsValid());
  EXPECT_EQ(settings->ErrorMessage(), "Username and/or password not valid.");
  settings->SetPassword("secret");
  settings->SetServerAddress("smtp.example.org");
  EXPECT_TRUE(settings->IsValid());
  // An anonymous sign-in skips the credentials test, so the emptied password no longer matters.
  settings->SetAuthenticationType(TCdoAuthenticationType::cdoAnonymous);
  settings->SetPassword("");
  EXPECT_TRUE(settings->IsValid());
}

TEST(CdoMessageTest, SettingsFromSmtpOrCdoSource) {
  const auto smtp = New<TSmtpTransportSettings>();
  smtp->SetServerAddress("smtp.example.org");
  smtp->SetIsAuthenticationRequired(true);
  const auto fromSmtp = New<TCdoMessage>(*smtp);
  ASSERT_NE(fromSmtp->GetTransportSettings(), nullptr);
  EXPECT_EQ(fromSmtp->GetTransportSettings()->GetServerAddress(), "smtp.example.org");
  // A plain SMTP source carries no CDO fields, so these keep their defaults; the type stays
  // cdoAnonymous although the source's authentication flag is true.
  EXPECT_EQ(fromSmtp->GetTransportSettings()->GetSenderPort(), 2);
  EXPECT_EQ(fromSmtp->GetTransportSettings()->GetConnectionTimeout(), 60);
  EXPECT_EQ(fromSmtp->GetTransportSettings()->GetAuthenticationType(), TCdoAuthenticationType::cdoAnonymous);
  EXPECT_EQ(fromSmtp->GetEncoding(), TCdoCharset::ccUTF_8);

  const auto cdo = New<TCdoTransportSettings>();
  cdo->SetConnectionTimeout(9);
  cdo->SetAuthenticationType(TCdoAuthenticationType::cdoBasic);
  // Passed as the base interface, the source must be recognised as CDO settings by its run-time
  // type for the 9 seconds to arrive.
  const auto fromCdo = New<TCdoMessage>(*std::static_pointer_cast<ISmtpTransportSettings>(cdo));
  EXPECT_EQ(fromCdo->GetTransportSettings()->GetConnectionTimeout(), 9);
  EXPECT_EQ(fromCdo->GetTransportSettings()->GetAuthenticationType(), TCdoAuthenticationType::cdoBasic);

  // Shared settings change for every holder.
  const auto shared = New<TCdoMessage>(std::static_pointer_cast<ICdoTransportSettings>(cdo));
  // The message holds the cdo object itself, so assigning default settings overwrites its time-out
  // of 9 with 60.
  shared->SetTransportSettings(*New<TCdoTransportSettings>());
  EXPECT_EQ(cdo->GetConnectionTimeout(), 60);
  EXPECT_EQ(New<TCdoMessage>()->GetEncoding(), TCdoCharset::ccBIG5);
}

TEST(CdoMessageTest, SendChecksRecipientsBeforeTheSender) {
  int sent = 0;
  // The sender captures a local variable by reference, so it has to be uninstalled before this
  // test returns.
  SetCdoMessageSender([&sent](const TCdoMessage&) { ++sent; });
  const auto message = New<TCdoMessage>(*New<TSmtpTransportSettings>());
  // Recipients use the extended syntax, which does not split at commas, so this counts as one
  // invalid address.
  message->SetMailTo("a@example.org,b@example.org");
  try {
    message->Send();
    ADD_FAILURE() << "no exception";
  } catch (const EMailException& e) {
    EXPECT_STREQ(e.what(), "No valid email address was specified for \"Mail To\".");
  }
  EXPECT_EQ(sent, 0);
  message->SetMailTo("a@example.org;b@example.org");
  message->Send();
  EXPECT_EQ(sent, 1);
  // Recipients and settings are valid by now, so the exception that follows can come only from the
  // missing sender.
  SetCdoMessageSender({});
  EXPECT_THROW(message->Send(), EMailException);
  // The options' template holds no settings and cannot be sent.
  const auto templateMail = New<TCdoMessage>();
  // A valid recipient gets Send past its first check; the missing settings are then met before the
  // sender is looked up.
  templateMail->SetMailTo("a@example.org");
  EXPECT_THROW(templateMail->Send(), EMailException);
}

}  // namespace
}  // namespace qel
