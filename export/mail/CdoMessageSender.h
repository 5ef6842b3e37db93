#pragma once
// The CDO message's way out: its transport settings become an SMTP
// connection of the mail layer. Only sending through the server's port
// exists here (no pickup folder); TLS is required when asked for, from the
// first byte on port 465, by STARTTLS on any other.

#include "export/mail/SmtpTransfer.h"
#include "product/MailSettings.h"

namespace qel {

// The connection and the message that the CDO message's settings and fields
// give; EMailException for a send method other than the server's port.
[[nodiscard]] TSmtpServer CdoSmtpServer(const ICdoTransportSettings& pSettings);
[[nodiscard]] TSmtpMessage CdoSmtpMessage(const TCdoMessage& pMessage);

// Makes TCdoMessage::Send go through SendSmtpMessage.
void InstallCdoMessageSender();

}  // namespace qel
