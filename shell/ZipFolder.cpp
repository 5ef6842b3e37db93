/*
 * Presents the entries of an archive as shell folders, one level at a time. ReadChildren picks the
 * direct children of fInnerFolder out of the archive's flat list of names; listing a folder and
 * looking up a name-only id both go through it. Parsing walks a path down, listing and binding at
 * each step, and BindChild makes the folder for the next level, which shares the same TQelZipFile.
 * fInnerFolder is empty or ends with "/", and both the prefix tests and the joined paths rely on
 * that.
 */
#include "shell/ZipFolder.h"

#include <algorithm>
#include <set>

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemIds.h"
#include "shell/ItemNames.h"

namespace qel {

namespace {

constexpr std::uint32_t kZipFolderDirectoryBit = 0x10;
// ERROR_FILE_CORRUPT: the archive cannot be read.
constexpr std::uint32_t kZipFolderUnreadable = 1392;

// "docs/" and "docs" come out alike, so a stored folder compares like any other name. "/" comes
// out empty, which ReadChildren skips.
std::string ZipFolderTrimmed(std::string name) {
  while (name.ends_with('/')) name.pop_back();
  return name;
}

}  // namespace

bool IsZipFolderFile(const std::string& path) {
  // The name is tested first, which spares other files the status query. The content is not read:
  // a file that merely bears the extension passes here and fails when it is listed.
  if (!EndsTextAscii(path, ".zip")) return false;
  platform::TFileStatus status;
  return platform::QueryFileStatus(path, true, status) == 0 && !status.IsFolder();
}

// The path is used for two arguments and so copied, not moved: their order of evaluation is not
// fixed, and a move could empty it before the archive object is made.
TZipFolder::TZipFolder(std::string archivePath, TItemIdList folderIdList)
    : TZipFolder(std::make_shared<TQelZipFile>(archivePath), archivePath, {}, std::move(folderIdList)) {}

TZipFolder::TZipFolder(std::shared_ptr<TQelZipFile> archive, std::string archivePath, std::string innerFolder,
                       TItemIdList folderIdList)
    : TShellFolderBase(std::move(folderIdList)),
      fArchive(std::move(archive)),
      fArchivePath(std::move(archivePath)),
      fInnerFolder(std::move(innerFolder)) {}

std::vector<TFileSystemItemId> TZipFolder::ReadChildren() {
  const auto names = fArchive->GetFileNames();
  std::vector<TFileSystemItemId> children;
  std::set<std::string> seen;
  for (std::size_t index = 0; index < names->size(); ++index) {
    const std::string name = ZipFolderTrimmed((*names)[index]);
    if (name.empty() || !name.starts_with(fInnerFolder)) continue;
    // With fInnerFolder "docs/", the entry "docs/sub/" was trimmed to "docs/sub" and leaves "sub".
    // The folder's own entry was trimmed to "docs", which lacks the prefix, so a folder is never
    // its own child.
    const std::string rest = name.substr(fInnerFolder.size());
    // Deeper entries belong to a sub-folder; the first entry of a name wins.
    if (rest.find('/') != std::string::npos || !IsItemIdEntryName(rest) || !seen.insert(rest).second) continue;
    const int at = static_cast<int>(index);
    TFileSystemItemId child;
    child.Name = rest;
    const bool folder = fArchive->IsFolder(at);
    child.FindData.Attributes = folder ? kZipFolderDirectoryBit : fArchive->GetAttributes(at).Bits() & 0x7FFF;
    child.FindData.Size = folder ? 0 : static_cast<std::uint64_t>(fArchive->GetUncompressedSize(at));
    // Caught per entry, so that one bad time does not end the whole listing.
    try {
      child.FindData.LastWriteTime = fArchive->GetLastModified(at);
    } catch (const EOSError&) {
      // An entry without a valid time keeps none.
    }
    children.push_back(std::move(child));
  }
  return children;
}

HRESULT TZipFolder::ListChildren(std::vector<TItemIdList>& children) {
  try {
    // ReadChildren returns before the first child is appended, so an archive that cannot be read
    // leaves the caller's vector as it was.
    for (const TFileSystemItemId& child : ReadChildren())
      children.push_back(TItemIdList::FromId(MakeFileSystemItemId(child)));
  } catch (const Exception&) {
    return HResultFromWin32(kZipFolderUnreadable);
  }
  return S_OK;
}

HRESULT TZipFolder::ParseDisplayName(std::string_view name, TItemIdList& relative, std::uint32_t* const attributes) {
  const std::string top = ChildParsingName("");
  if (name.starts_with('/')) {
    if (!name.starts_with(top)) return E_INVALIDARG;
    name.remove_prefix(top.size());
  }
  while (name.ends_with('/')) name.remove_suffix(1);
  if (name.empty()) return E_INVALIDARG;
  std::shared_ptr<IShellFolder> folder = std::make_shared<TZipFolder>(fArchive, fArchivePath, fInnerFolder,
                                                                      GetFolderIdList());
  TItemIdList list;
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t end = std::min(name.find('/', at), name.size());
    const std::string element(name.substr(at, end - at));
    at = end + 1;
    if (element.empty()) continue;
    // Set to null when the element before did not bind. "a.txt/x" therefore ends here with a path
    // error, while a name that is not listed gives a file error below. A last element that does
    // not bind is no error, as the loop is over by then.
    if (!folder) return HResultFromWin32(platform::winerror::ERROR_PATH_NOT_FOUND);
    std::vector<TItemIdList> children;
    if (const HRESULT result = folder->EnumObjects(SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN |
                                                       SHCONTF_INCLUDESUPERHIDDEN,
                                                   children);
        !Succeeded(result))
      return result;
    const auto found = std::find_if(children.begin(), children.end(), [&](const TItemIdList& child) {
      const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(child.Id(0));
      return entry && entry->Name == element;
    });
    if (found == children.end()) return HResultFromWin32(platform::winerror::ERROR_FILE_NOT_FOUND);
    list = list.Concat(*found);
    std::shared_ptr<IShellFolder> next;
    folder = Succeeded(folder->BindToObject(*found, next)) ? next : nullptr;
  }
  if (attributes != nullptr) {
    // In and out: the caller's bits are the question, and those that do not hold are cleared. If
    // the attributes cannot be had, all are cleared but the parse still succeeds.
    std::uint32_t known = *attributes;
    if (!Succeeded(GetAttributesOf(std::span<const TItemIdList>(&list, 1), known))) known = 0;
    *attributes &= known;
  }
  relative = std::move(list);
  return S_OK;
}

