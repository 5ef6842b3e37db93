#pragma once
// A ".zip" file as a folder of the shell namespace: its entries, stored or
// implied folders, are the children, listed with names, sizes, times and
// the folder attribute; a folder of the archive binds to a folder of its own.
// The archive is only read: its children cannot be renamed or deleted here.
//
// A child is a file-system id (its name and find data) under the archive's
// own list, so an entry's list reads as the path "/data/x.zip/docs/a.txt",
// the form in which the program names archive entries everywhere else
// (fileops/zip/ZipPaths.h).

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "fileops/zip/QelZipFile.h"
#include "shell/ItemIds.h"
#include "shell/ShellFolderBase.h"

namespace qel {

class TZipFolder : public TShellFolderBase {
 public:
  // The archive's top: the archive at the path, whose own list is folderIdList.
  TZipFolder(std::string archivePath, TItemIdList folderIdList);
  // A folder inside the archive ("docs/sub/", ending with "/").
  TZipFolder(std::shared_ptr<TQelZipFile> archive, std::string archivePath, std::string innerFolder,
             TItemIdList folderIdList);

  [[nodiscard]] const std::string& ArchivePath() const noexcept { return fArchivePath; }
  // The folder's place in the archive: empty at the top, else "docs/sub/".
  [[nodiscard]] const std::string& InnerFolder() const noexcept { return fInnerFolder; }

  // A name relative to the folder ("a.txt", "docs/a.txt") or the full
  // parsing name of an entry below it ("/data/x.zip/docs/a.txt").
  HRESULT ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* attributes) override;

 protected:
  HRESULT ListChildren(std::vector<TItemIdList>& children) override;
  [[nodiscard]] std::uint32_t ChildAttributes(const TItemIdList& child, std::uint32_t requested) override;
  // Names as shown and parsing names; no file-system path, as the entry is
  // not a file on disk.
  [[nodiscard]] std::string ChildName(const TItemIdList& child, std::uint32_t sigdn) override;
  [[nodiscard]] std::shared_ptr<IShellFolder> BindChild(const TItemIdList& relative, int& used) override;

 private:
  // The folder's children; raises for an archive that cannot be read.
  [[nodiscard]] std::vector<TFileSystemItemId> ReadChildren();
  // The entry of a child id; a name-only id (made from a path) is looked up.
  [[nodiscard]] std::optional<TFileSystemItemId> ResolveEntry(std::span<const std::byte> id);
  [[nodiscard]] std::string ChildParsingName(const std::string& name) const;

  const std::shared_ptr<TQelZipFile> fArchive;
  const std::string fArchivePath;
  const std::string fInnerFolder;
};

// Whether the path names a file (links followed) whose name ends in ".zip"
// in any case: such a file binds to a TZipFolder.
[[nodiscard]] bool IsZipFolderFile(const std::string& path);

}  // namespace qel
