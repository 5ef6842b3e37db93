#pragma once
// Unzipping for the copy engine. The whole central directory is read and
// checked first: an archive with an entry whose name is absolute, holds a
// NUL or a ".." element, would land outside the target folder, or whose
// directory claims data beyond the file is refused before anything is
// written. Then the entries are extracted one by one under the engine's
// collision rules.

#include <functional>
#include <string>

#include "model/ShellCommand.h"
#include "shell/FileOperationEngine.h"

namespace qel {

// What the engine lends an extraction.
struct TUnzipHooks {
  // Raises to end the run when the user cancelled.
  std::function<void()> CheckCancel;
  // Ends the run as cancelled (the overwrite question was answered so); must raise.
  std::function<void()> Cancel;
  // One entry was handled (extracted or skipped).
  std::function<void(const std::string& pEntryName)> EntryDone;
};

// Raises EOSError naming the first entry that makes the archive unsafe to
// extract into the folder (ERROR_INVALID_NAME for a name, ERROR_FILE_CORRUPT
// for sizes the file does not hold), or the archive when it is no readable
// ZIP file. Writes nothing.
void CheckZipArchiveForExtraction(const std::string& pZipFile, const std::string& pFolder);

// Checks the archive, then extracts every entry into the folder: a taken
// file name is replaced, skipped, renamed " (n)" or asked about as the
// options say (soRenameCollision, soKeepNewer, soNoConfirmation, the
// overwrite question of the prompt). A file is written beside its target
// and renamed over it once it decoded completely, so that damaged data never
// replaces an existing file. Raises EOSError for a failure.
void UnzipArchive(const std::string& pZipFile, const std::string& pFolder, TOperationOptions pOptions,
                  const TFileOperationPrompt& pPrompt, const TUnzipHooks& pHooks);

// ERROR_FILE_CORRUPT: the archive's directory does not fit the file.
inline constexpr std::uint32_t kUnzipArchiveCorrupt = 1392;

}  // namespace qel
