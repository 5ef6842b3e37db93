#pragma once
// The mail template and the transport settings that the options keep: the
// message's addresses, subject and format, and the settings of sending
// through an SMTP server (the CDO settings add what the older transport
// needed). Sending, validation and the exports' own messages come with the
// mail transports; these objects only store their fields.

#include <cstdint>
#include <memory>
#include <string>

#include "core/EnumTexts.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

QEL_ENUM_TYPED(TMailFormat, std::uint8_t, mfHtml, mfText);
QEL_ENUM(TEmailTransportType, ettMapi, ettSmtp);
// The ordinal is the value the CDO authentication field takes.
QEL_ENUM(TCdoAuthenticationType, cdoAnonymous, cdoBasic, cdoNTLM);

// The options file holds the SMTP password only enciphered with this key.
inline constexpr std::uint32_t kSmtpPasswordKey = 0x5A3C9E17;

class IMail : public virtual IInterface {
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
  // Addresses, subject, body and format.
  virtual void AssignMail(const IMail& pMail) = 0;
};

// Stored: MailFrom, MailTo, Subject (only when it is not the default
// subject) and Format; the body is not stored.
class TMail : public TPersistent, public virtual IMail {
  QEL_PERSISTENT_CLASS(TMail, TPersistent)

 public:
  static void DeclareProperties(TPropertyTable<TMail>& table);

  // The default subject, text format, everything else empty.
  TMail();

  // "<product> Report" (translated).
  [[nodiscard]] static std::string DefaultSubject();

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
  void AssignMail(const IMail& pMail) override;

 private:
  std::string fMailFrom;
  std::string fMailTo;
  std::string fBody;
  std::string fSubject;
  TMailFormat fFormat = TMailFormat::mfText;
};

class ISmtpTransportSettings : public virtual IInterface {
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

 private:
  std::string fServerAddress;
  std::int32_t fServerPort = 25;
  bool fUseSSL = false;
  std::string fUsername;
  std::string fPassword;
  bool fIsAuthenticationRequired = false;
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
  void SetSenderPort(std::int32_t pValue) override { fSenderPort = pValue; }
  [[nodiscard]] std::int32_t GetConnectionTimeout() const override { return fConnectionTimeout; }
  void SetConnectionTimeout(std::int32_t pValue) override { fConnectionTimeout = pValue; }
  [[nodiscard]] TCdoAuthenticationType GetAuthenticationType() const override { return fAuthenticationType; }
  void SetAuthenticationType(TCdoAuthenticationType pValue) override { fAuthenticationType = pValue; }
  // From CDO settings also the three CDO fields.
  void AssignSettings(const ISmtpTransportSettings& pValue) override;

 private:
  std::int32_t fSenderPort = 2;
  std::int32_t fConnectionTimeout = 60;
  TCdoAuthenticationType fAuthenticationType = TCdoAuthenticationType::cdoAnonymous;
};

}  // namespace qel
