/*
 * Sends a mail through three replaceable services: a message object, a server connection and a
 * send service, resolved from the container by interface. Send fills the first two from the mail's
 * fields and the transport settings, and the native service passes the plain structs they collect
 * to SendSmtpMessage. The same two objects serve both attempts; just the security mode changes in
 * between. RegisterMailServices has to run before Send can resolve the native types.
 */
#include "export/mail/SmtpMetaMail.h"

#include "core/Translate.h"
#include "core/logging/Debug.h"
#include "export/mail/SmtpTransfer.h"
#include "options/locator/ServiceLocator.h"

namespace qel {

namespace {

// Collects the mail into a TSmtpMessage without checking anything; addresses and attachment paths
// are checked later in SendSmtpMessage. The two body setters share one field, so the later call
// decides both text and format.
class TComMailInfo final : public TInterfacedObject, public virtual IComMailInfo {
 public:
  void AddAttachment(const std::string& pFilePath) override { fMessage.Attachments.push_back(pFilePath); }
  void SetHtmlBody(const std::string& pText) override {
    fMessage.Body = pText;
    fMessage.Html = true;
  }
  void SetTextBody(const std::string& pText) override {
    fMessage.Body = pText;
    fMessage.Html = false;
  }
  void SetSubject(const std::string& pText) override { fMessage.Subject = pText; }
  void AddAddress(const std::string& pAddress, std::int32_t pKind) override {
    // A second sender replaces the first, while recipients add up. Any kind other than
    // kMailAddressFrom counts as a recipient.
    if (pKind == kMailAddressFrom)
      fMessage.From = pAddress;
    else
      fMessage.To.push_back(pAddress);
  }
  // Not part of the interface: the send service reaches it after casting to this class.
  [[nodiscard]] const TSmtpMessage& Message() const noexcept { return fMessage; }

 private:
  TSmtpMessage fMessage;
};

class TComMailServerConnection final : public TInterfacedObject, public virtual IComMailServerConnection {
 public:
  void SetRequiresAuthentication(bool pValue) override { fServer.SignIn = pValue; }
  void SetUserName(const std::string& pValue) override { fServer.UserName = pValue; }
  void SetPassword(const std::string& pValue) override { fServer.Password = pValue; }
  [[nodiscard]] std::int32_t GetSecurityMode() const override { return fSecurityMode; }
  void SetSecurityMode(std::int32_t pValue) override {
    fSecurityMode = pValue;
    // A value outside the three known modes gives no encryption. The number itself is kept in
    // fSecurityMode, so GetSecurityMode returns what was set.
    fServer.Security = pValue == kSecurityModeSslTls     ? TSmtpSecurity::ssImplicitTls
                       : pValue == kSecurityModeStartTls ? TSmtpSecurity::ssStartTls
                                                         : TSmtpSecurity::ssNone;
  }
  void SetServerAddress(const std::string& pValue) override { fServer.Host = pValue; }
  void SetPort(std::int32_t pValue) override { fServer.Port = pValue; }
  [[nodiscard]] const TSmtpServer& Server() const noexcept { return fServer; }

