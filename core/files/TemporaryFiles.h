#pragma once
// Temporary files. Names are made, remembered and deleted when the program
// ends; TTemporaryFile deletes its file when its last reference goes and can
// be read and written as a COM stream.
//
// A predictable name in a shared folder could be taken by another user first
// (a link planted there, or a file someone else can read), so every name is
// created at once with O_CREAT|O_EXCL and mode 0600, in a folder that only
// this user can enter (0700): $XDG_RUNTIME_DIR/tolvane, or
// <temp folder>/tolvane-<user>. The clean-up list is locked.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/EnumSet.h"
#include "core/EnumTexts.h"
#include "core/files/ComStream.h"

namespace qel {

// DeleteOnRestart: not deleted at program end but marked for deletion at the
// next restart (there is no such marking on Linux: the failure is logged and
// the file stays in the private temporary folder, which the system clears at
// restart when it is $XDG_RUNTIME_DIR or a temporary file system).
// ForExecution: in the program's application-data folder instead.
QEL_ENUM(TTemporaryFilesOption, DeleteOnRestart, ForExecution);
using TTemporaryFilesOptions = EnumSet<TTemporaryFilesOption>;

// A temporary file that is deleted when its last reference goes.
class ITemporaryFile : public virtual IInterface {
 public:
  [[nodiscard]] virtual std::string GetFilePath() const = 0;
};

class TTemporaryFiles {
 public:
  TTemporaryFiles() = delete;

  // A new, empty file "qel_<thread><tick><random>.<extension>" (a leading
  // "." of the extension is optional; no extension, no dot), registered for
  // deletion at program end unless DeleteOnRestart.
  [[nodiscard]] static std::string Get(std::string_view fileExtension, TTemporaryFilesOptions options = {});
  // A file for a file type, with the type's default extension given by the
  // caller (the UI layer's file filters):
  // <folder>/<prefix>.<extension>, numbered when it exists, created; with
  // useUniqueFolder in a new private folder of its own. Both registered.
  [[nodiscard]] static std::string Get(std::string_view fileExtension, std::string_view fileNamePrefix,
                                       bool useUniqueFolder);
  // The system's temporary folder ($TMPDIR or /tmp) with a trailing "/".
  [[nodiscard]] static std::string GetSysTempPath();
  // The user's private temporary folder (created, 0700) with a trailing "/".
  // Raises EOSError when none can be made.
  [[nodiscard]] static std::string GetUserTempPath();

  // The registered paths, in the order added (tests).
  [[nodiscard]] static std::vector<std::string> CleanupList();
  // Deletes every registered path (folders with their contents), ignoring
  // errors, and empties the list. Runs by itself at program end.
  static void CleanUp();
};

class TTemporaryFile : public TDisposableObject, public virtual ITemporaryFile, public virtual IStream {
 public:
  // Wraps the path; the file is deleted when the object is released.
  explicit TTemporaryFile(std::string filePath);
  ~TTemporaryFile() override;

  // A new temporary file with the extension (not in the clean-up list: the
  // object deletes it itself).
  [[nodiscard]] static std::shared_ptr<ITemporaryFile> Construct(std::string_view fileExtension);

  [[nodiscard]] std::string GetFilePath() const override { return fFilePath; }
  // Deletes the file (failures ignored), then releases the stream.
  void Dispose() override;

  // Each opens the file for reading and writing on first use (raising
  // EOSError when it does not exist) and forwards the call.
  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
  HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override;
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override;
  HRESULT SetSize(std::uint64_t newSize) override;
  HRESULT CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) override;
  HRESULT Commit(std::uint32_t flags) override;
  HRESULT Revert() override;
  HRESULT LockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
  HRESULT UnlockRegion(std::uint64_t offset, std::uint64_t count, std::uint32_t lockType) override;
  HRESULT Stat(TStatStg& stat, std::uint32_t flags) override;
  HRESULT Clone(std::shared_ptr<IStream>& clone) override;

 private:
  IStream& Stream();

  std::string fFilePath;
  std::shared_ptr<IStream> fStream;
  bool fDisposed = false;
};

}  // namespace qel
