// The switches every run of the program understands: the account to work
// under, the short date format, and the run-as-administrator flag of a
// shortcut; plus the ignorable switches that other parts read themselves.

#include "core/dates/DateUtils.h"
#include "core/files/File.h"
#include "core/logging/ExceptionHandler.h"
#include "core/logging/SecretMask.h"
#include "core/security/CryptProvider.h"
#include "core/security/User.h"
#include "core/text/FormatSettings.h"
#include "core/threading/ThreadUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/EncryptedPasswordKey.h"
#include "options/locator/ServiceLocator.h"

namespace qel {
namespace {

constexpr TTimeMoments kAtInitialize{TTimeMoment::tmInitialize};

// The account switches stop the run when they are wrong: the process must not
// then end as if it had succeeded.
[[noreturn]] void RefuseAccountSwitches(std::string message) {
  throw ECommandLineParserCriticalException(std::move(message), kExitCodeBadArguments);
}

std::string DecryptPassword(const std::string& encrypted) {
  std::shared_ptr<ICryptProvider> provider;
  try {
    provider = TQelGlobalContainer::Resolve<ICryptProvider>();
  } catch (const EResolveException&) {
    RefuseAccountSwitches("Command line parameter /ENCRYPTEDPASSWORD was given but no Crypt Provider registered.");
  }
  return provider->Decrypt(encrypted, GetEncryptedPasswordKey());
}

void ApplyShortDateFormat(const std::string& isoFormat) {
  auto settings = TFormatSettings::Current();
  settings.ShortDateFormat = TDateUtils::IsoFormatToNative(isoFormat);
  if (const auto separator = GetRegExGroup("(\\W)", isoFormat, 1); separator.size() == 1)
    settings.DateSeparator = separator.front();
  TFormatSettings::SetCurrent(settings);
}

void SetRunAsAdministratorFlag(const std::string& shortcutPath) {
  try {
    TFile::SetShortcutRunAsAdministrator(shortcutPath);
  } catch (std::exception& error) {
    if (!TExceptionHandler::DefaultExceptionHandler(error, {}, TMessageLevel::mlError)) throw;
  }
  // The switch is an installer's job: the program has nothing more to do.
  SetApplicationTerminating(true);
}

}  // namespace

void TQelCommandLineParser::RegisterStandardOptions() {
  RegisterCmdLineSwitch(
      "SETADMINFLAG", [](const auto& item) { SetRunAsAdministratorFlag(item->Value()); }, kAtInitialize,
      TValueExpected::veYes, true);
  RegisterCmdLineSwitch(
      "SHORTDATEFORMAT", [](const auto& item) { ApplyShortDateFormat(item->Value()); }, kAtInitialize,
      TValueExpected::veYes, true);
  // The checks read the whole parameter list, so the order of the switches
  // does not matter.
  RegisterCmdLineSwitch(
      "USERNAME",
      [this](const auto& item) {
        const std::string& userName = item->Value();
        if (userName.empty())
          RefuseAccountSwitches("You must not pass an empty string as value of /USERNAME parameter.");
        std::string password = ValueOfSwitch("PASSWORD");
        if (const auto encrypted = ValueOfSwitch("ENCRYPTEDPASSWORD"); !encrypted.empty()) {
          if (FindSwitch("PASSWORD", fParams))
            RefuseAccountSwitches(
                "You must not call command line parameter /ENCRYPTEDPASSWORD in combination with /PASSWORD");
          RegisterSecret(encrypted);
          password = DecryptPassword(encrypted);
        }
        RegisterSecret(password);
        TUser::SupplyUser(userName, password, {});
      },
      kAtInitialize, TValueExpected::veYes, true);
  RegisterCmdLineSwitch(
      {"PASSWORD", "ENCRYPTEDPASSWORD"},
      [this](const auto& item) {
        if (ValueOfSwitch("USERNAME").empty())
          RefuseAccountSwitches("You must not call command line parameter /" + item->Parameter() +
                                " without defining a user name via /USERNAME parameter before");
      },
      kAtInitialize, TValueExpected::veYes, true);
  RegisterParametersToIgnore({"/INSTALLCERTIFICATE", "/NOUTF8BOM", "/DEBUGMODE", "/DEBUGLOG"}, false);
}

}  // namespace qel