 private:
  TSmtpServer fServer;
  std::int32_t fSecurityMode = kSecurityModeNone;
};

class TComSendMailService final : public TInterfacedObject, public virtual IComSendMailService {
 public:
  void SendMail(IComMailServerConnection& pConnection, IComMailInfo& pMailInfo, std::int32_t) override {
    // The interfaces are write-mostly and cannot give back the message or server, so the concrete
    // types are needed. The inheritance is virtual, which rules out static_cast; the pointer form
    // yields null for a foreign implementation instead of throwing bad_cast.
    const auto* connection = dynamic_cast<const TComMailServerConnection*>(&pConnection);
    const auto* mailInfo = dynamic_cast<const TComMailInfo*>(&pMailInfo);
    if (connection == nullptr || mailInfo == nullptr)
      throw EMailException("The mail service was given objects of another implementation.");
    SendSmtpMessage(connection->Server(), mailInfo->Message());
  }
};

}  // namespace

// The three belong together: the send service accepts just the message and connection classes
// registered here, so replacing one of those alone makes SendMail throw.
void RegisterMailServices() {
  TQelGlobalContainer::RegisterType<IComMailInfo, TComMailInfo>();
  TQelGlobalContainer::RegisterType<IComMailServerConnection, TComMailServerConnection>();
  TQelGlobalContainer::RegisterType<IComSendMailService, TComSendMailService>();
}

// The settings are shared, not copied, and read anew at each Send, so changes made before it take
// effect. They must not be null: BuildServerConnection dereferences them unchecked.
TSmtpMetaMail::TSmtpMetaMail(std::shared_ptr<ISmtpTransportSettings> pTransportSettings)
    : fTransportSettings(std::move(pTransportSettings)) {}

std::shared_ptr<IComMailServerConnection> TSmtpMetaMail::BuildServerConnection() const {
  const auto connection = TQelGlobalContainer::Resolve<IComMailServerConnection>();
  // Without SSL in the settings the mode is none, not STARTTLS; STARTTLS comes up just as the
  // fallback in Send.
  connection->SetSecurityMode(fTransportSettings->GetUseSSL() ? kSecurityModeSslTls : kSecurityModeNone);
  if (const std::string user = fTransportSettings->GetUsername(); !user.empty()) connection->SetUserName(user);
  if (const std::string password = fTransportSettings->GetPassword(); !password.empty())
    connection->SetPassword(password);
  connection->SetRequiresAuthentication(fTransportSettings->GetIsAuthenticationRequired());
  connection->SetServerAddress(fTransportSettings->GetServerAddress());
  connection->SetPort(fTransportSettings->GetServerPort());
  return connection;
}

std::shared_ptr<IComMailInfo> TSmtpMetaMail::BuildMailInfo() const {
  const auto mailInfo = TQelGlobalContainer::Resolve<IComMailInfo>();
  if (GetFormat() == TMailFormat::mfText)
    mailInfo->SetTextBody(GetBody());
  else
    mailInfo->SetHtmlBody(GetBody());
  mailInfo->SetSubject(GetSubject());
  for (const auto& attachment : GetAttachments()) mailInfo->AddAttachment(attachment);
  for (const auto& address : SplitMailAddresses(GetMailTo())) mailInfo->AddAddress(address, kMailAddressTo);
  // Passed even when the sender is empty, so a mail has exactly one From entry.
  mailInfo->AddAddress(GetMailFrom(), kMailAddressFrom);
  return mailInfo;
}

// Turns a mail failure into false so that Send can try again. Other exception types pass through
// and end Send without a second attempt.
bool TSmtpMetaMail::TrySendMail(IComSendMailService& pSendMailService, IComMailServerConnection& pConnection,
                                IComMailInfo& pMailInfo) {
  try {
    pSendMailService.SendMail(pConnection, pMailInfo, 0);
    return true;
  } catch (const EMailException& e) {
    TDebug::DebugLogException("Sending the mail failed", &e);
    SetErrorMessage(e.what());
    return false;
  }
}

void TSmtpMetaMail::Send() {
  const auto connection = BuildServerConnection();
  const auto mailInfo = BuildMailInfo();
  const auto service = TQelGlobalContainer::Resolve<IComSendMailService>();
  if (TrySendMail(*service, *connection, *mailInfo)) return;
  // The connection's own mode tells whether the first attempt used SSL/TLS; an unencrypted one has
  // nothing to fall back to.
  if (connection->GetSecurityMode() == kSecurityModeSslTls) {
    // Copied now, because the next failing attempt overwrites the stored error message.
    const std::string firstError = ErrorMessage();
    // Many servers on the submission port speak STARTTLS only.
    connection->SetSecurityMode(kSecurityModeStartTls);
    if (TrySendMail(*service, *connection, *mailInfo)) return;
    // After this the mail's error message and the exception below carry the same combined text.
    SetErrorMessage(CombineErrorMessages(firstError, ErrorMessage()));
  }
  throw EMailException(ErrorMessage());
}

// For "timeout" and an empty second error, the text shows "timeout" under the SSL/TLS heading and
// "-" under the STARTTLS one.
std::string TSmtpMetaMail::CombineErrorMessages(const std::string& pFirst, const std::string& pSecond) {
  const auto orDash = [](const std::string& text) { return text.empty() ? std::string("-") : text; };
  return Translate("Email connection failed. Please find further details below:") + "\r\n\r\n" +
         Translate("Using encryption SSL/TLS returned error message:") + "\r\n" + orDash(pFirst) + "\r\n\r\n" +
         Translate("Fallback with STARTTLS returned error message:") + "\r\n" + orDash(pSecond);
}

}  // namespace qel
