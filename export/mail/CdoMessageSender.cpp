/*
 * Translates a CDO message into the mail layer's two inputs, a server and a message, and hooks
 * that translation into sending. The two conversions read the CDO side and fill plain structures;
 * the sending itself is left to SendSmtpMessage.
 */
#include "export/mail/CdoMessageSender.h"

#include "core/Translate.h"
#include "core/text/Format.h"

namespace qel {

namespace {

// CDO's "sendusing" value of sending through the SMTP server's port.
constexpr std::int32_t kSendUsingPort = 2;
constexpr std::int32_t kImplicitTlsPort = 465;

// Every type but NTLM gives basic, the anonymous one too; for that one CdoSmtpServer leaves SignIn
// false.
TSmtpAuthentication CdoAuthentication(TCdoAuthenticationType type) {
  return type == TCdoAuthenticationType::cdoNTLM ? TSmtpAuthentication::saNtlm : TSmtpAuthentication::saBasic;
}

}  // namespace

TSmtpServer CdoSmtpServer(const ICdoTransportSettings& pSettings) {
  if (pSettings.GetSenderPort() != kSendUsingPort)
    throw EMailException(Format(Translate("The send method %d is not supported: mail goes only to an SMTP server."),
                                {pSettings.GetSenderPort()}));
  TSmtpServer server;
  server.Host = pSettings.GetServerAddress();
  server.Port = pSettings.GetServerPort();
  // Reads server.Port, so the port must be set before this: 465 gives implicit TLS, 587 gives
  // STARTTLS. Without SSL the security keeps the default of TSmtpServer.
  if (pSettings.GetUseSSL())
    server.Security = server.Port == kImplicitTlsPort ? TSmtpSecurity::ssImplicitTls : TSmtpSecurity::ssStartTls;
  // The authentication type alone decides; the SMTP flag plays no part.
  server.SignIn = pSettings.GetAuthenticationType() != TCdoAuthenticationType::cdoAnonymous;
  server.Authentication = CdoAuthentication(pSettings.GetAuthenticationType());
  server.UserName = pSettings.GetUsername();
  server.Password = pSettings.GetPassword();
  server.ConnectTimeoutSeconds = pSettings.GetConnectionTimeout();
  return server;
}

TSmtpMessage CdoSmtpMessage(const TCdoMessage& pMessage) {
  TSmtpMessage message;
  message.From = pMessage.GetMailFrom();
  message.To = SplitMailAddresses(pMessage.GetMailTo());
  message.Subject = pMessage.GetSubject();
  message.Body = pMessage.GetBody();
  message.Html = pMessage.GetFormat() == TMailFormat::mfHtml;
  message.Charset = CdoCharsetName(pMessage.GetEncoding());
  if (message.Charset.empty()) message.Charset = "utf-8";
  message.Attachments = pMessage.GetAttachments();
  return message;
}

void InstallCdoMessageSender() {
  // The message must hold transport settings when it is sent. A send method that CdoSmtpServer
  // refuses throws before SendSmtpMessage is reached.
  SetCdoMessageSender([](const TCdoMessage& message) {
    SendSmtpMessage(CdoSmtpServer(*message.GetTransportSettings()), CdoSmtpMessage(message));
  });
}

}  // namespace qel
