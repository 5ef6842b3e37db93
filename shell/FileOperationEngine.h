#pragma once
// The program's own copy engine over local paths: copy, move, delete,
// rename, new file, new folder and file times, with collisions, questions,
// errors and progress handled as the operation options ask. Questions and
// error reports go through one slot the user interface fills; progress
// goes to a display from CreateProgressControl, whose cancel ends the run.
// The display counts bytes when the run copies any (counted before the
// first copy, on the thread that runs the task, and reported as each file's
// content goes, in chunks), items otherwise; each finished item also sets
// its text lines (the item, then "n of m items"); a complete run ends with
// the position at the maximum. A cancel during a file's copy removes the
// partly written file.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/files/File.h"
#include "model/ShellCommand.h"

namespace qel {

QEL_ENUM(TFileOperationAnswer, faYes, faNo, faCancel);

// The questions of a run. Unset members count as "no user interface".
struct TFileOperationPrompt {
  // The target exists: faYes replaces it, faNo skips the item, faCancel ends the run.
  std::function<TFileOperationAnswer(const std::string& pSource, const std::string& pTarget)> Overwrite;
  // An item failed: faCancel ends the run, any other answer skips the item.
  std::function<TFileOperationAnswer(const std::string& pPath, const std::string& pMessage)> Error;
};
// Installs the slot (the user interface at start-up, tests a scripted fake);
// an empty one brings back "no user interface".
void SetFileOperationPrompt(TFileOperationPrompt pPrompt);
[[nodiscard]] TFileOperationPrompt GetFileOperationPrompt();

// What a run reports while it works: the start, the work done so far of
// all (bytes when the run copies any, items otherwise), and the end. A run
// that ends before the count reached the total, or that never counted, was
// cancelled; a complete run therefore reports the total last.
class TFileOperationProgress {
 public:
  void StartOperations() noexcept { fWorkInProgress = true; }
  void UpdateProgress(std::uint64_t pTotal, std::uint64_t pSoFar) noexcept {
    if (pTotal != 0 && pSoFar != 0) fWorkInProgress = pSoFar < pTotal;
  }
  // Answers whether the run counts as aborted.
  [[nodiscard]] bool FinishOperations() const noexcept { return fWorkInProgress; }

 private:
  bool fWorkInProgress = false;
};

QEL_ENUM(TFileEngineOperation, feCopy, feMove, feDelete, feRename, feNewFile, feNewFolder, feSetTimes, feZip,
         feUnzip);

struct TFileEngineTask {
  TFileEngineOperation Operation = TFileEngineOperation::feCopy;
  std::vector<std::string> Sources;
  // The target folder (copy, move, new file, new folder); the ZIP file (zip).
  // Unzip takes ZIP files as sources and extracts them into the folder.
  std::string DestinationFolder;
  // The new name (rename, new file, new folder).
  std::string Name;
  // The times to set (unset ones are left).
  TFileTimes Times;
  TOperationOptions Options;
};

// How a run ended: 0 or the error number of the failure that stopped it (a
// failed item of a multi-item delete is reported after the rest is done),
// and whether it counts as aborted.
struct TFileEngineResult {
  std::uint32_t ErrorCode = 0;
  std::string ErrorMessage;
  bool Aborted = false;
  // The paths created (new file, new folder, rename targets, copies' top items).
  std::vector<std::string> Created;
};

// Runs the task; posts an update of every touched folder and its free
// space to the change channel. Never raises for item failures.
[[nodiscard]] TFileEngineResult RunFileEngineTask(const TFileEngineTask& pTask);

// "name (n).ext" in the folder for the first n from 1 that is free;
// pName itself when that is free.
[[nodiscard]] std::string FreeNameInFolder(const std::string& pFolder, const std::string& pName);

}  // namespace qel
