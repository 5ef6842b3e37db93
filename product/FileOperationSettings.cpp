/*
 * Turns the description of a file operation into text and back: a command-line form that can be
 * parsed again, and a translated line for the user. Reading has two routes. MOVETO and COPYTO take
 * a destination and borrow the remaining settings from the last used options, while the other
 * keywords build a fresh record from what the text says. The flag helpers are shared by both text
 * forms and visit flags in ordinal order, so equal sets give equal text. Two converters hand the
 * flags on as move and preservation options.
 */
#include "product/FileOperationSettings.h"

#include <array>
#include <charconv>
#include <optional>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/paths/Path.h"
#include "core/paths/ShellPaths.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "options/commandline/CommandLineParser.h"
#include "product/DiskSpaceGlobalOptions.h"

namespace qel {
namespace {

// Stands in for a destination path and is compared without regard to ASCII case. After MOVETO it
// selects a delete instead of a move.
constexpr std::string_view kRecycleBin = "Recycle Bin";

// The keywords of the text form, in the order a parameter is tested.
constexpr std::array<std::string_view, 13> kKeywords = {
    "MOVETO", "COPYTO", "MOVE", "COPY", "DELETE", "RECYCLE", "ZIP", "EXECUTE",
    "IFEXISTS", "PRESERVEDIRLEVEL", "OPERATIONFLAGS", "OPERATIONLOG", "UNDOSCRIPT"};

// An empty value leaves the keyword alone, as in " /DELETE"; otherwise a quoted value follows, as
// in " /ZIP "a.zip"". The leading blank lets callers append the parts without a separator.
std::string Switch(std::string_view pKeyword, std::string_view pValue) {
  std::string part = " /" + std::string(pKeyword);
  if (!pValue.empty()) part += " " + QuoteString(pValue);
  return part;
}

// Both text forms use this test, so the collision behaviour and the directory level appear for the
// same operations in each.
bool TakesCollisionAndLevel(TFileOperationType pType) {
  return pType == TFileOperationType::MoveOperation || pType == TFileOperationType::CopyOperation ||
         pType == TFileOperationType::ZipOperation;
}

// The result may still carry its quotes, so callers that need the bare value unquote it.
std::string Value(std::string_view pKeyword, std::string_view pText) {
  return TQelCommandLineParser::FindPathAfterSwitch(pKeyword, pText, 0);
}

// A destination as typed: unquoted, then (unless it is the recycle bin)
// with its variables expanded and made canonical.
std::string PathValue(std::string_view pKeyword, std::string_view pText) {
  std::string path = UnquoteString(Value(pKeyword, pText));
  // The recycle bin name must come back unchanged, because AssignFromCommandLineString compares it
  // again to choose the operation. Path expansion could turn it into something that no longer
  // matches.
  if (path.empty() || SameTextAscii(path, kRecycleBin)) return path;
  return TPath::MakeCanonic(ExpandPathVariables(path));
}

// The name with the current date and time between name and extension, when
// the program runs with "DATE".
std::string DatedName(const std::string& pPath) {
  if (!TQelCommandLineParser::FindSwitch("DATE")) return pPath;
  return TPath::RemoveFileExtension(pPath) + TDateUtils::GetPrefixByDateTime(TQelFileTime::Now().ToLocal()) +
         TPath::ExtractFileExtension(pPath, 32);
}

// The whole text must be one number in range: "2" gives 2 and "-1" gives -1, while "", "2x", "+2"
// and a value too large for 32 bits give nothing. The caller turns nothing into -1.
std::optional<std::int32_t> ParseLevel(std::string_view pText) {
  std::int32_t level = 0;
  const auto* end = pText.data() + pText.size();
  const auto [ptr, error] = std::from_chars(pText.data(), end, level);
  if (pText.empty() || error != std::errc{} || ptr != end) return std::nullopt;
  return level;
}

std::string JoinedTexts(const std::vector<std::string>& pItems, std::string_view pSeparator) {
  std::string text;
  for (const auto& item : pItems) {
    // Tests the text built so far, not the position, so a leading empty item leaves no separator:
    // "" and "a" give "a", while "a" and "" give "a" plus the separator.
    if (!text.empty()) text += pSeparator;
    text += item;
  }
  return text;
}

std::string FlagText(TFileOperationFlag pFlag) {
  switch (pFlag) {
    case TFileOperationFlag::PreservePermissions: return Translate("Preserve Permissions");
    case TFileOperationFlag::DeleteEmptyFolders: return Translate("Delete empty folders");
    case TFileOperationFlag::CreateShortCuts: return Translate("Create shortcuts");
    case TFileOperationFlag::CreateLinks: return Translate("Create links");
    case TFileOperationFlag::KeepAfterZip: return Translate("Keep original files after zip");
    case TFileOperationFlag::PreserveTimestamps: return Translate("Preserve timestamps");
  }
  // Reached only by a value outside the enum, for which there is no text.
  return {};
}

// Walks the ordinals from 0 to the enum's count, so the order is that of the declaration, not that
// in which flags were set. The enum values must therefore stay contiguous from 0.
template <class F>
void ForEachFlag(TFileOperationFlags pFlags, F&& pCall) {
  for (std::size_t ordinal = 0; ordinal < EnumTable<TFileOperationFlag>().Count(); ++ordinal) {
    const auto flag = static_cast<TFileOperationFlag>(ordinal);
    if (pFlags.Contains(flag)) pCall(flag);
  }
}

}  // namespace

TFileOperationOptions& TFileOperationOptions::Create(std::string pDestination, TFileOperationType pOperationType,
                                                     TFileOperationFlags pFlags,
                                                     TFileCollisionBehavior pCollisionBehaviour,
                                                     std::int32_t pPreserveDirLevel) {
  Destination = std::move(pDestination);
  OperationType = pOperationType;
  Flags = pFlags;
  CollisionBehavior = pCollisionBehaviour;
  PreserveDirLevel = pPreserveDirLevel;
  // These values describe the previous operation. Left in place, an old root or log name would be
  // combined with the new destination.
  DestinationRoot.reset();
  CreateLogFile = false;
  CreateUndoScript = false;
  LogFileName.clear();
  UndoScriptName.clear();
  OriginalDestination.clear();
  return *this;
}

TFileOperationOptions TFileOperationOptions::Create(const TShellCommand& pShellCommand) {
  const std::string verb = pShellCommand.ToCommand();
  // Has no initial value: the branches below either set it or throw, so a new branch must do one
  // of the two.
  TFileOperationType type;
  if (SameTextAscii(verb, "compress"))
    type = TFileOperationType::CompressOperation;
  else if (SameTextAscii(verb, "decompress"))
    type = TFileOperationType::DeCompressOperation;
  else
    throw EInvalidOperation("Unsuppoorted command: " + verb);
  TFileOperationOptions options;
  options.Create(pShellCommand.Destination, type, {}, TFileCollisionBehavior::KeepExisting, 0);
  return options;
}

// Needed because a default-constructed record is a move, not an empty operation.
TFileOperationOptions TFileOperationOptions::NoOperation() {
  TFileOperationOptions options;
  options.Create({}, TFileOperationType::NoOperation, {}, TFileCollisionBehavior::KeepExisting, 0);
  return options;
}

TLinkType TFileOperationOptions::GetLinkType() const {
  if (Flags.Contains(TFileOperationFlag::CreateShortCuts)) return TLinkType::ltShortCut;
  if (Flags.Contains(TFileOperationFlag::CreateLinks)) return TLinkType::ltAuto;
  return TLinkType::ltNone;
}

// Example: a copy to C:\Out with KeepExisting and level 2 gives /COPY "C:\Out" /IFEXISTS
// "KeepExisting" /PRESERVEDIRLEVEL "2", with a blank in front.
std::string TFileOperationOptions::ToCommandLineString() const {
  std::string text;
  switch (OperationType) {
    case TFileOperationType::NoOperation: return {};
    case TFileOperationType::MoveOperation: text += Switch("MOVE", Destination); break;
    case TFileOperationType::CopyOperation: text += Switch("COPY", Destination); break;
    case TFileOperationType::ZipOperation: text += Switch("ZIP", Destination); break;
    case TFileOperationType::ExecOperation: text += Switch("EXECUTE", Destination); break;
    // The delete that can be undone goes to the recycle bin and is written as RECYCLE; DELETE
    // stands for the one without undo.
    case TFileOperationType::DeleteOperation: text += Switch("RECYCLE", {}); break;
    case TFileOperationType::DeleteNoUndoOperation: text += Switch("DELETE", {}); break;
    // These operations have no keyword in the text form. Only flags, log and undo switches can
    // follow for them.
    case TFileOperationType::CompressOperation:
    case TFileOperationType::DeCompressOperation:
    case TFileOperationType::PasteOperation: break;
  }
  if (TakesCollisionAndLevel(OperationType)) {
    text += Switch("IFEXISTS", EnumToString(CollisionBehavior));
    // Leaving out -1 keeps the round trip intact, since a missing switch is read as -1 again.
    if (PreserveDirLevel != -1) text += Switch("PRESERVEDIRLEVEL", std::to_string(PreserveDirLevel));
  }
  if (!Flags.Empty()) text += Switch("OPERATIONFLAGS", FlagsToString(Flags));
  if (CreateLogFile) text += Switch("OPERATIONLOG", LogFileName);
  if (CreateUndoScript) text += Switch("UNDOSCRIPT", UndoScriptName);
  return text;
}

// pCommandLine must not view one of this record's own strings: the record is replaced before the
// log and undo switches are read from the text.
void TFileOperationOptions::AssignFromCommandLineString(std::string_view pCommandLine) {
  const std::string_view text = pCommandLine;
  std::string destination;
  auto type = TFileOperationType::NoOperation;

  // MOVETO is examined after COPYTO and overwrites its result, so it wins when both have a value.
  if (auto path = PathValue("COPYTO", text); !path.empty()) {
    destination = std::move(path);
    type = TFileOperationType::CopyOperation;
  }
  if (auto path = PathValue("MOVETO", text); !path.empty()) {
    destination = std::move(path);
    // The destination decides what MOVETO means: the recycle bin gives a delete, a .ZIP name a
    // zip, an existing file is executed, and anything else is a move target. The zip test comes
    // before the existence test, so an archive that already exists is still zipped to and not
    // executed.
    if (SameTextAscii(destination, kRecycleBin)) {
      type = TFileOperationType::DeleteOperation;
    } else if (TFile::HasExtension(destination, ".ZIP")) {
      type = TFileOperationType::ZipOperation;
      destination = DatedName(destination);
    } else if (TFile::Exists(destination)) {
      type = TFileOperationType::ExecOperation;
    } else {
      type = TFileOperationType::MoveOperation;
    }
  }
  // Ends the first route. Only type and destination replace values of the last used options;
  // switches such as IFEXISTS or OPERATIONFLAGS in the same text are not read.
  if (type != TFileOperationType::NoOperation) {
    *this = TQELDiskSpaceGlobalOptions::Instance().GetLastUsedFileOperationOptions();
    OperationType = type;
    Destination = std::move(destination);
    return;
  }

  // The loop does not stop at a hit, so the last keyword in this table that has a value wins: with
  // both MOVE and ZIP given, the result is a zip. Their order in the text plays no part.
  const std::array<std::pair<std::string_view, TFileOperationType>, 4> operations = {{
      {"MOVE", TFileOperationType::MoveOperation},
      {"COPY", TFileOperationType::CopyOperation},
      {"EXECUTE", TFileOperationType::ExecOperation},
      {"ZIP", TFileOperationType::ZipOperation},
  }};
  for (const auto& [keyword, operation] : operations) {
    auto path = PathValue(keyword, text);
    if (path.empty()) continue;
    type = operation;
    destination = operation == TFileOperationType::ZipOperation ? DatedName(path) : std::move(path);
  }
  // Tested after the loop, so these override the keywords above, and DELETE overrides RECYCLE. A
  // destination found earlier stays in the record.
  if (TQelCommandLineParser::FindSwitch("RECYCLE", text)) type = TFileOperationType::DeleteOperation;
  if (TQelCommandLineParser::FindSwitch("DELETE", text)) type = TFileOperationType::DeleteNoUndoOperation;

  TFileOperationFlags flags;
  if (const auto flagText = Value("OPERATIONFLAGS", text); !flagText.empty()) AssignFlagsFromString(flags, flagText);

  // Also the result for an unknown name, so a misspelt behaviour keeps existing targets instead of
  // replacing them.
  auto collision = TFileCollisionBehavior::KeepExisting;
  if (const auto name = UnquoteString(Value("IFEXISTS", text)); !name.empty())
    collision = EnumFromString<TFileCollisionBehavior>(name, true).value_or(TFileCollisionBehavior::KeepExisting);

  // -1 keeps "not given" distinct from level 0, which is a valid request.
  const auto level = ParseLevel(UnquoteString(Value("PRESERVEDIRLEVEL", text))).value_or(-1);

  *this = TFileOperationOptions{};
  // Create leaves FoldersToDelete and ExtendedProtocols alone, which is why the record is reset to
  // a new one first. The log and undo values must be set after this call, since it clears them.
  Create(std::move(destination), type, flags, collision, level);

  // The name itself switches the log on; without one CreateLogFile stays false. The undo script
  // works the same way.
  if (auto log = UnquoteString(Value("OPERATIONLOG", text)); !log.empty()) {
    CreateLogFile = true;
    LogFileName = std::move(log);
  }
  if (auto script = UnquoteString(Value("UNDOSCRIPT", text)); !script.empty()) {
    CreateUndoScript = true;
    UndoScriptName = std::move(script);
  }
}

// Example: a move to C:\Out with KeepExisting and level 0 gives Move to: "C:\Out", [Keep existing
// files, Directory level: "0"]. The brackets are written even when nothing stands between them.
std::string TFileOperationOptions::ToHumanReadableString() const {
  std::string label;
  const auto withDestination = [this](std::string_view pLabel) {
    std::string text = Translate(pLabel);
    if (!Destination.empty()) text += " " + QuoteString(Destination);
    return text;
  };
  switch (OperationType) {
    case TFileOperationType::NoOperation: return {};
    case TFileOperationType::MoveOperation: label = withDestination("Move to:"); break;
    case TFileOperationType::CopyOperation: label = withDestination("Copy to:"); break;
    case TFileOperationType::ZipOperation: label = withDestination("Zip to:"); break;
    case TFileOperationType::ExecOperation: label = withDestination("Execute with:"); break;
    case TFileOperationType::DeleteOperation: label = Translate("Move to Recycle Bin"); break;
    case TFileOperationType::DeleteNoUndoOperation: label = Translate("Delete"); break;
    case TFileOperationType::CompressOperation:
    case TFileOperationType::DeCompressOperation:
    case TFileOperationType::PasteOperation: break;
  }
  std::vector<std::string> items;
  if (TakesCollisionAndLevel(OperationType)) {
    items.push_back(CollisionBehaviorToHumanReadableString(CollisionBehavior));
    if (PreserveDirLevel != -1)
      items.push_back(Translate("Directory level:") + " \"" + std::to_string(PreserveDirLevel) + "\"");
  }
  if (!Flags.Empty()) items.push_back(FlagsToHumanReadableString(Flags));
  if (CreateLogFile) items.push_back(Translate("Create Log file"));
  if (CreateUndoScript) items.push_back(Translate("Create Undo script"));
  return label + ", [" + JoinedTexts(items, ", ") + "]";
}

bool TFileOperationOptions::HandlesCmdParameter(std::string_view pParameter, TValueExpected& pValueExpected) {
  // The slash is required. A lone "/" passes this test but leaves an empty name, which matches no
  // keyword.
  if (pParameter.empty() || pParameter.front() != '/') return false;
  const auto name = pParameter.substr(1);
  for (const auto keyword : kKeywords) {
    // Compares the whole name, so "/MOVETO" is not taken for MOVE, whatever the order of the
    // keywords.
    if (!SameTextAscii(name, keyword)) continue;
    // Tests the table's keyword, not the parameter, because the parameter may be in lower case and
    // this comparison is exact.
    pValueExpected = keyword == "DELETE" || keyword == "RECYCLE" ? TValueExpected::veNo : TValueExpected::veYes;
    return true;
  }
  return false;
}

TFileMoveOptions TFileOperationOptions::FlagsToMoveOptions(TFileOperationFlags pFlags, int pValue, bool pSwitch1,
                                                           bool pSwitch2) {
  // A temporary record that exists only to reuse GetLinkType, so the precedence between shortcuts
  // and links is defined in one place.
  TFileOperationOptions options;
  options.Flags = pFlags;
  return TFileMoveOptions::Create(pFlags.Contains(TFileOperationFlag::PreservePermissions),
                                  pFlags.Contains(TFileOperationFlag::PreserveTimestamps), options.GetLinkType(),
                                  pFlags.Contains(TFileOperationFlag::DeleteEmptyFolders), pSwitch1, pSwitch2,
                                  static_cast<std::uint32_t>(pValue));
}

// Permissions and timestamps are the only flags with a counterpart here; the others are ignored.
TPreservationFlags TFileOperationOptions::FlagsToPreserveOptions(TFileOperationFlags pFlags) {
  TPreservationFlags preserve;
  if (pFlags.Contains(TFileOperationFlag::PreservePermissions)) preserve.Include(TPreservationFlag::pfSecurity);
  if (pFlags.Contains(TFileOperationFlag::PreserveTimestamps)) preserve.Include(TPreservationFlag::pfTimeStamps);
  return preserve;
}

// Example: CreateLinks and PreservePermissions give "[PreservePermissions,CreateLinks]". An empty
// set gives "[]", which ToCommandLineString avoids by leaving out the switch.
std::string TFileOperationOptions::FlagsToString(TFileOperationFlags pFlags) {
  std::vector<std::string> names;
  ForEachFlag(pFlags, [&](TFileOperationFlag pFlag) { names.push_back(EnumToString(pFlag)); });
  return "[" + JoinedTexts(names, ",") + "]";
}

// Flags already in pFlags stay set, so a caller that wants exactly the named ones must pass an
// empty set.
void TFileOperationOptions::AssignFlagsFromString(TFileOperationFlags& pFlags, std::string_view pText) {
  for (const auto& item : SplitQuoted(pText, ',')) {
    std::string name;
    // The split leaves the opening bracket on the first item and the closing one on the last, so
    // they are removed from the items before the name is looked up.
    for (const char c : item)
      if (c != '[' && c != ']') name += c;
    if (const auto flag = EnumFromString<TFileOperationFlag>(Trim(name), true)) pFlags.Include(*flag);
  }
}

// For display only: AssignFlagsFromString looks up enum names, not these translated texts.
std::string TFileOperationOptions::FlagsToHumanReadableString(TFileOperationFlags pFlags) {
  std::vector<std::string> texts;
  ForEachFlag(pFlags, [&](TFileOperationFlag pFlag) { texts.push_back(FlagText(pFlag)); });
  return JoinedTexts(texts, ", ");
}

std::string TFileOperationOptions::CollisionBehaviorToHumanReadableString(
    TFileCollisionBehavior pCollisionBehavior) {
  switch (pCollisionBehavior) {
    case TFileCollisionBehavior::KeepExisting: return Translate("Keep existing files");
    case TFileCollisionBehavior::RenameExisting: return Translate("Rename existing files");
    case TFileCollisionBehavior::ReplaceExisting: return Translate("Replace existing files");
    case TFileCollisionBehavior::ReplaceOlderExisting: return Translate("Replace older existing files");
    case TFileCollisionBehavior::RenameNewIfExisting: return Translate("Rename existing new files");
  }
  // Reached only by a value outside the enum, which then yields an empty text.
  return {};
}

}  // namespace qel
