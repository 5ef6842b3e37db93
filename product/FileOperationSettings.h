#pragma once
// What one file operation is to do, as the options remember the last one
// used: the kind of operation, the destination, flags, what happens to
// existing targets, and the log and undo settings. The file-operation
// engine adds what it fills while it runs.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/files/File.h"
#include "core/xml/RTTIUtils.h"
#include "model/ResultModelTypes.h"
#include "model/ResultObjects.h"
#include "model/ShellCommand.h"
#include "options/commandline/CommandLineTypes.h"

namespace qel {

// Persisted by ordinal: append only.
QEL_ENUM(TFileOperationFlag, PreservePermissions, DeleteEmptyFolders, CreateShortCuts, CreateLinks, KeepAfterZip,
         PreserveTimestamps);
using TFileOperationFlags = EnumSet<TFileOperationFlag>;
QEL_ENUM(TFileCollisionBehavior, KeepExisting, RenameExisting, ReplaceExisting, ReplaceOlderExisting,
         RenameNewIfExisting);

// A plain value; a new one is a move to an empty destination without flags,
// keeping existing targets, level 0, no log and no undo script.
struct TFileOperationOptions {
  // Source folders a move leaves behind, removed once the operation is done;
  // filled by the engine while it collects a move. Not stored.
  THierarchicalObjects FoldersToDelete;
  std::string Destination;
  // The root the destination belongs to; set by the engine. Not stored.
  std::shared_ptr<IHierarchicalRoot> DestinationRoot;
  TFileOperationType OperationType = TFileOperationType::MoveOperation;
  TFileOperationFlags Flags;
  bool ExtendedProtocols = false;
  TFileCollisionBehavior CollisionBehavior = TFileCollisionBehavior::KeepExisting;
  // How many levels of the source path are recreated below the destination;
  // -1 when the text form gave none.
  std::int32_t PreserveDirLevel = 0;
  bool CreateLogFile = false;
  bool CreateUndoScript = false;
  std::string LogFileName;
  std::string UndoScriptName;
  std::string OriginalDestination;

  // Sets destination, type, flags, collision behaviour and level and empties
  // the destination root, the log and undo settings and the original
  // destination; the folders to delete and ExtendedProtocols stay.
  TFileOperationOptions& Create(std::string pDestination, TFileOperationType pOperationType,
                                TFileOperationFlags pFlags, TFileCollisionBehavior pCollisionBehaviour,
                                std::int32_t pPreserveDirLevel);
  // "compress" and "decompress" (any case), to the command's destination;
  // EInvalidOperation for any other verb.
  [[nodiscard]] static TFileOperationOptions Create(const TShellCommand& pShellCommand);
  [[nodiscard]] static TFileOperationOptions NoOperation();

  // A shortcut wins over a link of automatic kind.
  [[nodiscard]] TLinkType GetLinkType() const;

  // The command-line text form: every switch led by a blank and a slash,
  // values in double quotes; empty for NoOperation.
  [[nodiscard]] std::string ToCommandLineString() const;
  // Replaces the whole record by the one the text describes; an empty text
  // reads the values from the program's own command line. MOVETO and COPYTO
  // take the last used options of the global options for everything else.
  void AssignFromCommandLineString(std::string_view pCommandLine);
  // The one-line text shown to the user; empty for NoOperation.
  [[nodiscard]] std::string ToHumanReadableString() const;

  // True for "/" and one of the text form's keywords (any case); sets
  // pValueExpected then, else leaves it alone.
  [[nodiscard]] static bool HandlesCmdParameter(std::string_view pParameter, TValueExpected& pValueExpected);

  [[nodiscard]] static TFileMoveOptions FlagsToMoveOptions(TFileOperationFlags pFlags, int pValue, bool pSwitch1,
                                                           bool pSwitch2);
  [[nodiscard]] static TPreservationFlags FlagsToPreserveOptions(TFileOperationFlags pFlags);
  // "[" + the set flags' names in ordinal order, joined by "," + "]".
  [[nodiscard]] static std::string FlagsToString(TFileOperationFlags pFlags);
  // Adds the flags named in a comma list (brackets and blanks ignored, any
  // case); unknown names are skipped.
  static void AssignFlagsFromString(TFileOperationFlags& pFlags, std::string_view pText);
  [[nodiscard]] static std::string FlagsToHumanReadableString(TFileOperationFlags pFlags);
  [[nodiscard]] static std::string CollisionBehaviorToHumanReadableString(TFileCollisionBehavior pCollisionBehavior);

  QEL_PERSISTENT_RECORD(TFileOperationOptions)
  static void DeclareProperties(TPropertyTable<TFileOperationOptions>& table) {
    using T = TFileOperationOptions;
    table.Add("Destination", &T::Destination);
    table.Add("OperationType", &T::OperationType);
    table.Add("Flags", &T::Flags);
    table.Add("ExtendedProtocols", &T::ExtendedProtocols);
    table.Add("CollisionBehavior", &T::CollisionBehavior);
    table.Add("PreserveDirLevel", &T::PreserveDirLevel);
    table.Add("CreateLogFile", &T::CreateLogFile);
    table.Add("CreateUndoScript", &T::CreateUndoScript);
    table.Add("LogFileName", &T::LogFileName);
    table.Add("UndoScriptName", &T::UndoScriptName);
    table.Add("OriginalDestination", &T::OriginalDestination);
  }

  friend bool operator==(const TFileOperationOptions&, const TFileOperationOptions&) = default;
};

}  // namespace qel
