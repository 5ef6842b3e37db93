#pragma once
// What one file operation is to do, as the options remember the last one
// used: the kind of operation, the destination, flags, what happens to
// existing targets, and the log and undo settings. The file-operation
// engine adds what it fills while it runs.

#include <cstdint>
#include <string>

#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/xml/RTTIUtils.h"
#include "model/ResultModelTypes.h"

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
  std::string Destination;
  TFileOperationType OperationType = TFileOperationType::MoveOperation;
  TFileOperationFlags Flags;
  bool ExtendedProtocols = false;
  TFileCollisionBehavior CollisionBehavior = TFileCollisionBehavior::KeepExisting;
  // How many levels of the source path are recreated below the destination.
  std::int32_t PreserveDirLevel = 0;
  bool CreateLogFile = false;
  bool CreateUndoScript = false;
  std::string LogFileName;
  std::string UndoScriptName;
  std::string OriginalDestination;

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
