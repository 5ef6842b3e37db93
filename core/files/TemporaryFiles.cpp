/*
 * Makes temporary files by creating them at once under a fresh name, and keeps a process-wide list
 * of paths to delete. A call first settles on a folder, then tries names until an exclusive create
 * succeeds, and then registers the path, unless deletion is left to the restart or to a
 * TTemporaryFile. That class owns a single path, opens it when a stream method is first called and
 * deletes it on Dispose. Failures to create raise EOSError; failures to delete are passed over.
 */
#include "core/files/TemporaryFiles.h"

#include <mutex>
#include <random>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/logging/CommonMessageManager.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/system/SysUtils.h"
#include "core/text/Placeholders.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/Thread.h"

namespace qel {

using namespace platform::winerror;

namespace {

// How often a name is made again when it exists already.
constexpr int kNameAttempts = 100;

// The clean-up list; worked off when the program ends.
struct TCleanupList {
  std::mutex Lock;
  std::vector<std::string> Paths;
  // Runs when the static list is destroyed at normal program end; a process that is killed leaves
  // its files behind.
  ~TCleanupList() { WorkOff(); }
  void Add(std::string path) {
    std::lock_guard lock(Lock);
    Paths.push_back(std::move(path));
  }
  void WorkOff() {
    std::vector<std::string> paths;
    {
      std::lock_guard lock(Lock);
      // The paths are taken out under the lock and deleted without it, so slow deletions do not
      // hold up Add. A path added meanwhile goes into the emptied list and waits for the next run.
      paths.swap(Paths);
    }
    for (const auto& path : paths) {
      platform::TFileStatus status;
      // A path that is already gone is skipped. This is the normal case for a file in a unique
      // folder: the folder was registered first and has taken the file with it.
      if (platform::QueryFileStatus(path, false, status) != ERROR_SUCCESS) continue;
      if (status.IsFolder())
        (void)platform::DeleteTree(path);
      else
        (void)platform::DeleteFile(path);
    }
  }
};

TCleanupList& Cleanup() {
  // Created on first use, which the language makes safe across threads, so the list does not
  // depend on the order in which other statics are set up.
  static TCleanupList list;
  return list;
}

std::string WithTrailingDelimiter(std::string path) {
  if (!path.ends_with('/')) path += '/';
  return path;
}

std::string MakeNameText(std::string_view extension) {
  // One generator per thread needs no lock. The numbers are joined without separators, so thread
  // 12 with tick 345 and thread 123 with tick 45 give the same digits; uniqueness rests on the
  // exclusive create, not on this text.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<long long> random(0, 2147483646);
  std::string name = "qel_" + std::to_string(platform::CurrentOsThreadId()) + std::to_string(TSystem::TickCount()) +
                     std::to_string(random(generator));
  if (!extension.empty() && !extension.starts_with('.')) name += '.';
  name += extension;
  return name;
}

// The folder of a new name.
std::string FolderFor(TTemporaryFilesOptions options) {
  // An empty application-data path or an EOSError while making it leads to the private temporary
  // folder; other exceptions pass through.
  if (options.Contains(TTemporaryFilesOption::ForExecution)) {
    try {
      const std::string folder = TPath::GetAppDataPath();
      if (!folder.empty()) {
        CreateFolderPath(folder);
        return WithTrailingDelimiter(folder);
      }
    } catch (const EOSError&) {
      // Made again without ForExecution.
    }
  }
  return TTemporaryFiles::GetUserTempPath();
}

// Creates the file empty, only when no file of that name exists, readable by
// its owner alone; the error number of the attempt.
std::uint32_t CreatePrivateFile(const std::string& path) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  // CreateNew makes the check for an existing name and the creation one step, so two processes
  // cannot both get the same file.
  options.Disposition = platform::TOpenDisposition::CreateNew;
  options.FollowLinks = false;
  options.CreateMode = 0600;
  int handle = -1;
  const auto error = platform::OpenFile(path, options, handle);
  // The file stays as an empty placeholder that holds the name; users open it again by path.
  platform::CloseFile(handle);
  return error;
}

// Creates a new empty file of a fresh name in the folder (0600, exclusive).
std::string CreateNewFile(const std::string& folder, std::string_view extension) {
  std::uint32_t error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string path = TPath::Combine(folder, MakeNameText(extension));
    error = CreatePrivateFile(path);
    if (error == ERROR_SUCCESS) return path;
    // Another name helps only against a name that is taken. A full disk or a missing right would
    // fail 100 times over, so it is raised at once, with the path.
    if (error != ERROR_FILE_EXISTS) throw EOSError(error, path);
  }
  throw EOSError(error, folder);
}

}  // namespace

std::string TTemporaryFiles::GetSysTempPath() { return WithTrailingDelimiter(platform::TemporaryFolder()); }

std::string TTemporaryFiles::GetUserTempPath() {
  std::string folder;
  if (const std::string runtime = platform::RuntimeFolder(); !runtime.empty()) {
    folder = runtime + "/tolvane";
    // When the runtime folder cannot be used, the search goes on in the temporary folder instead
    // of raising.
    if (platform::CreatePrivateFolder(folder) == ERROR_SUCCESS) return folder + "/";
  }
  const std::uint32_t user = platform::EffectiveUserId();
  std::string userName = platform::UserNameOf(user).value_or(std::to_string(user));
  // A slash would turn the name into two path levels: "a/b" becomes "a_b". A user without a name
  // is represented by the number.
  for (char& c : userName)
    if (c == '/') c = '_';
  const std::string base = platform::TemporaryFolder() + "/tolvane-" + userName;
  std::uint32_t error = platform::CreatePrivateFolder(base);
  if (error == ERROR_SUCCESS) return base + "/";
  // Someone else holds that name: a folder of a random name instead.
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<unsigned> random(0, 0xFFFFFF);
  // Nothing remembers the folder chosen here, so each call that gets this far makes another one.
  // Callers that put several things into one folder must ask once and keep the result, as the Get
  // overload with the unique folder does.
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    folder = base + "-" + std::to_string(random(generator));
    error = platform::CreatePrivateFolder(folder);
    if (error == ERROR_SUCCESS) return folder + "/";
  }
  throw EOSError(error, base);
}

