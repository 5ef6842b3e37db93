#pragma once
// The mail model that every transport shares: the message (addresses,
// subject, body, format, attachments) with the address validation each
// transport runs before it sends, and the settings of sending through an SMTP
// server (the CDO settings add what the older transport needed). The options
// keep one message as the template of report mails and one of each settings
// object. Nothing here talks to a server: a message's Send is its
// transport's, and the CDO message's reaches the SMTP layer through a slot.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"
#include "core/Exceptions.h"
#include "core/xml/Component.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

QEL_ENUM_TYPED(TMailFormat, std::uint8_t, mfHtml, mfText);
QEL_ENUM(TEmailTransportType, ettMapi, ettSmtp);
// The ordinal is the value the CDO authentication field takes.
QEL_ENUM(TCdoAuthenticationType, cdoAnonymous, cdoBasic, cdoNTLM);
// The body's character set of a CDO message.
QEL_ENUM(TCdoCharset, ccBIG5, ccEUC_JP, ccEUC_KR, ccGB2312, ccISO_2022_JP, ccISO_2022_KR, ccISO_8859_1, ccISO_8859_2,
         ccISO_8859_3, ccISO_8859_4, ccISO_8859_5, ccISO_8859_6, ccISO_8859_7, ccISO_8859_8, ccISO_8859_9, ccKOI8_R,
         ccShift_JIS, ccUS_ASCII, ccUTF_7, ccUTF_8, ccISO_8859_15);

// The one exception by which a transport reports that a mail was not sent.
QEL_EXCEPTION_CLASS(EMailException, Exception);

// "HTML" or "TEXT"; empty for a value outside the enumeration.
[[nodiscard]] std::string MailFormatText(TMailFormat pFormat);
// "utf-8", "iso-8859-1", ...; empty for a value outside the enumeration.
[[nodiscard]] std::string CdoCharsetName(TCdoCharset pCharset);

// The options file holds the SMTP password only enciphered with this key.
inline constexpr std::uint32_t kSmtpPasswordKey = 0x5A3C9E17;

