/*
 * Extracts a ZIP archive in two passes: PlanUnzip turns the archive's directory into a list of
 * checked targets, then TUnzipRun walks that list and writes. A refusal in the first pass leaves
 * the target folder as it was, while a failure in the second leaves the entries already extracted
 * in place. File content goes to a pending file beside its target and a rename puts it in place.
 * Around the calls that read or decode, the ZIP reader's EZipException is turned into an EOSError
 * with a Windows error number.
 */
#include "shell/FileOperationUnzip.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "core/Exceptions.h"
#include "core/streams/HandleStream.h"
#include "fileops/zip/ZipCodecs.h"
#include "fileops/zip/ZipErrors.h"
#include "fileops/zip/ZipFormat.h"
#include "fileops/zip/ZipPaths.h"
#include "fileops/zip/ZipSource.h"
#include "fileops/zip/ZipTimes.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

namespace fs = std::filesystem;
namespace we = platform::winerror;

struct TUnzipTarget {
  const TZipEntry* Entry = nullptr;
  std::string Path;
  std::uint64_t DataOffset = 0;  // from the local header read when the archive was checked
};

// Targets point into Directory.Entries, so the directory must stay unchanged while they are in
// use. Source stays with the plan because decoding reads from it later.
struct TUnzipPlan {
  std::unique_ptr<TZipFileSource> Source;
  TZipDirectory Directory;
  std::vector<TUnzipTarget> Targets;
};

// Compares whole elements between slashes of either kind: "d/../x" yields "d" and then "..", which
// is caught, while "a..b" is one ordinary element. After a trailing slash, at equals the size,
// which substr still accepts as an empty element.
bool UnzipNameClimbs(std::string_view name) {
  std::size_t at = 0;
  while (at <= name.size()) {
    std::size_t end = name.find_first_of("/\\", at);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(at, end - at) == "..") return true;
    at = end + 1;
  }
  return false;
}

[[noreturn]] void RefuseUnzipEntry(const std::string& pZipFile, const TZipEntry& pEntry, std::string_view pWhy,
                                   std::uint32_t pCode) {
  // A NUL would cut the message short wherever it is read as a C string, so "a\0b" is shown as
  // "a?b".
  std::string shown = pEntry.Name;
  for (char& c : shown)
    if (c == '\0') c = '?';
  throw EOSError("The archive \"" + pZipFile + "\" was not extracted: its entry \"" + shown + "\" " +
                     std::string(pWhy) + ".",
                 pCode);
}

// Reads the directory and checks every entry before anything is written.
TUnzipPlan PlanUnzip(const std::string& pZipFile, const std::string& pFolder) {
  TUnzipPlan plan;
  try {
    plan.Source = std::make_unique<TZipFileSource>(pZipFile);
    plan.Directory = ReadZipDirectory(*plan.Source);
  } catch (const EZipException& error) {
    throw EOSError("The archive \"" + pZipFile + "\" is no readable ZIP file: " + error.Message(),
                   kUnzipArchiveCorrupt);
  } catch (const EOSError&) {
    // Passes on with its own error number; the handler below would report ERROR_OPEN_FAILED
    // instead.
    throw;
  } catch (const Exception& error) {
    throw EOSError("The archive \"" + pZipFile + "\" cannot be opened: " + error.Message(), we::ERROR_OPEN_FAILED);
  }
  for (const TZipEntry& entry : plan.Directory.Entries) {
    // A NUL ends a path at the system calls, so the file created would have a shorter name than
    // the one checked here.
    if (entry.RawName.find('\0') != std::string::npos || entry.Name.find('\0') != std::string::npos)
      RefuseUnzipEntry(pZipFile, entry, "holds a NUL character", we::ERROR_INVALID_NAME);
    if (IsAbsoluteZipName(entry.Name))
      RefuseUnzipEntry(pZipFile, entry, "has an absolute name", we::ERROR_INVALID_NAME);
    if (UnzipNameClimbs(entry.Name))
      RefuseUnzipEntry(pZipFile, entry, "has a \"..\" in its name", we::ERROR_INVALID_NAME);
    std::optional<std::string> path = ResolveZipExtractionPath(pFolder, entry.Name);
    if (!path) {
      // "./" and the like name the target folder itself: nothing to write.
      if (NormalizeZipEntryName(entry.Name) == std::string()) continue;
      RefuseUnzipEntry(pZipFile, entry, "would be written outside the target folder", we::ERROR_INVALID_NAME);
    }
    // Reading each local header now finds a bad position before the first write, and the offset is
    // kept so that ExtractFile can decode from it directly.
    std::uint64_t dataOffset = 0;
    try {
      dataOffset = ReadZipLocalHeader(*plan.Source, entry, plan.Directory.DataEnd).DataOffset;
    } catch (const EZipException&) {
      RefuseUnzipEntry(pZipFile, entry, "has sizes or a position that the file does not hold", kUnzipArchiveCorrupt);
    }
    plan.Targets.push_back({&entry, std::move(*path), dataOffset});
  }
  return plan;
}

