#include "product/MailSettings.h"

#include "core/ProductInfo.h"
#include "core/Translate.h"
#include "core/text/Format.h"

namespace qel {

void TMail::DeclareProperties(TPropertyTable<TMail>& table) {
  table.Add("MailFrom", &TMail::GetMailFrom, &TMail::SetMailFrom);
  table.Add("MailTo", &TMail::GetMailTo, &TMail::SetMailTo);
  // A mail that keeps the default subject takes the running program's one when read.
  table.Add("Subject", &TMail::GetSubject, &TMail::SetSubject).Stored([](const void* instance) {
    const auto& mail = dynamic_cast<const TMail&>(*static_cast<const TPersistent*>(instance));
    return mail.fSubject != DefaultSubject();
  });
  table.Add("Format", &TMail::GetFormat, &TMail::SetFormat);
}

TMail::TMail() : fSubject(DefaultSubject()) {}

std::string TMail::DefaultSubject() { return Format(Translate("%s Report"), {TProductInfo::ProductName()}); }

void TMail::AssignMail(const IMail& pMail) {
  fMailFrom = pMail.GetMailFrom();
  fMailTo = pMail.GetMailTo();
  fBody = pMail.GetBody();
  fSubject = pMail.GetSubject();
  fFormat = pMail.GetFormat();
}

void TSmtpTransportSettings::DeclareProperties(TPropertyTable<TSmtpTransportSettings>& table) {
  using T = TSmtpTransportSettings;
  table.Add("Username", &T::GetUsername, &T::SetUsername);
  table.Add("Password", &T::GetPassword, &T::SetPassword).Encrypted(kSmtpPasswordKey);
  table.Add("ServerAddress", &T::GetServerAddress, &T::SetServerAddress);
  table.Add("ServerPort", &T::GetServerPort, &T::SetServerPort);
  table.Add("UseSSL", &T::GetUseSSL, &T::SetUseSSL);
  table.Add("IsAuthenticationRequired", &T::GetIsAuthenticationRequired, &T::SetIsAuthenticationRequired);
}

void TSmtpTransportSettings::AssignSettings(const ISmtpTransportSettings& pValue) {
  fServerAddress = pValue.GetServerAddress();
  fUsername = pValue.GetUsername();
  fPassword = pValue.GetPassword();
  fServerPort = pValue.GetServerPort();
  fUseSSL = pValue.GetUseSSL();
  // CDO settings say it by their authentication type, whatever their own flag holds.
  if (const auto* cdo = dynamic_cast<const ICdoTransportSettings*>(&pValue))
    fIsAuthenticationRequired = cdo->GetAuthenticationType() != TCdoAuthenticationType::cdoAnonymous;
  else
    fIsAuthenticationRequired = pValue.GetIsAuthenticationRequired();
}

void TCdoTransportSettings::DeclareProperties(TPropertyTable<TCdoTransportSettings>& table) {
  using T = TCdoTransportSettings;
  table.Add("ConnectionTimeout", &T::GetConnectionTimeout, &T::SetConnectionTimeout);
  table.Add("AuthenticationType", &T::GetAuthenticationType, &T::SetAuthenticationType);
  table.Add("SenderPort", &T::GetSenderPort, &T::SetSenderPort);
}

void TCdoTransportSettings::AssignSettings(const ISmtpTransportSettings& pValue) {
  TSmtpTransportSettings::AssignSettings(pValue);
  if (const auto* cdo = dynamic_cast<const ICdoTransportSettings*>(&pValue)) {
    fSenderPort = cdo->GetSenderPort();
    fAuthenticationType = cdo->GetAuthenticationType();
    fConnectionTimeout = cdo->GetConnectionTimeout();
  }
}

QEL_REGISTER_PERSISTENT_CLASS(TMail);
QEL_REGISTER_PERSISTENT_CLASS(TSmtpTransportSettings);
QEL_REGISTER_PERSISTENT_CLASS(TCdoTransportSettings);

}  // namespace qel
