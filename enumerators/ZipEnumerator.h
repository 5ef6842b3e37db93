#pragma once
// The enumerator of one folder level inside a ZIP archive. A path into an
// archive names the archive file and continues with the folder inside it
// ("/data/x.zip/docs"); the archive's own path lists its top level. Folders
// that only occur inside entry names (a/ and a/b/ of a/b/c.txt) are listed
// like stored folders. Entries are listed under their place below the
// archive's top (TQelZipFile's name list): never above it, and "." and ".."
// are no folders. Names compare exactly, as on the file system they came
// from: the folders A/ and a/ each list only what lies below themselves.
//
// The root enumerator, its child enumerators and the archive's storage
// service share one open archive.

#include <cstdint>
#include <memory>
#include <string>

#include "enumerators/VisualHierarchicalEnumerator.h"
#include "enumerators/ZipStorageService.h"
#include "fileops/zip/QelZipFile.h"

namespace qel {

class TZipEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // pChildEnumPrefix is the listed folder inside the archive ("docs/"),
  // empty for the top level. The storage service and the open archive of the
  // options' root enumerator are shared when it lists the same archive.
  TZipEnumerator(std::string pZipPath, const THierarchicalEnumeratorOptions& pOptions, std::string pChildEnumPrefix);
  // An enumerator over an archive that pService and pZipFile already serve.
  TZipEnumerator(std::string pZipPath, const THierarchicalEnumeratorOptions& pOptions, std::string pChildEnumPrefix,
                 std::shared_ptr<TZipStorageService> pService, std::shared_ptr<IQelZipFile> pZipFile);

  [[nodiscard]] static std::string ProtocolPrefix() { return "zip:"; }
  // Nil unless the path leads to or into a ".zip" file (any case).
  [[nodiscard]] static std::shared_ptr<TZipEnumerator> CreateForPath(const std::string& pPath,
                                                                   const THierarchicalEnumeratorOptions& pOptions);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // The archive path, followed by "/" and the listed folder inside it.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  // The entry comment as vt_Description; other columns as the base.
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& pViewType) const override;

  // The first Next opens the archive (EOSError 13 for a file that is no ZIP
  // archive) and checks that the listed folder exists in it (EOSError 3).
  bool Next() override;
  // Starts over and closes the archive, which the next use opens again.
  void Reset(THierarchicalEnumeratorFlags pFlags) override;
  // A folder's enumerator over the same archive; nil for a file.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // The name without the listed folder and without a trailing "/".
  [[nodiscard]] std::string GetObjectName() const override;
  // The archive path, "/" and the entry name; a folder's ends with "/".
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;

  // The shared service; made for the archive on first use.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override;

 private:

  void OpenAndCheck();
  [[nodiscard]] const std::string& CurrentName() const;
  [[nodiscard]] std::shared_ptr<TZipStorageService> ZipService();

  int fEnumIndex = -1;
  const std::string fZipPath;
  const std::string fChildEnumPrefix;
  std::shared_ptr<IQelZipFile> fQelZipFile;
  std::shared_ptr<TZipStorageService> fService;
  // The names as the first Next found them; indexes refer to this list.
  std::shared_ptr<const TZipFileNames> fNames;
};

}  // namespace qel
