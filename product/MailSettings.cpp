/*
 * Validates mail addresses and mail settings, copies them between objects, declares their stored
 * properties, and hands a CDO message to an installed sender. Every address check runs from
 * TMail::IsValidAddress, through the list splitter when the text is a list, to one of two compiled
 * patterns; a mail's IsValid and a CDO message's Send both rely on it. The IsValid methods clear
 * the object's error text and then fill it, so that text is their result as well as their
 * explanation. The sender slot is program-wide: one must be installed before any Send can succeed.
 */
#include "product/MailSettings.h"

#include <algorithm>

#include "core/ProductInfo.h"
#include "core/Slot.h"
#include "core/Translate.h"
#include "core/paths/HostNames.h"
#include "core/text/Format.h"
#include "core/text/Pcre2Support.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

// Being constinit, the slot is ready before any dynamic initialisation runs, so start-up code
// elsewhere may already install a sender.
constinit TSlot<TCdoMessageSender> gCdoMessageSender;

// Letters, digits, "_" and "-" in dot-separated groups.
constexpr std::string_view kSimpleAddressPattern =
    R"(\A[a-z0-9_-]+(?:\.[a-z0-9_-]+)*@(?:[a-z0-9-]+\.)+[a-z0-9]+\z)";
// A dot-atom or a quoted string as the local part; the domain as above.
constexpr std::string_view kExtendedAddressPattern =
    R"(\A(?:[a-z0-9!#$%&*+/=?^_`{|}~-]+(?:\.[a-z0-9!#$%&*+/=?^_`{|}~-]+)*)"
    R"(|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x0b\x0e-\x7f])+"))"
    R"(@(?:[a-z0-9-]+\.)+[a-z0-9]+\z)";

// Matching ignores case, which is why the patterns list only a-z. UTF mode is off and no class
// names a byte above 0x7f, so an address with a non-ASCII letter is refused.
TPcre2Code CompileAddressPattern(std::string_view pattern) {
  int errorCode = 0;
  PCRE2_SIZE errorOffset = 0;
  TPcre2Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_CASELESS,
                                &errorCode, &errorOffset, nullptr));
  if (!code) throw EInvalidOperation("Address pattern: " + Pcre2ErrorText(errorCode));
  return code;
}

// Compiled once; a compiled pattern is read-only and may be matched from
// every thread at once, each with match data of its own.
const pcre2_code& AddressPattern(bool extended) {
  // The first call compiles both patterns, whichever one it asks for. Initialisation of a local
  // static is guarded against concurrent first callers, and one that throws is tried again on the
  // next call.
  static const TPcre2Code simple = CompileAddressPattern(kSimpleAddressPattern);
  static const TPcre2Code extendedCode = CompileAddressPattern(kExtendedAddressPattern);
  return extended ? *extendedCode : *simple;
}

bool IsValidSingleAddress(std::string_view address, bool extended) {
  const pcre2_code& code = AddressPattern(extended);
  // Without match data the address counts as invalid; no exception is raised.
  const TPcre2MatchData data(pcre2_match_data_create_from_pattern(&code, nullptr));
  if (!data) return false;
  // Failure to match and matching errors both come back negative, so an error also means "not
  // valid". The pattern's \A and \z make the match cover the whole text.
  return pcre2_match(&code, reinterpret_cast<PCRE2_SPTR>(address.data()), address.size(), 0, 0, data.get(),
                     nullptr) >= 0;
}

// Splits at the delimiter outside double quotes, keeping every item whole
// (an address list's quoted local part is followed by its domain) and empty
// items too; a backslash inside quotes takes the next character along.
std::vector<std::string> SplitAddressList(std::string_view text, char delimiter) {
  // Starting with one item means the result is never empty: "" gives one empty item, and "a;"
  // gives "a" and "".
  std::vector<std::string> items(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!quoted && c == delimiter) {
      items.emplace_back();
      continue;
    }
    items.back() += c;
    // The character after a backslash is consumed here, so an escaped quote does not end the
    // quoted part.
    if (c == '"') quoted = !quoted;
    else if (quoted && c == '\\' && i + 1 < text.size()) items.back() += text[++i];
  }
  return items;
}

}  // namespace

std::string MailFormatText(TMailFormat pFormat) {
  switch (pFormat) {
    case TMailFormat::mfHtml: return "HTML";
    case TMailFormat::mfText: return "TEXT";
  }
  return {};
}

