#include "core/logging/FileMessageHandler.h"

#include <algorithm>
#include <cstdint>

#include "core/Exceptions.h"
#include "core/logging/Console.h"
#include "core/logging/LogFileServices.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "platform/PathsEnvironment.h"
#include "core/text/Utf8.h"

namespace qel {
namespace {

using namespace platform::winerror;

constexpr std::int64_t kBytesPerMegabyte = 1'048'576;

std::string AbsolutePath(std::string_view path) {
  if (path.empty() || path.starts_with('/')) return std::string(path);
  std::string folder = platform::GetCurrentFolder();
  if (!folder.ends_with('/')) folder += '/';
  return folder + std::string(path);
}

bool FileExists(const std::string& path) {
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, true, status) == ERROR_SUCCESS && !status.IsFolder();
}

std::int64_t FileSize(const std::string& path) {
  platform::TFileStatus status;
  if (const auto error = platform::QueryFileStatus(path, true, status)) throw EOSError(error, path);
  return static_cast<std::int64_t>(status.Size);
}

// Creates the missing folders above the file, outermost first.
void CreateParentFolders(const std::string& path) {
  const auto last = path.rfind('/');
  if (last == std::string::npos || last == 0) return;
  const std::string folder = path.substr(0, last);
  platform::TFileStatus status;
  if (platform::QueryFileStatus(folder, true, status) == ERROR_SUCCESS) return;
  CreateParentFolders(folder);
  if (const auto error = platform::CreateFolder(folder, 0777); error && error != ERROR_ALREADY_EXISTS)
    throw EOSError(error, folder);
}

// Appends UTF-8 text; a new (or empty) file starts with the byte-order mark.
// Missing folders are made only when the opening misses them, so that a line
// costs no look at its folder.
void AppendText(const std::string& path, std::string_view text, std::uint32_t createMode) {
  platform::TOpenOptions options;
  options.Access = platform::TOpenAccess::Write;
  options.Disposition = platform::TOpenDisposition::OpenAlways;
  options.CreateMode = createMode;
  options.NonBlocking = true;
  int handle = -1;
  auto opened = platform::OpenFile(path, options, handle);
  if (opened == ERROR_FILE_NOT_FOUND) {
    CreateParentFolders(path);
    opened = platform::OpenFile(path, options, handle);
  }
  if (opened) throw EOSError(opened, path);
  std::uint64_t end = 0;
  auto error = platform::SeekFile(handle, 0, 2, end);
  if (!error && end == 0) error = platform::WriteBytes(handle, kUtf8ByteOrderMark.data(), kUtf8ByteOrderMark.size());
  if (!error) error = platform::WriteBytes(handle, text.data(), text.size());
  platform::CloseFile(handle);
  if (error) throw EOSError(error, path);
}

// A file kept from an earlier run (or made by someone else) is closed to
// the readers the handler would not give a new file.
void RestrictExistingFile(const std::string& path, std::uint32_t createMode) {
  platform::TFileStatus status;
  if (platform::QueryFileStatus(path, true, status) != ERROR_SUCCESS || status.IsFolder()) return;
  const std::uint32_t permissions = status.Permissions();
  if ((permissions & ~createMode) == 0) return;
  if (const auto error = platform::ChangeMode(path, permissions & createMode)) throw EOSError(error, path);
}

}  // namespace

TFileMessageHandler::TFileMessageHandler() {
  std::string folder = LogFileServices().DocumentsFolder();
  if (!folder.empty() && !folder.ends_with('/')) folder += '/';
  fFilePath = AbsolutePath(folder + std::string(kDefaultLogFileName));
}

TFileMessageHandlerModes TFileMessageHandler::GetAppend() const {
  std::lock_guard lock(fFileLock);
  return fAppend;
}

std::string TFileMessageHandler::GetFilePath() const {
  std::lock_guard lock(fFileLock);
  return fFilePath;
}

int TFileMessageHandler::GetMaxBakFileCount() const {
  std::lock_guard lock(fFileLock);
  return fMaxBakFileCount;
}

int TFileMessageHandler::GetMaxFileSize() const {
  std::lock_guard lock(fFileLock);
  return fMaxFileSize;
}

bool TFileMessageHandler::GetPrintHeader() const {
  std::lock_guard lock(fFileLock);
  return fPrintHeader;
}

void TFileMessageHandler::SetCreateMode(std::uint32_t mode) {
  std::lock_guard lock(fFileLock);
  fCreateMode = mode & 07777;
}

void TFileMessageHandler::SetAppend(TFileMessageHandlerModes append) {
  std::lock_guard lock(fFileLock);
  fAppend = append;
}

void TFileMessageHandler::SetFilePath(std::string_view filePath) {
  const std::string absolute = AbsolutePath(filePath);
  std::lock_guard lock(fFileLock);
  if (absolute == fFilePath) return;
  fFileClosed = true;
  fFilePath = absolute;
}

void TFileMessageHandler::SetMaxBakFileCount(int maxBakFileCount) {
  std::lock_guard lock(fFileLock);
  fMaxBakFileCount = std::max(0, maxBakFileCount);
}

void TFileMessageHandler::SetMaxFileSize(int maxSizeInMB) {
  std::lock_guard lock(fFileLock);
  fMaxFileSize = std::max(1, maxSizeInMB);
}

void TFileMessageHandler::SetPrintHeader(bool printHeader) {
  std::lock_guard lock(fFileLock);
  fPrintHeader = printHeader;
}

// The limit is checked only here: a file may outgrow it while the program
// runs and is cut at the next start.
void TFileMessageHandler::ApplySizeLimit() {
  if (FileSize(fFilePath) < static_cast<std::int64_t>(fMaxFileSize) * kBytesPerMegabyte) return;
  if (fMaxBakFileCount > 0) {
    const auto createBackup = LogFileServices().CreateBackup;
    // Without backups the over-large file stays rather than being lost.
    if (!createBackup) return;
    try {
      createBackup(fFilePath, fMaxBakFileCount);
    } catch (const EOSError&) {
      return;
    }
  }
  (void)platform::DeleteFile(fFilePath);
}

void TFileMessageHandler::Open() {
  bool exists = FileExists(fFilePath);
  const bool headerDue = fPrintHeader && (!exists || fAppend == TFileMessageHandlerModes::fmhmOverwrite);
  if (exists && fAppend == TFileMessageHandlerModes::fmhmOverwrite) {
    (void)platform::DeleteFile(fFilePath);
    exists = false;
  }
  if (exists) ApplySizeLimit();
  RestrictExistingFile(fFilePath, fCreateMode);
  fFileClosed = false;
  if (headerDue) AppendText(fFilePath, GetMessageFormat() + "\r\n", fCreateMode);
}

void TFileMessageHandler::WriteMessage(std::string_view message, std::string_view exceptionText,
                                       TMessageLevel level, std::string_view category) {
  std::lock_guard lock(fFileLock);
  try {
    if (fFileClosed) Open();
    AppendText(fFilePath, FormatMessage(message, exceptionText, level, category) + "\r\n", fCreateMode);
  } catch (const EOSError& error) {
    // The console raises its own failures while the debug log is on; a log
    // line must still never raise into the code that logs.
    try {
      TConsole::WriteError(error.ErrorCode(), fFilePath);
    } catch (const EOSError&) {
    }
  }
}

}  // namespace qel
