/*
 * Lists one folder of a ZIP archive by walking the archive's flat list of entry names and stopping
 * at those directly below a prefix. The first Next opens the archive and loads the names; after
 * that fEnumIndex points into both the names and the archive's entries, and the getters read the
 * entry it stands on. Child enumerators take the current name as their prefix and share the
 * storage service and the opened archive. Reset drops the names, so the next Next loads and checks
 * them again.
 */
#include "enumerators/ZipEnumerator.h"

#include <optional>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/paths/FolderUtils.h"
#include "core/text/TextCompare.h"
#include "fileops/zip/ZipPaths.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

// The bytes of pName that the folder prefix covers when pName begins with it
// (names in an archive compare exactly); nothing otherwise.
std::optional<std::size_t> ZipEnumPrefixBytes(std::string_view pName, std::string_view pPrefix) {
  if (!pName.starts_with(pPrefix)) return std::nullopt;
  return pPrefix.size();
}

std::string_view ZipEnumWithoutTrailingSlashes(std::string_view pText) {
  while (pText.ends_with('/')) pText.remove_suffix(1);
  return pText;
}

// A direct child of the listed folder: a file (x.txt) or a folder (sub/).
bool ZipEnumIsDirectChild(std::string_view pName, std::string_view pPrefix) {
  // With the prefix "a/", the names "a/x.txt" and "a/sub/" are children. "a/" itself leaves
  // nothing and is skipped, and "a/sub/y" still has a slash inside and belongs to a deeper folder.
  const auto covered = ZipEnumPrefixBytes(pName, pPrefix);
  if (!covered) return false;
  const std::string_view rest = pName.substr(*covered);
  return !rest.empty() && ZipEnumWithoutTrailingSlashes(rest).find('/') == std::string_view::npos;
}

}  // namespace

TZipEnumerator::TZipEnumerator(std::string pZipPath, const THierarchicalEnumeratorOptions& pOptions,
                               std::string pChildEnumPrefix)
    : TZipEnumerator(std::move(pZipPath), pOptions, std::move(pChildEnumPrefix), nullptr, nullptr) {
  // Takes over the service and archive of a root enumerator on the same ZIP path, so that the file
  // need not be opened twice. Either may still be null, in which case it is made on first use. The
  // comparison needs fZipPath, which the delegated constructor has set.
  if (const auto root = std::dynamic_pointer_cast<TZipEnumerator>(pOptions.RootEnumerator);
      root && root.get() != this && root->fZipPath == fZipPath) {
    fService = root->fService;
    fQelZipFile = root->fQelZipFile;
  }
}

TZipEnumerator::TZipEnumerator(std::string pZipPath, const THierarchicalEnumeratorOptions& pOptions,
                               std::string pChildEnumPrefix, std::shared_ptr<TZipStorageService> pService,
                               std::shared_ptr<IQelZipFile> pZipFile)
    : TBaseVisualHierarchicalEnumerator(pOptions),
      fZipPath(std::move(pZipPath)),
      fChildEnumPrefix(std::move(pChildEnumPrefix)),
      fQelZipFile(std::move(pZipFile)),
      fService(std::move(pService)) {}

std::shared_ptr<TZipEnumerator> TZipEnumerator::CreateForPath(const std::string& pPath,
                                                              const THierarchicalEnumeratorOptions& pOptions) {
  const std::string zipPath = GetZipArchivePath(pPath);
  // Null tells the caller that the path does not lead to a ZIP archive.
  if (!EndsTextAscii(zipPath, ".zip")) return nullptr;
  std::string prefix = GetPathInZipArchive(pPath);
  // The delimiter keeps the folder "docs" from matching "docs2/a.txt" as well. A prefix ending in
  // ".zip" names an archive inside the archive, which is a file entry and has no slash at its end.
  if (!prefix.empty() && !EndsTextAscii(prefix, ".zip")) prefix = IncludeTrailingZipDelimiter(prefix);
  return New<TZipEnumerator>(zipPath, pOptions, std::move(prefix));
}

std::string TZipEnumerator::GetEnumeratedPath() const {
  return fChildEnumPrefix.empty() ? fZipPath : IncludeTrailingZipDelimiter(fZipPath) + fChildEnumPrefix;
}

std::string TZipEnumerator::GetFormattedString(const TShellColumnId& pViewType) const {
  // Before the first Next the index is negative and the text is empty, where the other getters
  // raise an error.
  if (pViewType == TViewTypeHelper::ToMetaData(TViewType::vt_Description))
    return fEnumIndex >= 0 && fQelZipFile ? fQelZipFile->GetFileComment(fEnumIndex) : std::string();
  return TBaseVisualHierarchicalEnumerator::GetFormattedString(pViewType);
}