std::string CdoCharsetName(TCdoCharset pCharset) {
  // Indexed by the ordinal of TCdoCharset, so the order must follow the enumeration exactly: 0 is
  // big5, 19 is utf-8, 20 is iso-8859-15.
  static constexpr std::string_view kNames[] = {
      "big5",       "euc-jp",     "euc-kr",     "gb2312",     "iso-2022-jp", "iso-2022-kr", "iso-8859-1",
      "iso-8859-2", "iso-8859-3", "iso-8859-4", "iso-8859-5", "iso-8859-6",  "iso-8859-7",  "iso-8859-8",
      "iso-8859-9", "koi8-r",     "shift-jis",  "us-ascii",   "utf-7",       "utf-8",       "iso-8859-15"};
  // The unsigned index turns a negative value into a huge one, so a single comparison covers both
  // ends.
  const auto index = static_cast<std::size_t>(pCharset);
  return index < std::size(kNames) ? std::string(kNames[index]) : std::string();
}

std::vector<std::string> SplitMailAddresses(std::string_view pAddresses) {
  std::vector<std::string> addresses;
  for (const auto& item : SplitAddressList(pAddresses, ';'))
    if (std::string address = Trim(item); !address.empty()) addresses.push_back(std::move(address));
  return addresses;
}

std::string InvalidMailAddressText(bool pSender) {
  return Format(Translate("No valid email address was specified for \"%s\"."),
                {pSender ? Translate("Mail From") : Translate("Mail To")});
}

void TMail::DeclareProperties(TPropertyTable<TMail>& table) {
  table.Add("MailFrom", &TMail::GetMailFrom, &TMail::SetMailFrom);
  table.Add("MailTo", &TMail::GetMailTo, &TMail::SetMailTo);
  // A mail that keeps the default subject takes the running program's one when read.
  table.Add("Subject", &TMail::GetSubject, &TMail::SetSubject).Stored([](const void* instance) {
    // The untyped pointer has to be read back as the TPersistent it was made from; the
    // dynamic_cast then finds the TMail, whose address may differ because of its virtual base.
    const auto& mail = dynamic_cast<const TMail&>(*static_cast<const TPersistent*>(instance));
    return mail.fSubject != DefaultSubject();
  });
  table.Add("Format", &TMail::GetFormat, &TMail::SetFormat);
}

TMail::TMail() : fSubject(DefaultSubject()) {}

bool TMail::IsValidAddress(std::string_view pAddressString, bool pUseExtended, bool pAllowMultipleAddresses) {
  // A quoted local part may hold an escaped line break; a header may not.
  if (pAddressString.find_first_of("\r\n") != std::string_view::npos) return false;
  const bool hasSemicolon = pAddressString.find(';') != std::string_view::npos;
  // In the simple syntax a semicolon takes precedence over commas, so in a mixed list the comma
  // stays inside an item and fails the pattern. The extended syntax never splits at commas, since
  // a quoted local part may contain one.
  const bool isList = pAllowMultipleAddresses &&
                      (hasSemicolon || (!pUseExtended && pAddressString.find(',') != std::string_view::npos));
  // A single address is matched untrimmed, so a leading blank fails here although it is accepted
  // around the items of a list.
  if (!isList) return IsValidSingleAddress(pAddressString, pUseExtended);
  const char delimiter = pUseExtended || hasSemicolon ? ';' : ',';
  const auto items = SplitAddressList(pAddressString, delimiter);
  return std::all_of(items.begin(), items.end(), [pUseExtended](const std::string& item) {
    return IsValidSingleAddress(Trim(item), pUseExtended);
  });
}

bool TMail::IsValid() {
  fErrorMessage.clear();
  // An empty sender fails too, as the pattern needs a local part and a domain. The recipients are
  // looked at only once the sender has passed.
  if (!IsValidAddress(fMailFrom, true, false))
    fErrorMessage = InvalidMailAddressText(true);
  else if (!IsValidAddress(fMailTo, true, true))
    fErrorMessage = InvalidMailAddressText(false);
  return fErrorMessage.empty();
}

std::string TMail::DefaultSubject() { return Format(Translate("%s Report"), {TProductInfo::ProductName()}); }