std::string TTemporaryFiles::Get(std::string_view fileExtension, TTemporaryFilesOptions options) {
  const std::string name = CreateNewFile(FolderFor(options), fileExtension);
  if (!options.Contains(TTemporaryFilesOption::DeleteOnRestart)) {
    // Registered only after the file exists, so a failed creation leaves no entry.
    Cleanup().Add(name);
  } else if (!TFile::DeleteOnReboot(name)) {
    TCommonMessageManager::WriteError(
        FormatPlaceholders(Translate("File \"{0}\" could not be flagged as delete after reboot."), name) + "\n" +
        FormatPlaceholders("{0}: {1}.", Translate("Error"), platform::SystemErrorText(ERROR_NOT_SUPPORTED)));
  }
  return name;
}

std::string TTemporaryFiles::Get(std::string_view fileExtension, std::string_view fileNamePrefix,
                                 bool useUniqueFolder) {
  std::string folder;
  if (useUniqueFolder) {
    // Starts as an error so that the loop is entered. Unlike CreateNewFile, this loop tries again
    // after any error and raises the last one.
    std::uint32_t error = ERROR_ALREADY_EXISTS;
    const std::string base = GetUserTempPath();
    for (int attempt = 0; attempt < kNameAttempts && error != ERROR_SUCCESS; ++attempt) {
      folder = base + MakeNameText({});
      error = platform::CreateFolder(folder, 0700);
    }
    if (error != ERROR_SUCCESS) throw EOSError(error, folder);
    // Registered before the slash is added, and before the file inside, so that clean-up removes
    // the whole folder first.
    Cleanup().Add(folder);
    folder += '/';
  } else {
    folder = GetUserTempPath();
  }
  // The dot is added without looking at the extension, so it is passed without one here: "Export"
  // and "csv" give "Export.csv".
  const std::string candidate = folder + std::string(fileNamePrefix) + "." + std::string(fileExtension);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    // The free name is only a suggestion: someone can take it before the create below, which then
    // reports ERROR_FILE_EXISTS, and the next round asks again.
    const std::string name = TPath::GetUniqueFileName(candidate);
    const auto error = CreatePrivateFile(name);
    if (error == ERROR_SUCCESS) {
      Cleanup().Add(name);
      return name;
    }
    if (error != ERROR_FILE_EXISTS) throw EOSError(error, name);
  }
  throw EOSError(ERROR_FILE_EXISTS, candidate);
}

std::vector<std::string> TTemporaryFiles::CleanupList() {
  auto& list = Cleanup();
  // The copy is made while the lock is held; the caller gets a snapshot.
  std::lock_guard lock(list.Lock);
  return list.Paths;
}

void TTemporaryFiles::CleanUp() { Cleanup().WorkOff(); }

// --- TTemporaryFile -------------------------------------------------------------------

TTemporaryFile::TTemporaryFile(std::string filePath) : fFilePath(std::move(filePath)) {}

TTemporaryFile::~TTemporaryFile() { Dispose(); }

std::shared_ptr<ITemporaryFile> TTemporaryFile::Construct(std::string_view fileExtension) {
  return New<TTemporaryFile>(CreateNewFile(TTemporaryFiles::GetUserTempPath(), fileExtension));
}

void TTemporaryFile::Dispose() {
  // An explicit Dispose is followed by the one from the destructor; the flag keeps that second
  // call from deleting a new file of the same name.
  if (fDisposed) return;
  fDisposed = true;
  (void)TFile::TryDelete(fFilePath, true);
  // The file goes while the stream may still be open: Linux removes the name at once and frees the
  // data when the last descriptor closes.
  fStream.reset();
}

IStream& TTemporaryFile::Stream() {
  // All stream methods share this one stream, so the position carries over from Write to Read. A
  // failed open leaves as an EOSError, not as an HRESULT, and the next call tries again.
  if (!fStream) fStream = TFileDescriptorStream::Open(fFilePath);
  return *fStream;
}

HRESULT TTemporaryFile::Read(void* buffer, std::uint32_t count, std::uint32_t* read) {
  return Stream().Read(buffer, count, read);
}
HRESULT TTemporaryFile::Write(const void* buffer, std::uint32_t count, std::uint32_t* written) {
  return Stream().Write(buffer, count, written);
}
HRESULT TTemporaryFile::Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) {
  return Stream().Seek(move, origin, newPosition);
}
HRESULT TTemporaryFile::SetSize(std::uint64_t newSize) { return Stream().SetSize(newSize); }
HRESULT TTemporaryFile::CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) {
  return Stream().CopyTo(target, count, read, written);
}
HRESULT TTemporaryFile::Commit(std::uint32_t flags) { return Stream().Commit(flags); }
HRESULT TTemporaryFile::Revert() { return Stream().Revert(); }
HRESULT TTemporaryFile::LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) {
  return Stream().LockRegion(offset, count, lockType);
}
HRESULT TTemporaryFile::UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) {
  return Stream().UnlockRegion(offset, count, lockType);
}
HRESULT TTemporaryFile::Stat(TStatStg& stat, std::uint32_t flags) { return Stream().Stat(stat, flags); }
HRESULT TTemporaryFile::Clone(std::shared_ptr<IStream>& clone) { return Stream().Clone(clone); }

}  // namespace qel