// Made on first use and then kept, so that this enumerator and its children work with one service.
std::shared_ptr<TZipStorageService> TZipEnumerator::ZipService() {
  if (!fService) fService = New<TZipStorageService>(fZipPath);
  return fService;
}

std::shared_ptr<IRemoteStorageService> TZipEnumerator::GetRemoteStorageService() { return ZipService(); }

// A prefix that no name begins with raises ERROR_PATH_NOT_FOUND. An empty folder passes, because
// its own entry "docs/" matches, and the archive's root is accepted even without entries.
void TZipEnumerator::OpenAndCheck() {
  if (!fQelZipFile) fQelZipFile = ZipService()->GetZipFile();
  fNames = fQelZipFile->GetFileNames();
  if (fChildEnumPrefix.empty()) return;
  for (const auto& name : *fNames)
    if (ZipEnumPrefixBytes(name, fChildEnumPrefix)) return;
  throw EOSError(ERROR_PATH_NOT_FOUND, GetEnumeratedPath());
}

bool TZipEnumerator::Next() {
  if (!fNames) OpenAndCheck();
  // Signed, because the index starts at -1 and would compare wrongly with an unsigned size.
  const int count = static_cast<int>(fNames->size());
  // The index stops at count, so further calls after the end keep returning false and CurrentName
  // raises.
  while (fEnumIndex < count) {
    ++fEnumIndex;
    if (fEnumIndex < count && ZipEnumIsDirectChild((*fNames)[static_cast<std::size_t>(fEnumIndex)], fChildEnumPrefix))
      return true;
  }
  return false;
}

void TZipEnumerator::Reset(THierarchicalEnumeratorFlags pFlags) {
  fEnumIndex = -1;
  // Without the names the getters raise until Next has run OpenAndCheck again.
  fNames.reset();
  if (fQelZipFile) fQelZipFile->Dispose();
  TBaseVisualHierarchicalEnumerator::Reset(pFlags);
}

std::shared_ptr<IHierarchicalEnumerator> TZipEnumerator::GetChildHierarchicalEnumerator() {
  if (!IsFolder()) return nullptr;
  // A folder entry's name is complete from the archive's root and so serves unchanged as the
  // child's prefix.
  return New<TZipEnumerator>(fZipPath, GetChildOptions(), CurrentName(), ZipService(), fQelZipFile);
}

// The getters below call this just for its check before they use fEnumIndex. It also covers
// fQelZipFile, since the names are loaded only after the archive has been set.
const std::string& TZipEnumerator::CurrentName() const {
  if (!fNames || fEnumIndex < 0 || fEnumIndex >= static_cast<int>(fNames->size()))
    throw EInvalidOperation("TZipEnumerator: there is no current entry");
  return (*fNames)[static_cast<std::size_t>(fEnumIndex)];
}

std::string TZipEnumerator::GetObjectName() const {
  const std::string& name = CurrentName();
  const std::size_t covered = ZipEnumPrefixBytes(name, fChildEnumPrefix).value_or(0);
  // With the prefix "a/", the entry "a/sub/" is shown as "sub".
  return std::string(ZipEnumWithoutTrailingSlashes(std::string_view(name).substr(covered)));
}

// Keeps the name as the archive stores it, with any slash at its end, unlike GetObjectName.
std::string TZipEnumerator::GetFullPath() const { return IncludeTrailingZipDelimiter(fZipPath) + CurrentName(); }

TAttributes TZipEnumerator::GetAttributes() const {
  (void)CurrentName();
  return fQelZipFile->GetAttributes(fEnumIndex);
}

bool TZipEnumerator::IsFolder() const {
  (void)CurrentName();
  return fQelZipFile->IsFolder(fEnumIndex);
}

std::int64_t TZipEnumerator::GetSize() const {
  (void)CurrentName();
  return fQelZipFile->GetUncompressedSize(fEnumIndex);
}

std::int64_t TZipEnumerator::GetAllocated() const {
  (void)CurrentName();
  // The space an entry takes is its compressed size, while GetSize gives the unpacked one.
  return fQelZipFile->GetCompressedSize(fEnumIndex);
}

TQelFileTime TZipEnumerator::GetLastChangeDate() const {
  (void)CurrentName();
  return fQelZipFile->GetLastModified(fEnumIndex);
}

}  // namespace qel
