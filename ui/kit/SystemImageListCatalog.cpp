#include "ui/kit/SystemImageListCatalog.h"

#include <utility>

#include "ui/kit/SystemImageListRules.h"

namespace qel {
namespace {

// The file name that the MIME database is asked about for an extension.
std::string SysImgDummyName(const std::string& extensionKey) { return "test" + extensionKey; }

// One text per choice: its kind and its names, in order.
std::string SysImgChoiceKey(const TSystemIconChoice& choice) {
  std::string key(1, static_cast<char>('0' + static_cast<int>(choice.Kind)));
  for (const std::string& name : choice.IconNames) key += "\n" + name;
  return key;
}

}  // namespace

TSystemIconCatalog::TSystemIconCatalog(TSystemIconSources sources) : fSources(std::move(sources)) {}

int TSystemIconCatalog::IndexFromExtension(std::string_view extension) {
  const std::string key = SystemIconExtensionKey(extension);
  const std::lock_guard lock(fExtensionLock);
  if (const auto found = fIndexByExtension.find(key); found != fIndexByExtension.end()) return found->second;
  const int index = IndexOfType(fSources.TypeByName(SysImgDummyName(key)));
  fIndexByExtension.emplace(key, index);
  return index;
}

int TSystemIconCatalog::IndexFromPathByExt(std::string_view path) {
  if (SystemIconPathIsFolderByForm(path)) return FolderIndex(false);
  return IndexFromExtension(SystemIconPathExtension(path));
}

int TSystemIconCatalog::IndexFromPath(std::string_view path) {
  if (path.empty()) return -1;
  // A pattern names many things: shown as a folder, without asking the disk.
  if (path.find('*') != std::string_view::npos) return FolderIndex(false);
  switch (fSources.PathKind(path)) {
    case TSystemPathKind::Folder: return FolderIndex(false);
    case TSystemPathKind::File:
      if (const int index = IndexOfType(fSources.TypeOfFile(path)); index >= 0) return index;
      break;
    case TSystemPathKind::None: break;
  }
  return IndexFromPathByExt(path);
}

int TSystemIconCatalog::FolderIndex(bool opened) {
  if (opened)
    return IndexOfChoice({{"folder-open", "inode-directory-open", "folder", "inode-directory"},
                          TSystemIconKind::OpenFolder});
  return IndexOfChoice({{"folder", "inode-directory"}, TSystemIconKind::Folder});
}

int TSystemIconCatalog::UnknownFileIndex() {
  // An extension that no type claims: the database's answer for unknown data.
  return IndexFromExtension("lxvbf_unknown_extension");
}

std::string TSystemIconCatalog::FileType(std::string_view extension) {
  const std::string key = SystemIconExtensionKey(extension);
  const std::lock_guard lock(fFileTypeLock);
  if (const auto found = fFileTypeByExtension.find(key); found != fFileTypeByExtension.end()) return found->second;
  const TSystemFileType type = fSources.TypeByName(SysImgDummyName(key));
  // No answer is not remembered: a later look-up asks again.
  if (type.Name.empty()) return {};
  fFileTypeByExtension.emplace(key, type.Comment);
  return type.Comment;
}

TSystemIconChoice TSystemIconCatalog::Choice(int index) const {
  const std::lock_guard lock(fChoiceLock);
  if (index < 0 || static_cast<std::size_t>(index) >= fChoices.size()) return {};
  return fChoices[static_cast<std::size_t>(index)];
}

int TSystemIconCatalog::Count() const {
  const std::lock_guard lock(fChoiceLock);
  return static_cast<int>(fChoices.size());
}

int TSystemIconCatalog::IndexOfChoice(const TSystemIconChoice& choice) {
  const std::string key = SysImgChoiceKey(choice);
  const std::lock_guard lock(fChoiceLock);
  const auto [position, added] = fIndexByChoice.emplace(key, static_cast<int>(fChoices.size()));
  if (added) fChoices.push_back(choice);
  return position->second;
}

int TSystemIconCatalog::IndexOfType(const TSystemFileType& type) {
  if (type.Name.empty()) return -1;
  // Folders reached by their type (inode/directory) share the folder's icon.
  if (type.Name == "inode/directory") return FolderIndex(false);
  return IndexOfChoice({type.IconNames, TSystemIconKind::File});
}

}  // namespace qel