std::uint32_t TZipFolder::ChildAttributes(const TItemIdList& child, const std::uint32_t requested) {
  std::uint32_t attributes = SFGAO_READONLY | SFGAO_CANCOPY;
  TZipFolder* folder = this;
  // Declared out here because folder is a raw pointer into it; it has to live until the entry has
  // been resolved.
  std::shared_ptr<IShellFolder> bound;
  // Attributes of a deeper child come from the folder that holds it.
  if (child.Depth() > 1) {
    if (!Succeeded(BindToObject(child.Start(child.Depth() - 1), bound))) return 0;
    folder = dynamic_cast<TZipFolder*>(bound.get());
    if (folder == nullptr) return 0;
  }
  const std::optional<TFileSystemItemId> entry = folder->ResolveEntry(child.Id(child.Depth() - 1));
  if (!entry) return 0;
  if (entry->IsFolder()) {
    attributes |= SFGAO_FOLDER | SFGAO_BROWSABLE;
    // Scans the names of the whole archive, so it is done on request only. If reading fails, this
    // flag stays off and the other attributes still stand.
    if ((requested & SFGAO_HASSUBFOLDER) != 0) {
      const std::string inner = folder->fInnerFolder + entry->Name + "/";
      try {
        const auto names = fArchive->GetFileNames();
        for (std::size_t index = 0; index < names->size(); ++index) {
          const std::string name = ZipFolderTrimmed((*names)[index]);
          if (name.starts_with(inner) && name.size() > inner.size() && fArchive->IsFolder(static_cast<int>(index))) {
            attributes |= SFGAO_HASSUBFOLDER;
            break;
          }
        }
      } catch (const Exception&) {
      }
    }
  } else {
    attributes |= SFGAO_STREAM;
  }
  if (entry->Name.starts_with('.')) attributes |= SFGAO_HIDDEN;
  return attributes & requested;
}

std::optional<TFileSystemItemId> TZipFolder::ResolveEntry(std::span<const std::byte> id) {
  std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(id);
  // An id that carries its find data is answered without touching the archive. A name-only id
  // gives nullopt both when no child has that exact name and when the archive cannot be read.
  if (!entry || !entry->Simple) return entry;
  try {
    for (TFileSystemItemId& child : ReadChildren())
      if (child.Name == entry->Name) return std::move(child);
  } catch (const Exception&) {
  }
  return std::nullopt;
}

std::string TZipFolder::ChildParsingName(const std::string& name) const {
  return fArchivePath + "/" + fInnerFolder + name;
}

std::string TZipFolder::ChildName(const TItemIdList& child, const std::uint32_t sigdn) {
  std::string inner;
  for (int index = 0; index < child.Depth(); ++index) {
    const std::optional<TFileSystemItemId> entry = ReadFileSystemItemId(child.Id(index));
    if (!entry) return {};
    inner += (index == 0 ? "" : "/") + entry->Name;
  }
  switch (sigdn) {
    case SIGDN_DESKTOPABSOLUTEPARSING:
    case SIGDN_DESKTOPABSOLUTEEDITING:
      return ChildParsingName(inner);
    case SIGDN_FILESYSPATH:
    case SIGDN_URL:
      return {};
    case SIGDN_PARENTRELATIVEPARSING:
    case SIGDN_PARENTRELATIVEEDITING:
      return inner;
    default:
      return ReadFileSystemItemId(child.Id(child.Depth() - 1))->Name;
  }
}

std::shared_ptr<IShellFolder> TZipFolder::BindChild(const TItemIdList& relative, int& used) {
  // One id is consumed per call, however long the list is, so a deeper child takes one bind for
  // each level.
  used = 1;
  const TItemIdList first = relative.Start(1);
  const std::optional<TFileSystemItemId> entry = ResolveEntry(first.Id(0));
  if (!entry || !entry->IsFolder()) return nullptr;
  // The closing "/" keeps the prefix exact: with "docs" alone, an entry "docs2/a.txt" would count
  // as lying inside this folder.
  return std::make_shared<TZipFolder>(fArchive, fArchivePath, fInnerFolder + entry->Name + "/",
                                      GetFolderIdList().Concat(first));
}

}  // namespace qel