// Asks about the path itself without following a link, so a dangling link also counts as a taken
// name.
bool UnzipPathExists(const std::string& pPath) {
  std::error_code error;
  return fs::exists(fs::symlink_status(pPath, error));
}

// A link already in the target tree would carry the entry elsewhere.
void RefuseUnzipThroughLink(const std::string& pFolder, const std::string& pPath) {
  // Tests each folder between pFolder and the last element: for "d/x.txt" that is "d" only. The
  // last element is left out because the final rename replaces a link of that name instead of
  // writing through it. Links in pFolder's own path are accepted.
  const fs::path relative = fs::path(pPath).lexically_relative(pFolder);
  fs::path at = pFolder;
  for (auto step = relative.begin(); step != relative.end(); ++step) {
    at /= *step;
    if (std::next(step) == relative.end()) break;
    std::error_code error;
    if (fs::is_symlink(fs::symlink_status(at, error)))
      throw EOSError("A link in the target folder would carry an extracted entry elsewhere.",
                     we::ERROR_ACCESS_DENIED, at.string());
  }
}

// A folder that exists already is no error here, so entries can share parents in any order.
void UnzipCreateFolder(const std::string& pPath) {
  std::error_code error;
  fs::create_directories(pPath, error);
  if (error) throw EOSError(platform::WinErrorFromErrno(error.value()), pPath);
}

// Holds the prompt and the hooks by reference; both must outlive the run.
class TUnzipRun {
 public:
  TUnzipRun(TOperationOptions pOptions, const TFileOperationPrompt& pPrompt, const TUnzipHooks& pHooks)
      : fOptions(pOptions), fPrompt(pPrompt), fHooks(pHooks) {}

  void Extract(const std::string& pZipFile, const std::string& pFolder) {
    const TUnzipPlan plan = PlanUnzip(pZipFile, pFolder);
    for (const TUnzipTarget& target : plan.Targets) {
      if (fHooks.CheckCancel) fHooks.CheckCancel();
      // Done per entry, just before it is written, because it depends on what is on the disk at
      // that moment.
      RefuseUnzipThroughLink(pFolder, target.Path);
      if (target.Entry->IsDirectory())
        UnzipCreateFolder(target.Path);
      else
        ExtractFile(pZipFile, *plan.Source, target);
      if (fHooks.EntryDone) fHooks.EntryDone(target.Entry->Name);
    }
  }

 private:
  bool Has(TOperationOption pOption) const { return fOptions.Contains(pOption); }

  static std::optional<platform::TFileTimestamp> EntryTime(const TZipEntry& pEntry) {
    return ZipDosTimeToTimestamp({pEntry.DosTime, pEntry.DosDate});
  }

