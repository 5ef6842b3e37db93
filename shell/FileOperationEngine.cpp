#include "shell/FileOperationEngine.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <system_error>
#include <utility>

#include "core/Exceptions.h"
#include "enumerators/ShellPathCommands.h"
#include "enumerators/ShellRootOperationsTransfer.h"
#include "fileops/zip/QelZipFile.h"
#include "model/ProgressControl.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ChangeSource.h"
#include "shell/FileOperationUnzip.h"

namespace qel {

namespace {

namespace fs = std::filesystem;
namespace we = platform::winerror;

std::mutex gFileOperationPromptLock;
TFileOperationPrompt gFileOperationPrompt;

// Ends a run: the user cancelled, or a failure stops it.
struct TFileEngineCancelled {};
struct TFileEngineStopped {};

// ERROR_GEN_FAILURE, for an error without a number.
constexpr std::uint32_t kFileEngineGeneralFailure = 31;

bool FileEngineExists(const std::string& pPath) {
  std::error_code error;
  return fs::exists(fs::symlink_status(pPath, error));
}

// The bytes of the regular files at and below the path; links are not followed.
std::uint64_t FileEngineBytesOf(const std::string& pPath) {
  std::error_code error;
  const auto status = fs::symlink_status(pPath, error);
  if (error) return 0;
  if (fs::is_regular_file(status)) {
    const auto size = fs::file_size(pPath, error);
    return error ? 0 : size;
  }
  if (!fs::is_directory(status)) return 0;
  std::uint64_t total = 0;
  for (fs::recursive_directory_iterator it(pPath, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    std::error_code entryError;
    // A link counts nothing; asked first, as the listing's own type answers
    // it, while is_regular_file of a link would follow it with a status call.
    if (it->is_symlink(entryError) || entryError || !it->is_regular_file(entryError) || entryError) continue;
    const auto size = it->file_size(entryError);
    if (!entryError) total += size;
  }
  return total;
}

std::uint32_t FileEngineErrorOf(const std::error_code& pError) {
  return pError ? platform::WinErrorFromErrno(pError.value()) : 0;
}

// The item a source path names: without trailing "/", and the real path of
// the folder meant where it ends in "." or "..", or in "/" after a link, so
// that "tree/", "tree/." and "tree" are all the folder "tree" under its own
// name, never an empty name or "." that would stand for the target folder.
std::string FileEngineItemPath(const std::string& pPath) {
  std::string path = pPath;
  const bool trailingSlash = path.size() > 1 && path.back() == '/';
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const auto name = fs::path(path).filename();
  std::error_code error;
  const bool linkAsFolder = trailingSlash && fs::is_symlink(fs::symlink_status(path, error));
  if (name == "." || name == ".." || linkAsFolder) {
    std::string real;
    if (const auto code = platform::RealPath(path, real)) throw EOSError(code, pPath);
    return real;
  }
  return path;
}

// FIFOs, sockets and devices: copied as what they are, never opened, since
// a FIFO waits for a writer and a device may give bytes without end.
bool IsFileEngineSpecialFile(const fs::file_status& pStatus) {
  return fs::is_fifo(pStatus) || fs::is_socket(pStatus) || fs::is_block_file(pStatus) ||
         fs::is_character_file(pStatus);
}

class TFileEngineRun {
 public:
  explicit TFileEngineRun(const TFileEngineTask& pTask) : fTask(pTask), fPrompt(GetFileOperationPrompt()) {}

  TFileEngineResult Run() {
    const bool single =
        fTask.Operation == TFileEngineOperation::feNewFile || fTask.Operation == TFileEngineOperation::feNewFolder;
    fItemsTotal = single ? 1 : fTask.Sources.size();
    std::shared_ptr<IQelProgressControl> display;
    if (!fTask.Options.Contains(TOperationOption::soSilent)) {
      display = CreateProgressControl(pdoAutoTime, std::string_view("Items"));
      display->Show();
    }
    fDisplay = display.get();
    fProgress.StartOperations();
    try {
      // Counted here, on the thread that runs the task, before anything is copied.
      std::vector<std::uint64_t> sourceBytes(fTask.Sources.size(), 0);
      if (fTask.Operation == TFileEngineOperation::feCopy || fTask.Operation == TFileEngineOperation::feMove)
        for (std::size_t i = 0; i < fTask.Sources.size(); ++i) fBytesTotal += sourceBytes[i] = FileEngineBytesOf(fTask.Sources[i]);
      StartDisplay();
      if (single) {
        RunItem(fTask.DestinationFolder);
        ItemDone(fTask.DestinationFolder, 0);
      }
      for (std::size_t i = 0; i < fTask.Sources.size(); ++i) {
        CheckCancel();
        RunItem(fTask.Sources[i]);
        ItemDone(fTask.Sources[i], sourceBytes[i]);
      }
      // The last update of a complete run, so that it never counts as cancelled.
      fBytesDone = fBytesTotal;
      fProgress.UpdateProgress(Units(fItemsTotal, fBytesTotal), Units(fItemsTotal, fBytesTotal));
      if (fDisplay != nullptr) fDisplay->SetPosition(fDisplay->GetMax());
    } catch (const TFileEngineCancelled&) {
      fResult.ErrorCode = we::ERROR_CANCELLED;
    } catch (const TFileEngineStopped&) {
    }
    if (fResult.ErrorCode == 0 && fDeferredError != 0) {
      fResult.ErrorCode = fDeferredError;
      fResult.ErrorMessage = fDeferredMessage;
    }
    fResult.Aborted = fProgress.FinishOperations();
    if (display) display->Close();
    for (const auto& path : fTouched) BroadcastOwnFileChange(path);
    return std::move(fResult);
  }

 private:
  // The run's work: bytes when it copies any, items otherwise.
  [[nodiscard]] std::uint64_t Units(std::uint64_t pItems, std::uint64_t pBytes) const noexcept {
    return fBytesTotal != 0 ? pBytes : pItems;
  }

  // The display counts the run's units, scaled down to fit its 32-bit range.
  void StartDisplay() {
    if (fDisplay == nullptr) return;
    const auto total = Units(fItemsTotal, fBytesTotal);
    while ((total >> fDisplayShift) > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      ++fDisplayShift;
    fDisplay->SetMax(static_cast<std::int32_t>(total >> fDisplayShift));
  }

  void ReportProgress() {
    const auto done = Units(fItemsDone, std::min(fBytesDone, fBytesTotal));
    fProgress.UpdateProgress(Units(fItemsTotal, fBytesTotal), done);
    if (fDisplay != nullptr) fDisplay->SetPosition(static_cast<std::int32_t>(done >> fDisplayShift));
  }

  // A top-level item is done (copied, moved, skipped or failed): its bytes
  // count as done, also when it was moved by a rename or skipped.
  void ItemDone(const std::string& pPath, std::uint64_t pBytes) {
    ++fItemsDone;
    fBytesOfDoneItems += pBytes;
    fBytesDone = std::max(fBytesDone, fBytesOfDoneItems);
    ReportProgress();
    if (fDisplay != nullptr)
      fDisplay->StepIt(0, pPath, std::to_string(fItemsDone) + " of " + std::to_string(fItemsTotal) + " items");
  }

  // Copies one file's content, telling the display the bytes as they go;
  // a cancel between chunks stops the copy and removes the partial target.
  void CopyFileContent(const std::string& pSource, const std::string& pTarget, bool pFailIfExists = false) {
    const std::uint64_t before = fBytesDone;
    std::uint64_t copied = 0;
    try {
      TFile::Copy(pSource, pTarget, pFailIfExists, true, true, [&](const std::uint64_t pCopied) {
        copied = pCopied;
        fBytesDone = before + pCopied;
        ReportProgress();
        return !IsCancelled();
      });
    } catch (const EOSError& error) {
      if (error.ErrorCode() == we::ERROR_CANCELLED) throw TFileEngineCancelled{};
      throw;
    }
    fBytesDone = before + copied;
  }

  [[nodiscard]] bool IsCancelled() const { return fDisplay != nullptr && fDisplay->IsCancellationRequested(); }

  void CheckCancel() const {
    if (IsCancelled()) throw TFileEngineCancelled{};
  }

  bool Has(TOperationOption pOption) const { return fTask.Options.Contains(pOption); }

  // One top-level item; its failure is reported, skipped or stops the run.
  void RunItem(const std::string& pPath) {
    try {
      switch (fTask.Operation) {
        case TFileEngineOperation::feCopy:
          CopyItem(FileEngineItemPath(pPath), fTask.DestinationFolder, true);
          break;
        case TFileEngineOperation::feMove:
          MoveItem(FileEngineItemPath(pPath), fTask.DestinationFolder, true);
          break;
        case TFileEngineOperation::feDelete:
          DeleteItem(pPath);
          break;
        case TFileEngineOperation::feRename:
          RenameItem(pPath);
          break;
        case TFileEngineOperation::feNewFile:
          NewFile();
          break;
        case TFileEngineOperation::feNewFolder:
          Created(CreateNewFolderIn(fTask.DestinationFolder, fTask.Name));
          break;
        case TFileEngineOperation::feZip:
          TQelZipFile(fTask.DestinationFolder).Add(pPath, {});
          fTouched.insert(fTask.DestinationFolder);
          break;
        case TFileEngineOperation::feUnzip:
          // A hostile archive is refused before anything is written.
          UnzipArchive(pPath, fTask.DestinationFolder, fTask.Options, fPrompt,
                       {[this] { CheckCancel(); }, [] { throw TFileEngineCancelled{}; },
                        [this](const std::string& entry) {
                          if (fDisplay) fDisplay->StepIt(0, entry);
                        }});
          fTouched.insert(fTask.DestinationFolder + "/");
          break;
        case TFileEngineOperation::feSetTimes:
          TFile::SetTimeStamps(pPath, fTask.Times, false, 0);
          fTouched.insert(pPath);
          break;
      }
    } catch (const EOSError& error) {
      Failed(pPath, error.ErrorCode() == 0 ? kFileEngineGeneralFailure : error.ErrorCode(), error.Message());
    }
  }

  void Failed(const std::string& pPath, std::uint32_t pCode, const std::string& pMessage) {
    if (!Has(TOperationOption::soNoErrorUI) && !Has(TOperationOption::soSilent) && fPrompt.Error) {
      if (fPrompt.Error(pPath, pMessage) == TFileOperationAnswer::faCancel) throw TFileEngineCancelled{};
      return;
    }
    // One failed item of a delete of several does not stop the others; the
    // run still reports it at the end.
    if (fTask.Operation == TFileEngineOperation::feDelete && fTask.Sources.size() > 1) {
      if (fDeferredError == 0) {
        fDeferredError = pCode;
        fDeferredMessage = pMessage;
      }
      return;
    }
    fResult.ErrorCode = pCode;
    fResult.ErrorMessage = pMessage;
    throw TFileEngineStopped{};
  }

  void Created(const std::string& pPath) {
    fResult.Created.push_back(pPath);
    fTouched.insert(pPath);
  }

  static bool IsFolder(const std::string& pPath) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(pPath, error));
  }
  static bool Exists(const std::string& pPath) { return FileEngineExists(pPath); }

  // Where the source goes when the target (pFolder's entry of the source's
  // name) is taken; nothing when the item is skipped. A target that is the
  // source itself, or the same file under another name, gets a free name,
  // so that nothing is copied onto itself.
  std::optional<std::string> ResolveTarget(const std::string& pSource, const std::string& pFolder,
                                           const std::string& pTarget) {
    if (!Exists(pTarget)) return pTarget;
    const fs::path target(pTarget);
    std::error_code error;
    const bool same = IsItemInFolder(pSource, pFolder) || fs::equivalent(pSource, pTarget, error);
    if (same || Has(TOperationOption::soRenameCollision))
      return FreeNameInFolder(target.parent_path().string(), target.filename().string());
    const bool sourceFolder = IsFolder(pSource);
    const bool targetFolder = IsFolder(pTarget);
    if (sourceFolder && targetFolder) return pTarget;  // merged
    if (sourceFolder != targetFolder) throw EOSError(we::ERROR_ALREADY_EXISTS, pTarget);
    if (Has(TOperationOption::soKeepNewer)) {
      const auto sourceTime = fs::last_write_time(pSource, error);
      const auto targetTime = fs::last_write_time(pTarget, error);
      if (targetTime > sourceTime) return std::nullopt;
      return pTarget;
    }
    if (Has(TOperationOption::soNoConfirmation)) return pTarget;
    if (!fPrompt.Overwrite || Has(TOperationOption::soSilent)) throw EOSError(we::ERROR_FILE_EXISTS, pTarget);
    switch (fPrompt.Overwrite(pSource, pTarget)) {
      case TFileOperationAnswer::faYes:
        return pTarget;
      case TFileOperationAnswer::faNo:
        return std::nullopt;
      case TFileOperationAnswer::faCancel:
        break;
    }
    throw TFileEngineCancelled{};
  }

  // Copies a regular file to a name that is free; false when the name is
  // taken (the exclusive create says so), and nothing was written then.
  bool CopyFileToFreeName(const std::string& pSource, const std::string& pTarget) {
    try {
      CopyFileContent(pSource, pTarget, true);
      return true;
    } catch (const EOSError& error) {
      if (error.ErrorCode() == we::ERROR_FILE_EXISTS) return false;
      throw;
    }
  }

  // pRegularFile: the folder listing says the item is a regular file; it is
  // then copied at once, and only a taken name goes the way of collisions.
  void CopyItem(const std::string& pSource, const std::string& pFolder, bool pTop, bool pRegularFile = false) {
    CheckCancel();
    if (pTop) RefuseTransferIntoItself(pSource, pFolder);
    const std::string wanted = pFolder + "/" + fs::path(pSource).filename().string();
    if (pRegularFile && CopyFileToFreeName(pSource, wanted)) return;
    const auto target = ResolveTarget(pSource, pFolder, wanted);
    if (!target) return;
    std::error_code error;
    const auto status = fs::symlink_status(pSource, error);
    if (error) throw EOSError(FileEngineErrorOf(error), pSource);
    if (fs::is_symlink(status)) {
      CopyLinkReplacing(pSource, *target);
    } else if (IsFileEngineSpecialFile(status)) {
      // One that cannot be made (a device without the right to make one)
      // is reported by itself; the rest of its folder is still copied.
      if (const auto code = platform::CopySpecialFile(pSource, *target, Exists(*target))) {
        if (pTop) throw EOSError(code, *target);
        Failed(pSource, code, EOSError(code, pSource).Message());
        return;
      }
    } else if (fs::is_directory(status)) {
      // Listed before the target is made, so that a target inside the
      // source is never among what is copied. The listing's own file types
      // (d_type): no status call per file.
      std::vector<std::pair<std::string, bool>> children;
      for (fs::directory_iterator it(pSource, error), end; !error && it != end; it.increment(error)) {
        std::error_code typeError;
        const bool regular = !it->is_symlink(typeError) && !typeError && it->is_regular_file(typeError) && !typeError;
        children.emplace_back(it->path().string(), regular);
      }
      if (error) throw EOSError(FileEngineErrorOf(error), pSource);
      if (!Exists(*target)) {
        fs::create_directory(*target, pSource, error);
        if (error) throw EOSError(FileEngineErrorOf(error), *target);
      }
      for (const auto& [child, regular] : children) CopyItem(child, *target, false, regular);
    } else {
      CopyFileContent(pSource, *target);
    }
    if (pTop) Created(*target);
  }

  // Copies the link as the link it is; one that is to be replaced is made
  // under a new name first and renamed over it, so a failure loses nothing.
  static void CopyLinkReplacing(const std::string& pSource, const std::string& pTarget) {
    std::error_code error;
    if (!Exists(pTarget)) {
      fs::copy_symlink(pSource, pTarget, error);
      if (error) throw EOSError(FileEngineErrorOf(error), pTarget);
      return;
    }
    std::string made;
    for (int attempt = 0; attempt == 0 || (error == std::errc::file_exists && attempt < 100); ++attempt) {
      made = platform::TemporaryNameBeside(pTarget);
      error.clear();
      fs::copy_symlink(pSource, made, error);
    }
    if (!error) fs::rename(made, pTarget, error);
    if (error) {
      std::error_code ignored;
      fs::remove(made, ignored);
      throw EOSError(FileEngineErrorOf(error), pTarget);
    }
  }

  // A FIFO, socket or device moved: renamed, or made anew on another file
  // system and then removed where it was.
  static void MoveSpecialFile(const std::string& pSource, const std::string& pTarget, bool pReplace) {
    auto code = platform::RenamePath(pSource, pTarget, pReplace);
    if (code == we::ERROR_NOT_SAME_DEVICE) {
      code = platform::CopySpecialFile(pSource, pTarget, pReplace);
      if (code != 0) throw EOSError(code, pTarget);
      code = platform::DeleteFile(pSource);
      if (code != 0) throw EOSError(code, pSource);
    }
    if (code != 0) throw EOSError(code, code == we::ERROR_ALREADY_EXISTS ? pTarget : pSource);
  }

  void MoveItem(const std::string& pSource, const std::string& pFolder, bool pTop) {
    CheckCancel();
    if (pTop) RefuseTransferIntoItself(pSource, pFolder);
    const std::string wanted = pFolder + "/" + fs::path(pSource).filename().string();
    // Moved to where it is, however the folder is spelled: nothing changes.
    if (wanted == pSource || IsItemInFolder(pSource, pFolder)) return;
    const auto target = ResolveTarget(pSource, pFolder, wanted);
    if (!target) return;
    const bool replace = Exists(*target);
    std::error_code statusError;
    const auto status = fs::symlink_status(pSource, statusError);
    if (replace && IsFolder(pSource) && IsFolder(*target)) {
      MoveChildren(pSource, *target);
    } else if (!statusError && IsFileEngineSpecialFile(status)) {
      MoveSpecialFile(pSource, *target, replace);
    } else {
      try {
        // Links keep nothing: their access list and times would be read
        // and written through the link, at an item that may not be there.
        const bool keep = !fs::is_symlink(status);
        // A target to replace is replaced by the move itself, a rename or
        // a complete copy, never deleted before: a move that fails leaves it.
        const std::uint32_t flags = replace ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED : 0;
        auto options = TFileMoveOptions::Create(keep, keep, TLinkType::ltNone, false, true, false, flags);
        TFile::Move(pSource, *target, options);
      } catch (const EOSError& failure) {
        // A folder cannot be renamed onto another file system: it is made
        // there and its items are moved one by one (copied, then deleted).
        if (failure.ErrorCode() != we::ERROR_NOT_SAME_DEVICE || !IsFolder(pSource)) throw;
        std::error_code error;
        fs::create_directory(*target, pSource, error);
        if (error) throw EOSError(FileEngineErrorOf(error), *target);
        MoveChildren(pSource, *target);
      }
    }
    if (pTop) {
      fTouched.insert(pSource);
      Created(*target);
    }
  }

  // Moves the folder's items into the target folder, then removes the
  // folder unless a skipped item is left in it.
  void MoveChildren(const std::string& pSource, const std::string& pTarget) {
    std::error_code error;
    std::vector<std::string> children;
    for (fs::directory_iterator it(pSource, error), end; !error && it != end; it.increment(error))
      children.push_back(it->path().string());
    if (error) throw EOSError(FileEngineErrorOf(error), pSource);
    for (const auto& child : children) MoveItem(child, pTarget, false);
    fs::remove(pSource, error);
  }

  void DeleteItem(const std::string& pPath) {
    fTouched.insert(pPath);
    if (Has(TOperationOption::soAllowUndo)) {
      MovePathToTrash(pPath);
      return;
    }
    if (const auto code = TryDeletePathForGood(pPath); code != 0) throw EOSError(code, pPath);
  }

  void RenameItem(const std::string& pPath) {
    const fs::path path(pPath);
    if (path.filename().string() == fTask.Name) return;
    std::string name = fTask.Name;
    if (Has(TOperationOption::soRenameCollision) && Exists((path.parent_path() / name).string()))
      name = fs::path(FreeNameInFolder(path.parent_path().string(), name)).filename().string();
    fTouched.insert(pPath);
    Created(RenamePathInFolder(pPath, name));
  }

  void NewFile() {
    const auto path = FreeNameInFolder(fTask.DestinationFolder, fTask.Name);
    TFile::WriteAllBytes(path, {});
    Created(path);
  }

  const TFileEngineTask& fTask;
  const TFileOperationPrompt fPrompt;
  IQelProgressControl* fDisplay = nullptr;
  int fDisplayShift = 0;
  TFileOperationProgress fProgress;
  std::uint64_t fItemsTotal = 0;
  std::uint64_t fItemsDone = 0;
  std::uint64_t fBytesTotal = 0;
  std::uint64_t fBytesDone = 0;
  std::uint64_t fBytesOfDoneItems = 0;
  TFileEngineResult fResult;
  std::uint32_t fDeferredError = 0;
  std::string fDeferredMessage;
  std::set<std::string> fTouched;
};

}  // namespace

void SetFileOperationPrompt(TFileOperationPrompt pPrompt) {
  const std::lock_guard lock(gFileOperationPromptLock);
  gFileOperationPrompt = std::move(pPrompt);
}

TFileOperationPrompt GetFileOperationPrompt() {
  const std::lock_guard lock(gFileOperationPromptLock);
  return gFileOperationPrompt;
}

std::string FreeNameInFolder(const std::string& pFolder, const std::string& pName) {
  const fs::path name(pName);
  // A leading dot starts a hidden name, not an extension.
  const bool hasExtension = name.has_extension() && name.stem() != "" && pName.front() != '.';
  const std::string stem = hasExtension ? name.stem().string() : pName;
  const std::string extension = hasExtension ? name.extension().string() : std::string();
  std::string candidate = pFolder + "/" + pName;
  for (int number = 1; FileEngineExists(candidate); ++number)
    candidate = pFolder + "/" + stem + " (" + std::to_string(number) + ")" + extension;
  return candidate;
}

TFileEngineResult RunFileEngineTask(const TFileEngineTask& pTask) { return TFileEngineRun(pTask).Run(); }

}  // namespace qel
