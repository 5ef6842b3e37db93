#pragma once
// The one way a mail leaves this program by SMTP: a MIME message (RFC 2047
// subject, one text or HTML part, base64 attachments) handed to libcurl's
// SMTP client. Both senders (the SMTP mail and the CDO message) fill these
// records and call SendSmtpMessage. Certificates are checked against the
// system's authorities (or the file SetSmtpCertificateAuthorities names);
// libcurl's verbose output stays off, so no password reaches a log.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"

namespace qel {

// None: plain SMTP; ImplicitTls: TLS from the first byte (smtps, port 465);
// StartTls: plain, then STARTTLS, which must succeed.
QEL_ENUM(TSmtpSecurity, ssNone, ssImplicitTls, ssStartTls);
// Any: what the server offers and libcurl knows; Basic: PLAIN (or LOGIN
// where the server has no PLAIN); Ntlm: NTLM only.
QEL_ENUM(TSmtpAuthentication, saAny, saBasic, saNtlm);

struct TSmtpServer {
  std::string Host;
  std::int32_t Port = 25;
  TSmtpSecurity Security = TSmtpSecurity::ssNone;
  // Credentials are sent only when asked for and a user name is given.
  bool SignIn = false;
  TSmtpAuthentication Authentication = TSmtpAuthentication::saAny;
  std::string UserName;
  std::string Password;
  // 0: libcurl's own time-out for connecting.
  std::int32_t ConnectTimeoutSeconds = 0;
};

struct TSmtpMessage {
  std::string From;
  std::vector<std::string> To;
  std::string Subject;
  std::string Body;
  bool Html = false;
  // The body's character set, an ICU converter name ("utf-8", "iso-8859-1").
  std::string Charset = "utf-8";
  // Paths of the files to attach, in order.
  std::vector<std::string> Attachments;
};

// Sends the message; EMailException with libcurl's text when it was not
// accepted, naming a missing attachment before anything is sent.
void SendSmtpMessage(const TSmtpServer& pServer, const TSmtpMessage& pMessage);

// The subject as encoded words of UTF-8 in base64 (RFC 2047), folded between
// words; an empty subject stays empty. A line break in it never starts a header.
[[nodiscard]] std::string EncodeMailHeaderText(std::string_view pText);

// A file of certificate authorities to trust instead of the system's (tests
// with their own authority); empty: the system's.
void SetSmtpCertificateAuthorities(std::string pCaFile);

}  // namespace qel