void TMail::AssignMail(const IMail& pMail) {
  fMailFrom = pMail.GetMailFrom();
  fMailTo = pMail.GetMailTo();
  fBody = pMail.GetBody();
  fSubject = pMail.GetSubject();
  fFormat = pMail.GetFormat();
  fAttachments = pMail.GetAttachments();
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

// Copies without checking; a bad port shows up only in IsValid. A CDO source of type cdoBasic
// gives true for the authentication flag even if its own flag is false.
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

bool TSmtpTransportSettings::IsValid() {
  fErrorMessage.clear();
  if (fServerAddress.empty())
    fErrorMessage = Translate("No SMTP mail server address has been set.");
  else if (!IsValidHostName(fServerAddress, true))
    fErrorMessage = Format(Translate("\"%s\" is not a valid server address."), {fServerAddress});
  else if (!IsValidPort(fServerPort))
    fErrorMessage = Format(Translate("%d is not a valid port."), {fServerPort});
  return fErrorMessage.empty();
}

void TCdoTransportSettings::DeclareProperties(TPropertyTable<TCdoTransportSettings>& table) {
  using T = TCdoTransportSettings;
  table.Add("ConnectionTimeout", &T::GetConnectionTimeout, &T::SetConnectionTimeout);
  table.Add("AuthenticationType", &T::GetAuthenticationType, &T::SetAuthenticationType);
  table.Add("SenderPort", &T::GetSenderPort, &T::SetSenderPort);
}

void TCdoTransportSettings::AssignSettings(const ISmtpTransportSettings& pValue) {
  TSmtpTransportSettings::AssignSettings(pValue);
  // A plain SMTP source leaves these three fields at their present values.
  if (const auto* cdo = dynamic_cast<const ICdoTransportSettings*>(&pValue)) {
    fSenderPort = cdo->GetSenderPort();
    fAuthenticationType = cdo->GetAuthenticationType();
    fConnectionTimeout = cdo->GetConnectionTimeout();
  }
}

void TCdoTransportSettings::SetSenderPort(std::int32_t pValue) {
  // Because equality is tested first, setting the value already held never throws, even if
  // AssignSettings brought it in unchecked.
  if (pValue == fSenderPort) return;
  if (!IsValidPort(pValue)) throw EInvalidArgumentValue("Invalid sender port: " + std::to_string(pValue));
  fSenderPort = pValue;
}

bool TCdoTransportSettings::IsValid() {
  // Must run first, since it clears the error text and would otherwise wipe the credentials
  // message. Its result is dropped because the text left at the end decides.
  static_cast<void>(TSmtpTransportSettings::IsValid());
  if (GetAuthenticationType() != TCdoAuthenticationType::cdoAnonymous &&
      (GetUsername().empty() || GetPassword().empty()))
    SetErrorMessage(Translate("Username and/or password not valid."));
  return ErrorMessage().empty();
}

// An empty function uninstalls the sender: Send then raises its "no transport" error.
void SetCdoMessageSender(TCdoMessageSender pSender) { gCdoMessageSender.Install(std::move(pSender)); }

// A null pointer is accepted here and is refused only by Send.
TCdoMessage::TCdoMessage(std::shared_ptr<ICdoTransportSettings> pTransportSettings)
    : fTransportSettings(std::move(pTransportSettings)), fEncoding(TCdoCharset::ccUTF_8) {}

TCdoMessage::TCdoMessage(const ISmtpTransportSettings& pTransportSettings)
    : fTransportSettings(New<TCdoTransportSettings>()), fEncoding(TCdoCharset::ccUTF_8) {
  fTransportSettings->AssignSettings(pTransportSettings);
}

void TCdoMessage::SetTransportSettings(const ICdoTransportSettings& pValue) {
  // An existing settings object is changed in place, so other messages sharing it see the new
  // values too.
  if (!fTransportSettings) fTransportSettings = New<TCdoTransportSettings>();
  fTransportSettings->AssignSettings(pValue);
}

// Checks recipients, then settings, then the sender, and stops at the first failure. The sender
// address and the settings' own IsValid are not consulted here.
void TCdoMessage::Send() {
  if (!IsValidAddress(GetMailTo(), true, true)) throw EMailException(InvalidMailAddressText(false));
  // The options' template is made without settings and is never sent.
  if (!fTransportSettings) throw EMailException(Translate("No mail transport settings were given."));
  // The local copy makes the test and the call use the same function, even if another is installed
  // in between.
  const TCdoMessageSender sender = gCdoMessageSender.Get();
  if (!sender) throw EMailException(Translate("No mail transport is installed."));
  sender(*this);
}

QEL_REGISTER_PERSISTENT_CLASS(TMail);
QEL_REGISTER_PERSISTENT_CLASS(TCdoMessage);
QEL_REGISTER_PERSISTENT_CLASS(TSmtpTransportSettings);
QEL_REGISTER_PERSISTENT_CLASS(TCdoTransportSettings);

}  // namespace qel
