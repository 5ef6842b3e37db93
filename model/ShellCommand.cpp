#include "model/ShellCommand.h"

#include <algorithm>
#include <array>
#include <utility>

#include "core/Translate.h"
#include "core/text/TextCompare.h"

namespace qel {

namespace {

struct TShellActionText {
  std::string_view Verb;
  std::string_view Caption;
};

// Indexed by the action's ordinal; saUnknown has neither.
constexpr std::array<TShellActionText, 17> kShellActionTexts{{
    {"DEFAULT", "&Open / Execute"},
    {"OPEN", "&Open"},
    {"EXPLORE", "&Open in file manager"},
    {"COPY", "&Copy"},
    {"CUT", "Cu&t"},
    {"PASTE", "&Paste"},
    {"DELETE", "&Delete"},
    {"RENAME", "&Rename"},
    {"PROPERTIES", "P&roperties"},
    {"copypath", "Cop&y as Path"},
    {"PINTOHOME", "Pin to &Quick Access"},
    {"NewFolder", "New Folder"},
    {"cmd", "Open &command prompt"},
    {"DELETE", "&Delete"},
    {"unlock-bde", "&Unlock drive"},
    {"openas", "Open wit&h..."},
    {"GOUP", "Go &Up"},
}};

std::string WithoutShellAccelerators(std::string text) {
  std::erase(text, '&');
  return text;
}

}  // namespace

std::string GetShellActionVerb(const TShellAction pAction) {
  const auto ordinal = static_cast<std::size_t>(pAction);
  if (ordinal >= kShellActionTexts.size())
    throw EInvalidOperation("It is not possible to deliver a string verb for saUnknown.");
  return std::string(kShellActionTexts[ordinal].Verb);
}

std::string GetShellActionCaption(const TShellAction pAction, const bool pWithAccelerator) {
  const auto ordinal = static_cast<std::size_t>(pAction);
  if (ordinal >= kShellActionTexts.size())
    throw EInvalidOperation("No string for TShellAction " + std::to_string(ordinal));
  std::string caption = Translate(kShellActionTexts[ordinal].Caption);
  return pWithAccelerator ? caption : WithoutShellAccelerators(std::move(caption));
}

TShellAction ShellActionFromText(const std::string_view pText) {
  for (std::size_t ordinal = 0; ordinal < kShellActionTexts.size(); ++ordinal) {
    const auto action = static_cast<TShellAction>(ordinal);
    if (SameTextAscii(GetShellActionCaption(action, true), pText) ||
        SameTextAscii(kShellActionTexts[ordinal].Verb, pText))
      return action;
  }
  throw EInvalidCast("No TShellAction member could be found for: " + std::string(pText));
}

bool ShellActionMatchesVerb(const TShellAction pAction, const std::string_view pText) {
  try {
    return ShellActionFromText(pText) == pAction;
  } catch (const EInvalidCast&) {
    return false;
  }
}

TShellCommand::TShellCommand(const TShellAction pAction, std::string pDestination)
    : Destination(std::move(pDestination)), fCommand(pAction) {
  if (pAction != TShellAction::saUnknown) fVerb = GetShellActionVerb(pAction);
  if (pAction == TShellAction::saDeleteNoUndo) OperationOptions.Exclude(TOperationOption::soAllowUndo);
}

TShellCommand TShellCommand::FromVerb(const std::string_view pVerb) {
  TShellCommand command(TShellAction::saUnknown);
  try {
    command.fCommand = ShellActionFromText(pVerb);
  } catch (const EInvalidCast&) {
    command.fCommand = TShellAction::saUnknown;
  }
  command.fVerb = std::string(pVerb);
  return command;
}

TShellCommand TShellCommand::FreeVerb(std::string pVerb) {
  TShellCommand command(TShellAction::saUnknown);
  command.fVerb = std::move(pVerb);
  return command;
}

std::string TShellCommand::ToCommand() const {
  if (!fVerb.empty() || fCommand == TShellAction::saUnknown) return fVerb;
  return GetShellActionVerb(fCommand);
}

std::string TShellCommand::ToString(const bool pWithAccelerators) const {
  if (fCommand != TShellAction::saUnknown) return GetShellActionCaption(fCommand, pWithAccelerators);
  std::string caption = pWithAccelerators ? "&" + fVerb : fVerb;
  std::ranges::replace(caption, '_', ' ');
  return caption;
}

bool TShellCommand::Equals(const TShellCommand& pCommand) const {
  if (fCommand == TShellAction::saUnknown) return SameTextAscii(ToCommand(), pCommand.ToCommand());
  return fCommand == pCommand.fCommand;
}

bool TShellCommand::Equals(const std::string_view pVerb) const { return SameTextAscii(ToCommand(), pVerb); }

}  // namespace qel