  // Where the entry goes when its name is taken; nothing when it is skipped.
  std::optional<std::string> ResolveTarget(const TZipEntry& pEntry, const std::string& pTarget) {
    if (!UnzipPathExists(pTarget)) return pTarget;
    const fs::path target(pTarget);
    // Comes before the folder test, so that a name taken by a folder also gets a free " (n)" name.
    // Under the other options a folder in the way of a file is an error.
    if (Has(TOperationOption::soRenameCollision))
      return FreeNameInFolder(target.parent_path().string(), target.filename().string());
    std::error_code error;
    if (fs::is_directory(fs::symlink_status(pTarget, error))) throw EOSError(we::ERROR_ALREADY_EXISTS, pTarget);
    if (Has(TOperationOption::soKeepNewer)) {
      platform::TFileStatus status;
      const auto entryTime = EntryTime(pEntry);
      // Only a strictly newer file is kept. With equal times, or when either time cannot be had,
      // the entry replaces it.
      if (platform::QueryFileStatus(pTarget, false, status) == 0 && entryTime &&
          status.ModifyTime.Seconds > entryTime->Seconds)
        return std::nullopt;
      return pTarget;
    }
    if (Has(TOperationOption::soNoConfirmation)) return pTarget;
    if (!fPrompt.Overwrite || Has(TOperationOption::soSilent)) throw EOSError(we::ERROR_FILE_EXISTS, pTarget);
    switch (fPrompt.Overwrite(pEntry.Name, pTarget)) {
      case TFileOperationAnswer::faYes:
        return pTarget;
      case TFileOperationAnswer::faNo:
        return std::nullopt;
      case TFileOperationAnswer::faCancel:
        break;
    }
    // The hook is expected to raise; the throw below ends the run when it is unset or returns.
    if (fHooks.Cancel) fHooks.Cancel();
    throw EOSError(we::ERROR_CANCELLED);
  }

  void ExtractFile(const std::string& pZipFile, TZipFileSource& pSource, const TUnzipTarget& pTarget) {
    const TZipEntry& entry = *pTarget.Entry;
    // An archive may hold "d/x.txt" without an entry for "d/".
    UnzipCreateFolder(fs::path(pTarget.Path).parent_path().string());
    const std::optional<std::string> target = ResolveTarget(entry, pTarget.Path);
    if (!target) return;
    // Lies in the target's own folder, so the rename stays within one file system. For "a.txt" the
    // name is ".a.txt.unzipping", or a free variant of it.
    const std::string pending = FreeNameInFolder(fs::path(*target).parent_path().string(),
                                                 "." + fs::path(*target).filename().string() + ".unzipping");
    try {
      {
        // The inner scope closes the stream before the times are set and the file is renamed; a
        // later write would change the modification time again.
        TFileStream file(pending, fmCreate);
        DecodeZipEntry(pSource, entry, pTarget.DataOffset,
                       [&](const char* data, std::size_t size) { file.WriteBuffer(data, size); });
      }
      // A time that cannot be set does not fail the extraction.
      if (const auto modified = EntryTime(entry)) (void)platform::SetFileTimes(pending, {}, *modified, true);
      std::error_code error;
      fs::rename(pending, *target, error);
      if (error) throw EOSError(platform::WinErrorFromErrno(error.value()), *target);
    } catch (const EZipException& failure) {
      RemovePending(pending);
      throw EOSError("The entry \"" + entry.Name + "\" of \"" + pZipFile + "\" cannot be extracted: " +
                         failure.Message(),
                     kUnzipArchiveCorrupt);
    } catch (...) {
      // Write and rename failures keep their own type and number; only the pending file is cleared
      // away.
      RemovePending(pending);
      throw;
    }
  }

  // Ignores a failed removal, so that the error being handled is the one that reaches the caller.
  static void RemovePending(const std::string& pPath) noexcept {
    std::error_code error;
    fs::remove(pPath, error);
  }

  const TOperationOptions fOptions;
  const TFileOperationPrompt& fPrompt;
  const TUnzipHooks& fHooks;
};

}  // namespace

// Builds the plan only for its checks and drops it. UnzipArchive plans anew, so it does not rely
// on this having been called.
void CheckZipArchiveForExtraction(const std::string& pZipFile, const std::string& pFolder) {
  (void)PlanUnzip(pZipFile, pFolder);
}

void UnzipArchive(const std::string& pZipFile, const std::string& pFolder, TOperationOptions pOptions,
                  const TFileOperationPrompt& pPrompt, const TUnzipHooks& pHooks) {
  TUnzipRun(pOptions, pPrompt, pHooks).Extract(pZipFile, pFolder);
}

}  // namespace qel