class IMail : public virtual IValidate {
 public:
  [[nodiscard]] virtual std::string GetMailFrom() const = 0;
  virtual void SetMailFrom(const std::string& pValue) = 0;
  // One address, or several separated by ";".
  [[nodiscard]] virtual std::string GetMailTo() const = 0;
  virtual void SetMailTo(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetSubject() const = 0;
  virtual void SetSubject(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetBody() const = 0;
  virtual void SetBody(const std::string& pValue) = 0;
  [[nodiscard]] virtual TMailFormat GetFormat() const = 0;
  virtual void SetFormat(TMailFormat pValue) = 0;
  // Paths of the files to attach, in order.
  [[nodiscard]] virtual std::vector<std::string> GetAttachments() const = 0;
  virtual void SetAttachments(std::vector<std::string> pValue) = 0;
  // Addresses, subject, body, format and the attachment list; not the error text.
  virtual void AssignMail(const IMail& pMail) = 0;
  // Sends through the message's transport; EMailException when it was not sent.
  virtual void Send() = 0;
};

// Stored: MailFrom, MailTo, Subject (only when it is not the default
// subject) and Format; the body and the attachments are not stored.
class TMail : public TPersistent, public virtual IMail {
  QEL_PERSISTENT_CLASS(TMail, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TMail>& table);

  // The default subject, text format, everything else empty.
  TMail();

  // "<product> Report" (translated).
  [[nodiscard]] static std::string DefaultSubject();

  // Whether pAddressString is one address (or, with pAllowMultipleAddresses,
  // a list) in the simple or the extended syntax. A line break anywhere
  // refuses the text: an address ends up in a mail header.
  [[nodiscard]] static bool IsValidAddress(std::string_view pAddressString, bool pUseExtended,
                                           bool pAllowMultipleAddresses);

  // The sender must be one address, the recipients one or more separated by
  // ";" (extended syntax); the error text names the field that failed.
  [[nodiscard]] bool IsValid() override;
  [[nodiscard]] std::string ErrorMessage() override { return fErrorMessage; }

  [[nodiscard]] std::string GetMailFrom() const override { return fMailFrom; }
  void SetMailFrom(const std::string& pValue) override { fMailFrom = pValue; }
  [[nodiscard]] std::string GetMailTo() const override { return fMailTo; }
  void SetMailTo(const std::string& pValue) override { fMailTo = pValue; }
  [[nodiscard]] std::string GetSubject() const override { return fSubject; }
  void SetSubject(const std::string& pValue) override { fSubject = pValue; }
  [[nodiscard]] std::string GetBody() const override { return fBody; }
  void SetBody(const std::string& pValue) override { fBody = pValue; }
  [[nodiscard]] TMailFormat GetFormat() const override { return fFormat; }
  void SetFormat(TMailFormat pValue) override { fFormat = pValue; }
  [[nodiscard]] std::vector<std::string> GetAttachments() const override { return fAttachments; }
  void SetAttachments(std::vector<std::string> pValue) override { fAttachments = std::move(pValue); }
  void AssignMail(const IMail& pMail) override;

 protected:
  void SetErrorMessage(std::string pValue) { fErrorMessage = std::move(pValue); }

 private:
  std::string fMailFrom;
  std::string fMailTo;
  std::string fBody;
  std::string fSubject;
  TMailFormat fFormat = TMailFormat::mfText;
  std::vector<std::string> fAttachments;
  std::string fErrorMessage;
};

// The addresses of a recipient text: split at ";" outside double quotes,
// trimmed, empty parts left out.
[[nodiscard]] std::vector<std::string> SplitMailAddresses(std::string_view pAddresses);

// "No valid email address was specified for "<field>"." (translated), with
// "Mail From" or "Mail To" (translated) as the field.
[[nodiscard]] std::string InvalidMailAddressText(bool pSender);

class ISmtpTransportSettings : public virtual IValidate {
 public:
  [[nodiscard]] virtual std::string GetUsername() const = 0;
  virtual void SetUsername(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::string GetPassword() const = 0;
  virtual void SetPassword(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::int32_t GetServerPort() const = 0;
  virtual void SetServerPort(std::int32_t pValue) = 0;
  [[nodiscard]] virtual std::string GetServerAddress() const = 0;
  virtual void SetServerAddress(const std::string& pValue) = 0;
  [[nodiscard]] virtual bool GetUseSSL() const = 0;
  virtual void SetUseSSL(bool pValue) = 0;
  [[nodiscard]] virtual bool GetIsAuthenticationRequired() const = 0;
  virtual void SetIsAuthenticationRequired(bool pValue) = 0;
  // Server, port, TLS and credentials; the authentication flag from the
  // source's own, or for CDO settings from their authentication type.
  virtual void AssignSettings(const ISmtpTransportSettings& pValue) = 0;
};

class ICdoTransportSettings : public virtual ISmtpTransportSettings {
 public:
  [[nodiscard]] virtual std::int32_t GetSenderPort() const = 0;
  virtual void SetSenderPort(std::int32_t pValue) = 0;
  // In seconds.
  [[nodiscard]] virtual std::int32_t GetConnectionTimeout() const = 0;
  virtual void SetConnectionTimeout(std::int32_t pValue) = 0;
  [[nodiscard]] virtual TCdoAuthenticationType GetAuthenticationType() const = 0;
  virtual void SetAuthenticationType(TCdoAuthenticationType pValue) = 0;
};

// Stored: Username, Password (enciphered), ServerAddress, ServerPort, UseSSL,
// IsAuthenticationRequired.
class TSmtpTransportSettings : public TPersistent, public virtual ISmtpTransportSettings {
  QEL_PERSISTENT_CLASS(TSmtpTransportSettings, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TSmtpTransportSettings>& table);

  // Port 25, no TLS, no authentication, empty texts.
  TSmtpTransportSettings() = default;

  [[nodiscard]] std::string GetUsername() const override { return fUsername; }
  void SetUsername(const std::string& pValue) override { fUsername = pValue; }
  [[nodiscard]] std::string GetPassword() const override { return fPassword; }
  void SetPassword(const std::string& pValue) override { fPassword = pValue; }
  [[nodiscard]] std::int32_t GetServerPort() const override { return fServerPort; }
  void SetServerPort(std::int32_t pValue) override { fServerPort = pValue; }
  [[nodiscard]] std::string GetServerAddress() const override { return fServerAddress; }
  void SetServerAddress(const std::string& pValue) override { fServerAddress = pValue; }
  [[nodiscard]] bool GetUseSSL() const override { return fUseSSL; }
  void SetUseSSL(bool pValue) override { fUseSSL = pValue; }
  [[nodiscard]] bool GetIsAuthenticationRequired() const override { return fIsAuthenticationRequired; }
  void SetIsAuthenticationRequired(bool pValue) override { fIsAuthenticationRequired = pValue; }
  void AssignSettings(const ISmtpTransportSettings& pValue) override;

  // A server address that is a host name or an IP address, and a port from 0
  // to 65535; the first failing test leaves its text.
  [[nodiscard]] bool IsValid() override;
  [[nodiscard]] std::string ErrorMessage() override { return fErrorMessage; }

 protected:
  void SetErrorMessage(std::string pValue) { fErrorMessage = std::move(pValue); }

 private:
  std::string fServerAddress;
  std::int32_t fServerPort = 25;
  bool fUseSSL = false;
  std::string fUsername;
  std::string fPassword;
  bool fIsAuthenticationRequired = false;
  std::string fErrorMessage;
};

// The SMTP settings plus the sender port, time-out and authentication type;
// stored after the inherited ones: ConnectionTimeout, AuthenticationType, SenderPort.
class TCdoTransportSettings : public TSmtpTransportSettings, public virtual ICdoTransportSettings {
  QEL_PERSISTENT_CLASS(TCdoTransportSettings, TSmtpTransportSettings)

 public:
  static void DeclareProperties(TPropertyTable<TCdoTransportSettings>& table);

  // The SMTP defaults, sender port 2, anonymous, 60 seconds.
  TCdoTransportSettings() = default;

  [[nodiscard]] std::int32_t GetSenderPort() const override { return fSenderPort; }
  // EInvalidArgumentValue outside 0 to 65535; the old value stays.
  void SetSenderPort(std::int32_t pValue) override;
  [[nodiscard]] std::int32_t GetConnectionTimeout() const override { return fConnectionTimeout; }
  void SetConnectionTimeout(std::int32_t pValue) override { fConnectionTimeout = pValue; }
  [[nodiscard]] TCdoAuthenticationType GetAuthenticationType() const override { return fAuthenticationType; }
  void SetAuthenticationType(TCdoAuthenticationType pValue) override { fAuthenticationType = pValue; }
  // From CDO settings also the three CDO fields (the sender port unchecked).
  void AssignSettings(const ISmtpTransportSettings& pValue) override;

  // The SMTP tests; then a sign-in other than anonymous needs a user name
  // and a password ("Username and/or password not valid." replaces an
  // earlier text).
  [[nodiscard]] bool IsValid() override;

 private:
  std::int32_t fSenderPort = 2;
  std::int32_t fConnectionTimeout = 60;
  TCdoAuthenticationType fAuthenticationType = TCdoAuthenticationType::cdoAnonymous;
};

class TCdoMessage;
// Sends a CDO message whose recipients passed validation; installed by the
// mail library. Raises EMailException when the mail was not sent.
using TCdoMessageSender = std::function<void(const TCdoMessage& pMessage)>;
void SetCdoMessageSender(TCdoMessageSender pSender);

// The mail that sends itself through its SMTP transport settings. The
// options' template is one made without settings: a data holder only.
class TCdoMessage : public TMail {
  QEL_PERSISTENT_CLASS(TCdoMessage, TMail)

 public:
  static void DeclareProperties(TPropertyTable<TCdoMessage>&) {}

  // No settings; the first character set.
  TCdoMessage() = default;
  // Holds the given settings object itself (shared with its other holders); UTF-8.
  explicit TCdoMessage(std::shared_ptr<ICdoTransportSettings> pTransportSettings);
  // New CDO settings with their defaults, into which pTransportSettings are assigned; UTF-8.
  explicit TCdoMessage(const ISmtpTransportSettings& pTransportSettings);

  [[nodiscard]] const std::shared_ptr<ICdoTransportSettings>& GetTransportSettings() const noexcept {
    return fTransportSettings;
  }
  // Assigns pValue into the settings object the message holds.
  virtual void SetTransportSettings(const ICdoTransportSettings& pValue);
  [[nodiscard]] TCdoCharset GetEncoding() const noexcept { return fEncoding; }
  void SetEncoding(TCdoCharset pValue) noexcept { fEncoding = pValue; }

  // Checks the recipients, then hands the message to the installed sender.
  // EMailException for invalid recipients, a message without settings or
  // when no sender is installed.
  void Send() override;

 private:
  std::shared_ptr<ICdoTransportSettings> fTransportSettings;
  TCdoCharset fEncoding = TCdoCharset::ccBIG5;
};

}  // namespace qel
