/*
 * Serves the entries of one ZIP archive through the remote storage interface. Full paths are split
 * into an archive part and a part inside the archive, and the inner part goes to the archive
 * object that GetZipFile opens on first use and then keeps. Content is written to disk block by
 * block in ExtractToFile, which DownloadFile and CopyFile both use. The type is registered with
 * the service container during static initialisation.
 */
#include "enumerators/ZipStorageService.h"

#include <cstdint>
#include <filesystem>
#include <vector>

#include "columns/MetaDataHelper.h"
#include "columns/PropertyValue.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/files/File.h"
#include "core/files/FileAttributes.h"
#include "core/files/TemporaryFiles.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/streams/HandleStream.h"
#include "fileops/zip/ZipPaths.h"
#include "options/locator/ServiceLocator.h"
#include "platform/OsError.h"

namespace qel {

using namespace platform::winerror;

namespace {

// Entries are copied out in blocks of this size.
constexpr std::uint32_t kZipServiceCopyBlock = 1048576;

// The archive file of a path: the path cut after its ".zip" part, which
// also drops a trailing delimiter.
std::string ZipServiceArchiveOf(const std::string& pPath) {
  // "/data/x.zip/docs/a.txt" gives "/data/x.zip"; a path in which no archive part is found comes
  // back unchanged.
  std::string archive = GetZipArchivePath(pPath);
  return archive.empty() ? pPath : archive;
}

std::string ZipServiceInnerPathOf(const std::shared_ptr<IHierarchicalObject>& pObject) {
  return GetPathInZipArchive(pObject->GetFullPath());
}

void ZipServiceCreateParentFolder(const std::string& pPath) {
  const std::string parent = std::filesystem::path(pPath).parent_path().string();
  // A bare file name such as "a.txt" has an empty parent path, so there is no folder to create.
  if (!parent.empty()) CreateFolderPath(parent);
}

}  // namespace

// Both initialisers read pZipPath, so it must not be moved from in the first one.
TZipStorageService::TZipStorageService(std::string pZipPath)
    : TBaseRemoteStorageService(ZipServiceArchiveOf(pZipPath)), fZipPath(ZipServiceArchiveOf(pZipPath)) {}

std::shared_ptr<IQelZipFile> ResolveZipFile(const std::string& pZipPath) {
  return TQelGlobalContainer::Resolve<IQelZipFile>({}, ZipServiceArchiveOf(pZipPath));
}

std::shared_ptr<IQelZipFile> TZipStorageService::GetZipFile() {
  // The lock covers both the test and the opening, so threads that arrive together on first use
  // share one archive object. When the check below throws, fQelZipFile stays empty and the next
  // call tries again.
  const std::lock_guard lock(fZipFileLock);
  if (!fQelZipFile) {
    if (!IsZipFile(fZipPath)) throw EOSError(ERROR_INVALID_DATA, fZipPath);
    fQelZipFile = ResolveZipFile(fZipPath);
  }
  return fQelZipFile;
}

void TZipStorageService::DeleteObject(const std::shared_ptr<IHierarchicalObject>& pObject, bool /*pNoUndo*/) {
  GetZipFile()->Delete(ZipServiceInnerPathOf(pObject));
}

void TZipStorageService::UploadFile(const std::string& pLocalFile,
                                    const std::shared_ptr<IHierarchicalObject>& pTarget) {
  std::string target = ZipServiceInnerPathOf(pTarget);
  // An empty target is the archive's root and must stay empty, or the entry name would start with
  // a delimiter.
  if (!target.empty()) target = IncludeTrailingZipDelimiter(target);
  // The archive puts a folder below the given folder under its own name, a
  // file under the given name.
  if (DirectoryExistsNT(pLocalFile))
    GetZipFile()->Add(pLocalFile, target);
  else
    GetZipFile()->Add(pLocalFile, target + TPath::ExtractFileName(pLocalFile));
}

void TZipStorageService::DownloadFile(const std::shared_ptr<IHierarchicalObject>& pObject,
                                      const std::string& pLocalPath) {
  ExtractToFile(ZipServiceInnerPathOf(pObject), pLocalPath);
  TFile::AddAttributes(pLocalPath, fileattr::FILE_ATTRIBUTE_READONLY);
}

void TZipStorageService::CopyFile(const std::string& pSourcePath, const std::string& pTargetPath) {
  const std::string sourceArchive = GetZipArchivePath(pSourcePath);
  const std::string targetArchive = GetZipArchivePath(pTargetPath);
  // Two plain file-system paths both have an empty archive part and would compare equal, hence the
  // test for empty.
  if (!targetArchive.empty() && sourceArchive == targetArchive) {
    GetZipFile()->Add(pSourcePath, GetPathInZipArchive(pTargetPath));
    return;
  }
  const std::string inner = GetPathInZipArchive(pSourcePath);
  // A target whose archive part is no ZIP file is treated as an ordinary path further down.
  if (!targetArchive.empty() && IsZipFile(targetArchive)) {
    ZipServiceCreateParentFolder(targetArchive);
    const std::string temporary = TTemporaryFiles::Get(TPath::ExtractFileExtension(pTargetPath, 0));
    ExtractToFile(inner, temporary);
    const auto target = ResolveZipFile(targetArchive);
    target->Add(temporary, GetPathInZipArchive(pTargetPath));
    target->Dispose();
    return;
  }
  ZipServiceCreateParentFolder(pTargetPath);
  ExtractToFile(inner, pTargetPath);
}

void TZipStorageService::CreateFolder(const std::string& pParentPath, const std::string& pName,
                                      const std::string& /*pTemplateFolder*/) {
  GetZipFile()->CreateFolder(pName, GetPathInZipArchive(pParentPath));
}

void TZipStorageService::PerformAuthentication(const TURL& /*pURL*/) {}

void TZipStorageService::RenameObject(const std::shared_ptr<IHierarchicalObject>& pObject,
                                      const std::string& pNewName) {
  GetZipFile()->Rename(ZipServiceInnerPathOf(pObject), pNewName);
  // Reached only after Rename has returned; if it throws, the object keeps its old name.
  if (const auto setter = Supports<IViewTypeSetter>(pObject))
    setter->SetValue(TViewTypeHelper::ToMetaData(TViewType::vt_Name), TShellPropertyValue::FromString(pNewName));
}

void TZipStorageService::CreateFolderIn(const std::string& pName,
                                        const std::shared_ptr<IHierarchicalObject>& pParent) {
  GetZipFile()->CreateFolder(pName, ZipServiceInnerPathOf(pParent));
}

void TZipStorageService::ExtractAll(const std::string& pTargetFolder, const std::string& pMask) {
  GetZipFile()->Extract(pTargetFolder, pMask);
}

void TZipStorageService::ExtractToFile(const std::string& pPathInArchive, const std::string& pLocalPath) {
  // Opened before the local file, so that a failure here neither creates nor truncates that file.
  const auto stream = GetZipFile()->GetStream(pPathInArchive);
  ZipServiceCreateParentFolder(pLocalPath);
  TFileStream file(pLocalPath, fmCreate);
  std::vector<char> block(kZipServiceCopyBlock);
  for (;;) {
    std::uint32_t read = 0;
    // A negative result is a failure, while success with zero bytes ends the loop. Short reads do
    // no harm because only the bytes read are written: an entry of 2500000 bytes can arrive as
    // 1048576, 1048576 and 402848.
    if (stream->Read(block.data(), kZipServiceCopyBlock, &read) < 0) throw EOSError(ERROR_READ_FAULT, pPathInArchive);
    if (read == 0) break;
    file.WriteBuffer(block.data(), read);
  }
}

void RegisterZipStorageService() {
  TQelGlobalContainer::RegisterType<IRemoteStorageService, TZipStorageService, std::string>("zip:");
}

namespace {

// Registered while the program's units initialise, before the container is built.
[[maybe_unused]] const bool kZipStorageServiceRegistered = [] {
  RegisterZipStorageService();
  return true;
}();

}  // namespace

}  // namespace qel
