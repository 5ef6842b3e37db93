// Options overridden on the command line by their names ("/ShowGrid false").

#include <algorithm>

#include "core/CommandLine.h"
#include "options/commandline/CommandLineParser.h"

namespace qel {
namespace {

// The options object; held weakly, the parser must not keep it alive.
std::weak_ptr<ICommandLineOptionsTarget>& GlobalOptions() {
  static std::weak_ptr<ICommandLineOptionsTarget> options;
  return options;
}

void SetOptionFromSwitch(const std::weak_ptr<ICommandLineOptionsTarget>& target,
                         const std::shared_ptr<ICommandLineItem>& item) {
  const auto options = target.lock();
  if (!options) return;
  try {
    options->SetPropertyValue(item->Parameter(), item->Value());
  } catch (const ECommandLineParserException&) {
    throw;
  } catch (const Exception& error) {
    // A typo on the command line (an unknown value, or one the option's
    // setter refuses) ends the evaluation with a clear message and exit
    // code, not with an error nobody expects from FireMoment.
    throw ECommandLineParserCriticalException(error.Message(), kExitCodeBadArguments);
  }
}

}  // namespace

void TQelCommandLineParser::RegisterGlobalOptionsProperties(
    const std::shared_ptr<ICommandLineOptionsTarget>& pGlobalOptions) {
  GlobalOptions() = pGlobalOptions;
  if (!pGlobalOptions) return;
  const auto parser = std::dynamic_pointer_cast<TQelCommandLineParser>(GetInstance());
  const std::weak_ptr<ICommandLineOptionsTarget> target = pGlobalOptions;
  for (const auto& name : pGlobalOptions->GetCommandLineSettableProperties()) {
    if (parser->IsIgnorable("/" + name)) continue;
    // Low priority: a switch of the same name that a unit registers wins.
    parser->RegisterCmdLineSwitch(
        name, [target](const auto& item) { SetOptionFromSwitch(target, item); }, TTimeMoments{TTimeMoment::tmCreate},
        TValueExpected::veYes, true, TValidateEvent{}, true);
  }
}

int TQelCommandLineParser::TryApplyCommandLineOptionToGlobalOptions(std::size_t index) {
  const auto parameters = ProcessParameters();
  const auto at = [&](std::size_t i) { return i < parameters.size() ? parameters[i] : std::string(); };
  return TryApplyCommandLineOptionToGlobalOptions(at(index), at(index + 1));
}

int TQelCommandLineParser::TryApplyCommandLineOptionToGlobalOptions(std::string_view pParam,
                                                                    std::string_view pParamValue) {
  // A path is no option name, even though it begins with "/".
  if (!pParam.starts_with('/') || !IsSwitchEntry(pParam)) return 0;
  if (pParam.starts_with("/QEL_")) return IsValue(pParamValue) ? 2 : 1;
  const auto name = pParam.substr(std::min(pParam.find_first_not_of('/'), pParam.size()));
  const auto options = GlobalOptions().lock();
  if (options && IsValue(pParamValue) && options->TrySetPropertyValue(name, pParamValue, false)) return 2;
  if (options && options->TrySetPropertyValue(name, "True", true)) return 1;
  SetProcessExitCode(1);
  return 0;
}

}  // namespace qel
