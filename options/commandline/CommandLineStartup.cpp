/*
 * Connects program start to the shared parser. Secrets are registered from the raw arguments,
 * critical errors are turned into an exit code and a request to terminate, and firing a moment
 * reports whether the program may go on. The handler has to be installed before the first moment
 * is fired.
 */
#include "options/commandline/CommandLineStartup.h"

#include "core/CommandLine.h"
#include "core/logging/SecretMask.h"
#include "core/threading/ThreadUtils.h"
#include "options/commandline/CommandLineParser.h"
#include "options/commandline/TypographicQuotes.h"

namespace qel {
namespace {

void RegisterTypographicallyQuoted(const std::string& argument) {
  const auto inner = TextInTypographicQuotes(argument);
  if (!inner) return;
  RegisterSecret(argument);
  // The inner text is registered too, as it may be logged without its quotation marks.
  RegisterSecret(*inner);
}

}  // namespace

void ProtectCommandLineSecrets(std::span<const std::string> arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    RegisterTypographicallyQuoted(argument);
    // The last argument has no successor, so a trailing /PASSWORD registers nothing.
    if (i + 1 < arguments.size() && StartsWithSwitchIndicator(argument) &&
        IsSecretSwitchName(RemoveSwitchIndicator(argument))) {
      RegisterSecret(arguments[i + 1]);
      // The parser strips quotes from values, so both spellings have to be masked.
      RegisterSecret(UnquoteSwitchValue(arguments[i + 1]));
    }
  }
}

void InstallCommandLineErrorHandler(TCommandLineErrorReport report) {
  TQelCommandLineParser::GetInstance()->SetOnCriticalException(
      [report = std::move(report)](const auto&, std::string_view message, int exitCode, bool& handled) {
        const int code = exitCode != 0 ? exitCode : 1;
        if (report) report(std::string(message), code);
        // The code is set before termination is requested, so it is in place once FireMoment
        // returns.
        SetProcessExitCode(code);
        SetApplicationTerminating(true);
        handled = true;
      });
}

bool FireCommandLineMoment(TTimeMoment moment) {
  TQelCommandLineParser::GetInstance()->FireMoment(moment);
  return !ApplicationTerminating();
}

}  // namespace qel
