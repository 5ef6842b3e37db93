#pragma once
// The mail that goes out by SMTP. It fills a message object and a server
// connection from its fields and its transport settings and hands both to
// the send service; all three are found in the service container by their
// interfaces (RegisterMailServices registers the native ones over the SMTP
// layer). When TLS from the first byte fails, it tries once more with
// STARTTLS and reports both errors together.

#include <cstdint>
#include <memory>
#include <string>

#include "product/MailSettings.h"

namespace qel {

// Address kinds of AddAddress.
inline constexpr std::int32_t kMailAddressFrom = 0;
inline constexpr std::int32_t kMailAddressTo = 1;
// Security modes of a server connection.
inline constexpr std::int32_t kSecurityModeNone = 0;
inline constexpr std::int32_t kSecurityModeSslTls = 1;
inline constexpr std::int32_t kSecurityModeStartTls = 2;

class IComMailInfo : public virtual IInterface {
 public:
  virtual void AddAttachment(const std::string& pFilePath) = 0;
  virtual void SetHtmlBody(const std::string& pText) = 0;
  virtual void SetTextBody(const std::string& pText) = 0;
  virtual void SetSubject(const std::string& pText) = 0;
  virtual void AddAddress(const std::string& pAddress, std::int32_t pKind) = 0;
};

class IComMailServerConnection : public virtual IInterface {
 public:
  virtual void SetRequiresAuthentication(bool pValue) = 0;
  virtual void SetUserName(const std::string& pValue) = 0;
  virtual void SetPassword(const std::string& pValue) = 0;
  [[nodiscard]] virtual std::int32_t GetSecurityMode() const = 0;
  virtual void SetSecurityMode(std::int32_t pValue) = 0;
  virtual void SetServerAddress(const std::string& pValue) = 0;
  virtual void SetPort(std::int32_t pValue) = 0;
};

class IComSendMailService : public virtual IInterface {
 public:
  // Raises EMailException when the server did not take the mail.
  virtual void SendMail(IComMailServerConnection& pConnection, IComMailInfo& pMailInfo, std::int32_t pFlags) = 0;
};

// The native message, connection and send service, each made anew per resolution.
void RegisterMailServices();

class TSmtpMetaMail : public TMail {
 public:
  explicit TSmtpMetaMail(std::shared_ptr<ISmtpTransportSettings> pTransportSettings);

  [[nodiscard]] const std::shared_ptr<ISmtpTransportSettings>& GetTransportSettings() const noexcept {
    return fTransportSettings;
  }
  // EMailException with the error text when no attempt succeeded.
  void Send() override;

  // The head line, then each attempt's error under its heading ("-" for an empty one).
  [[nodiscard]] static std::string CombineErrorMessages(const std::string& pFirst, const std::string& pSecond);

 protected:
  [[nodiscard]] std::shared_ptr<IComMailServerConnection> BuildServerConnection() const;
  [[nodiscard]] std::shared_ptr<IComMailInfo> BuildMailInfo() const;
  // One attempt; on failure the error text says why.
  bool TrySendMail(IComSendMailService& pSendMailService, IComMailServerConnection& pConnection,
                   IComMailInfo& pMailInfo);

 private:
  const std::shared_ptr<ISmtpTransportSettings> fTransportSettings;
};

}  // namespace qel
