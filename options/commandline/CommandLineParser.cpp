#include "options/commandline/CommandLineParser.h"

#include <algorithm>
#include <bit>

#include "core/CommandLine.h"
#include "core/Exceptions.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/logging/SecretMask.h"
#include "core/paths/FolderUtils.h"
#include "core/threading/ThreadUtils.h"
#include "options/commandline/ShellItemParsing.h"
#include "options/commandline/TypographicQuotes.h"

namespace qel {
namespace {

constexpr std::string_view kIgnorableValueSuffix = " %IGNORABLEVALUE%";

// The shared parser; made and released on the main thread only.
std::shared_ptr<TQelCommandLineParser>& SharedParser() {
  static std::shared_ptr<TQelCommandLineParser> parser;
  return parser;
}

std::string WithSlash(std::string_view name) {
  return name.starts_with('/') ? std::string(name) : "/" + std::string(name);
}

// Puts a switch back to idle after its occurrence was evaluated.
void ResetItem(const std::shared_ptr<ICommandLineItem>& item) {
  if (!item) return;
  const auto reset = [](ICommandLineItem& one) {
    one.SetValue({});
    one.SetPosition(-1);
    one.SetWasOptionalValueUsed(true);
  };
  reset(*item);
  if (!item->IsParent()) return;
  for (const auto& child : item->Children()) reset(*child);
  item->SetChildren({});
}

std::shared_ptr<ICommandLineItem> CopyItem(const ICommandLineItem& item) {
  return New<TCommandLineItem>(item.TimeMoments(), item.Parameter(), item.HasValue(), item.IsParent(), item.Command(),
                               TValidateEvent{}, false);
}

}  // namespace

TQelCommandLineParser::TQelCommandLineParser(TConstructToken) : fParams(ProcessParameters()) {}

void TQelCommandLineParser::Create() { throw EInvalidOperation("Singleton object. Use GetInstance instead."); }

std::shared_ptr<IQelCommandLineParser> TQelCommandLineParser::GetInstance() {
  auto& shared = SharedParser();
  if (!shared) {
    shared = New<TQelCommandLineParser>(TConstructToken{});
    // Registered and ignorable names win over the path test of the queries.
    SetKnownSwitchTest([weak = std::weak_ptr(shared)](std::string_view name) {
      const auto parser = weak.lock();
      return parser && parser->KnowsSwitch(name);
    });
    shared->RegisterStandardOptions();
  }
  return shared;
}

std::shared_ptr<IQelCommandLineParser> TQelCommandLineParser::Construct() {
  return New<TQelCommandLineParser>(TConstructToken{});
}

void TQelCommandLineParser::FinalizeSharedInstance() {
  auto& shared = SharedParser();
  if (!shared) return;
  const auto release = [&shared] {
    shared.reset();
    SetKnownSwitchTest({});
  };
  // The actions of tmFinalize still see the shared parser and its names.
  try {
    if (shared->IsTimeMomentUsed(TTimeMoment::tmFinalize)) shared->FireMoment(TTimeMoment::tmFinalize);
  } catch (...) {
    release();
    throw;
  }
  release();
}

bool TQelCommandLineParser::KnowsSwitch(std::string_view name) const {
  const auto withSlash = WithSlash(name);
  return FindRegisteredSwitch(withSlash) != nullptr || IsIgnorable(withSlash);
}

// --- Registry ------------------------------------------------------------------

bool TQelCommandLineParser::StartsWithIndicator(std::string_view entry) const {
  return !entry.empty() && fSwitchIndicators.Contains(static_cast<unsigned char>(entry.front()));
}

std::shared_ptr<ICommandLineItem> TQelCommandLineParser::FindRegisteredSwitch(std::string_view entry) const {
  if (!StartsWithIndicator(entry)) return nullptr;
  const auto name = entry.substr(1);
  const auto found =
      std::ranges::find_if(fList, [&](const auto& item) { return SameString(item->Parameter(), name, true); });
  return found == fList.end() ? nullptr : *found;
}

bool TQelCommandLineParser::NamesSwitch(std::string_view entry, std::string_view name) const {
  return StartsWithIndicator(entry) && SameString(entry.substr(1), name, true);
}

bool TQelCommandLineParser::IsIgnorable(std::string_view entry) const {
  // Only a switch can be ignorable: a value that happens to spell an
  // ignorable name after its first letter is still a value.
  if (!StartsWithIndicator(entry)) return false;
  return std::ranges::find(fParametersToIgnore, AsciiLowerCase(entry.substr(1))) != fParametersToIgnore.end();
}

bool TQelCommandLineParser::IsQelSwitch(std::string_view entry) const {
  return StartsWithIndicator(entry) && entry.substr(1).starts_with("QEL_");
}

bool TQelCommandLineParser::IsTimeMomentUsed(TTimeMoment pTimeMoment) const {
  return std::ranges::any_of(fList, [&](const auto& item) { return item->TimeMoments().Contains(pTimeMoment); });
}

void TQelCommandLineParser::RegisterCmdLineSwitch(std::string_view pParameter, TParameterCommand pCommand,
                                                  TTimeMoments pTimeMoments, TValueExpected pHasValue, bool pIsParent,
                                                  TValidateEvent pValidate, bool pIsLowPriority) {
  const auto withSlash = WithSlash(pParameter);
  if (IsIgnorable(withSlash)) {
    TCommonMessageManager::WriteDebug("Parameter " + std::string(pParameter) +
                                      " was already registered as an ignorable switch. "
                                      "It cannot be registered as a normal switch again.");
    return;
  }
  // Made first: a registration that is refused must not cost the one it replaces.
  auto item = New<TCommandLineItem>(pTimeMoments, std::string(pParameter), pHasValue, pIsParent, std::move(pCommand),
                                    std::move(pValidate), pIsLowPriority);
  if (const auto existing = FindRegisteredSwitch(withSlash)) {
    if (pIsLowPriority && !existing->IsLowPriority()) return;
    if (pIsLowPriority == existing->IsLowPriority())
      TCommonMessageManager::WriteDebug("Parameter " + std::string(pParameter) +
                                        " was already registered with same priority. "
                                        "Will now register new handler!");
    std::erase(fList, existing);
  }
  fList.push_back(item);
  const auto lowest = static_cast<TTimeMoment>(std::countr_zero(pTimeMoments.Bits()));
  if (fLastTimeMoment && lowest <= *fLastTimeMoment) EvaluateLate(item);
}

void TQelCommandLineParser::RegisterCmdLineSwitch(std::span<const std::string> pParameters, TParameterCommand pCommand,
                                                  TTimeMoments pTimeMoments, TValueExpected pHasValue, bool pIsParent,
                                                  TValidateEvent pValidate, bool pIsLowPriority) {
  for (const auto& name : pParameters)
    RegisterCmdLineSwitch(name, pCommand, pTimeMoments, pHasValue, pIsParent, pValidate, pIsLowPriority);
}

void TQelCommandLineParser::RegisterParametersToIgnore(std::span<const std::string> pParameters,
                                                       bool pAlsoIgnoreValues) {
  for (const auto& name : pParameters) {
    if (FindRegisteredSwitch(WithSlash(name))) {
      TCommonMessageManager::WriteDebug("Parameter " + name +
                                        " was already registered as a normal switch. "
                                        "It cannot be registered as an ignorable switch again.");
      return;
    }
    auto stored = AsciiLowerCase(name.substr(std::min(name.find_first_not_of('/'), name.size())));
    if (pAlsoIgnoreValues) fParametersToIgnore.push_back(AsciiLowerCase(stored + std::string(kIgnorableValueSuffix)));
    fParametersToIgnore.push_back(std::move(stored));
  }
}

void TQelCommandLineParser::SetParams(std::vector<std::string> pParams) {
  fParams = std::move(pParams);
  fLastTimeMoment.reset();
}

// --- Evaluation ------------------------------------------------------------------

bool TQelCommandLineParser::ExpectsValue(const std::shared_ptr<ICommandLineItem>& item, std::size_t index) const {
  if (item->HasValue() == TValueExpected::veNo) return false;
  // Any entry that is no registered or ignorable switch is a value, also a
  // path that begins with "/".
  const bool valueFollows =
      index < fParams.size() && !FindRegisteredSwitch(fParams[index]) && !IsIgnorable(fParams[index]);
  if (!valueFollows && item->HasValue() == TValueExpected::veYes)
    throw ECommandLineParserCriticalException("Mandatory value missing", kExitCodeBadArguments);
  return valueFollows;
}

std::string TQelCommandLineParser::ReadSwitchValue(std::size_t index) const {
  if (index >= fParams.size()) return {};
  const std::string& entry = fParams[index];
  if (const auto inner = TextInTypographicQuotes(entry)) {
    // Kept out of the log that every parser error is written to.
    RegisterSecret(entry);
    RegisterSecret(*inner);
    throw ECommandLineParserCriticalException("Unsupported quotation marks: " + entry, kExitCodeBadArguments);
  }
  return UnquoteSwitchValue(entry);
}

std::string TQelCommandLineParser::ValueOfSwitch(std::string_view name) const {
  for (std::size_t i = 1; i < fParams.size(); ++i) {
    if (!NamesSwitch(fParams[i], name)) continue;
    const std::size_t next = i + 1;
    if (next >= fParams.size() || FindRegisteredSwitch(fParams[next]) || IsIgnorable(fParams[next])) return {};
    return ReadSwitchValue(next);
  }
  return {};
}

void TQelCommandLineParser::ReadValueOf(const std::shared_ptr<ICommandLineItem>& item, std::size_t& index) const {
  if (!ExpectsValue(item, index)) return;
  auto value = ReadSwitchValue(index);
  if (IsSecretSwitchName(item->Parameter())) RegisterSecret(value);
  if (!value.empty()) ++index;
  item->SetValue(std::move(value));
}

void TQelCommandLineParser::HandleOtherParameter(const std::string& text, std::size_t index) {
  if (IsIgnorable(text) || IsQelSwitch(text)) return;
  if (index > 0 && index - 1 < fParams.size()) {
    const std::string& previous = fParams[index - 1];
    if (IsIgnorable(previous + std::string(kIgnorableValueSuffix))) return;
    if (IsQelSwitch(previous) && IsValue(text)) return;
  }
  const int position = static_cast<int>(index);
  if (fOnFolderFound && DirectoryExistsNT(text)) {
    fOnFolderFound(text, position);
  } else if (fOnFileFound && TFile::Exists(text)) {
    fOnFileFound(text, position);
  } else if (fOnItemIdListFound) {
    if (const auto item = ParseShellItem(text))
      fOnItemIdListFound(text, position, item);
    else if (fOnInvalidParameter)
      fOnInvalidParameter(text, position);
  } else if (fOnInvalidParameter) {
    fOnInvalidParameter(text, position);
  }
}

void TQelCommandLineParser::CollectChildSwitches(std::size_t& index, const std::shared_ptr<ICommandLineItem>& parent) {
  auto children = parent->Children();
  while (index < fParams.size()) {
    auto child = FindRegisteredSwitch(fParams[index]);
    if (!child || child->IsParent()) break;
    // The same child given twice: each occurrence keeps its own value.
    if (child->Position() != -1) child = CopyItem(*child);
    child->SetPosition(static_cast<int>(index));
    ++index;
    // Appended before its value is read, so that a missing value still
    // leaves the child to be reset with its parent.
    children.push_back(child);
    parent->SetChildren(children);
    ReadValueOf(child, index);
  }
}

void TQelCommandLineParser::ReleaseUnusedOptionalValue(const std::shared_ptr<ICommandLineItem>& item) {
  auto release = [this](const std::shared_ptr<ICommandLineItem>& one) {
    if (one->HasValue() == TValueExpected::veOptional && !one->Value().empty() && !one->WasOptionalValueUsed())
      HandleOtherParameter(one->Value(), static_cast<std::size_t>(one->Position() + 1));
  };
  release(item);
  if (!item->IsParent()) return;
  const auto children = item->Children();
  for (const auto& child : children) release(child);
}

void TQelCommandLineParser::RunSwitch(const std::shared_ptr<ICommandLineItem>& item) const {
  if (item->Validate() && !item->Validate()(item))
    throw ECommandLineParserCriticalException(
        "Commandline arguments invalid for parameter:\"" + item->Parameter() + "\"", kExitCodeBadArguments);
  if (item->Command()) item->Command()(item);
}

bool TQelCommandLineParser::HandleParserException(const ECommandLineParserException& error,
                                                  const std::shared_ptr<ICommandLineItem>& item, int& exitCode) {
  TCommonMessageManager::WriteError(error.Message());
  const auto* critical = dynamic_cast<const ECommandLineParserCriticalException*>(&error);
  if (!critical) return true;
  if (!fOnCriticalException) throw;
  bool handled = false;
  fOnCriticalException(item, critical->Message(), critical->ExitCode(), handled);
  if (ApplicationTerminating()) {
    exitCode = critical->ExitCode();
    return false;
  }
  if (!handled) throw;
  return true;
}

int TQelCommandLineParser::FireMoment(TTimeMoment pTimeMoment) {
  const auto moment = static_cast<int>(pTimeMoment);
  if (pTimeMoment > TTimeMoment::tmInitialize &&
      (!fLastTimeMoment || static_cast<int>(*fLastTimeMoment) < moment - 1)) {
    if (const int exitCode = FireMoment(static_cast<TTimeMoment>(moment - 1)); exitCode != 0) return exitCode;
  }
  if (fLastTimeMoment && pTimeMoment <= *fLastTimeMoment) return 0;
  fLastTimeMoment = pTimeMoment;

  std::size_t i = 1;
  while (i < fParams.size()) {
    std::shared_ptr<ICommandLineItem> item;
    try {
      item = FindRegisteredSwitch(fParams[i]);
      if (item) {
        item->SetPosition(static_cast<int>(i));
        std::size_t next = i + 1;
        if (item->TimeMoments().Contains(pTimeMoment)) {
          ReadValueOf(item, next);
          if (!item->IsParent())
            throw ECommandLineParserCriticalException("Child-switch without parent detected: " + item->Parameter(),
                                                      kExitCodeInvalidParameter);
          CollectChildSwitches(next, item);
          RunSwitch(item);
          ReleaseUnusedOptionalValue(item);
        } else if (ExpectsValue(item, i + 1)) {
          ++next;  // the value of another moment's switch is nobody else's parameter
        }
        ResetItem(item);
        i = next;
      } else {
        HandleOtherParameter(fParams[i], i);
        ++i;
      }
    } catch (const ECommandLineParserException& error) {
      ResetItem(item);
      int exitCode = 0;
      if (!HandleParserException(error, item, exitCode)) return exitCode;
      ++i;
    }
  }
  // Parameters nobody knows are reported once per parameter list.
  fOnInvalidParameter = nullptr;
  return 0;
}

void TQelCommandLineParser::EvaluateLate(const std::shared_ptr<ICommandLineItem>& item) {
  std::size_t i = 1;
  while (i < fParams.size()) {
    if (!NamesSwitch(fParams[i], item->Parameter())) {
      ++i;
      continue;
    }
    item->SetPosition(static_cast<int>(i));
    ++i;
    try {
      ReadValueOf(item, i);
      if (!item->IsParent())
        throw ECommandLineParserCriticalException("Child-switches are not allowed in TimeMoment tmInitialize",
                                                  kExitCodeInvalidParameter);
      RunSwitch(item);
      ReleaseUnusedOptionalValue(item);
      ResetItem(item);
    } catch (const ECommandLineParserException& error) {
      ResetItem(item);
      TCommonMessageManager::WriteError(error.Message());
      if (const auto* critical = dynamic_cast<const ECommandLineParserCriticalException*>(&error)) {
        SetProcessExitCode(critical->ExitCode());
        return;
      }
    }
  }
}

}  // namespace qel
