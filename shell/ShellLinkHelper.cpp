/*
 * Reads what a link points at and writes new links as desktop entries. Queries by item pass the
 * item's path on to the path overload of GetIShellLink, which tells symbolic links, desktop
 * entries and .lnk files apart and returns the texts it found as one object. Resolve then parses
 * the target text of that object into an item. Nothing is kept between calls, so a later call sees
 * a link that has changed on disk.
 */
#include "shell/ShellLinkHelper.h"

#include <QFile>
#include <QSaveFile>

#include <utility>

#include "core/ShellErrors.h"
#include "core/files/ShellLink.h"
#include "core/paths/Path.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"
#include "shell/ItemAttributes.h"
#include "shell/ItemVerbsOpenWith.h"
#include "shell/QelItemIdList.h"

namespace qel {

using namespace platform::winerror;

namespace {

// A .lnk or .desktop file larger than this is no link.
constexpr qint64 kShellLinkMaxFileSize = 1 << 20;

// An unchanging copy of what was read: the accessors don't touch the disk. The constructor doesn't
// check its arguments, so whoever creates one must first rule out an empty target, as
// GetIShellLink does in its three branches.
class TQelShellLinkData final : public TInterfacedObject, public virtual IQelShellLink {
 public:
  TQelShellLinkData(std::string pLinkPath, std::string pTarget, std::string pDescription)
      : fLinkPath(std::move(pLinkPath)), fTarget(std::move(pTarget)), fDescription(std::move(pDescription)) {}
  [[nodiscard]] std::string LinkPath() const override { return fLinkPath; }
  [[nodiscard]] std::string Target() const override { return fTarget; }
  [[nodiscard]] std::string Description() const override { return fDescription; }

 private:
  const std::string fLinkPath;
  const std::string fTarget;
  const std::string fDescription;
};

// pExtension must be lower case and include its dot, because only the file's own letters are
// lowered. "A.LNK" matches ".lnk", while a file named just ".lnk" doesn't, since something must
// stand before the extension.
bool ShellLinkHasExtension(const std::string& pPath, std::string_view pExtension) {
  const std::string name = TPath::ExtractFileName(pPath);
  if (name.size() <= pExtension.size()) return false;
  const std::string_view tail = std::string_view(name).substr(name.size() - pExtension.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(tail[i])) != pExtension[i]) return false;
  return true;
}

// Gives nullopt when the file can't be opened or is over the limit; an empty file gives an empty
// text instead. The limit is passed to read() as well, so a file that grows after the size test
// still can't fill the memory.
std::optional<std::string> ShellLinkReadSmallFile(const std::string& pPath) {
  QFile file(QString::fromStdString(pPath));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kShellLinkMaxFileSize) return std::nullopt;
  return file.read(kShellLinkMaxFileSize).toStdString();
}

}  // namespace

std::shared_ptr<IItemIdList> TShellLinkHelper::AddLinkTo(const std::shared_ptr<IItemIdList>& pSourceItemIdList,
                                                         const std::string& pDestination,
                                                         const std::string& pLinkName) {
  if (!pSourceItemIdList || pSourceItemIdList->IsInvalid() || pDestination.empty()) return nullptr;
  const std::string target = pSourceItemIdList->Path();
  if (target.empty()) throw EPaneviewError(ERROR_NOT_SUPPORTED, pSourceItemIdList->DisplayPath());
  const std::string name =
      pLinkName.empty() ? pSourceItemIdList->DisplayName(TItemIdListDisplayNameFormat::dnfInFolder) : pLinkName;
  // The test covers both sources of the name, the caller's and the item's display name. A "/"
  // would lead the new file into another folder, and an empty name would give ".desktop", which
  // ShellLinkHasExtension doesn't take for a link.
  if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    throw EPaneviewError(ERROR_INVALID_NAME, name);
  // The extension is added even when the name already has it: "a.desktop" becomes
  // "a.desktop.desktop".
  const std::string file = TPath::Combine(pDestination, name + ".desktop");
  TDesktopEntryLink link;
  link.Name = name;
  link.Target = target;
  const std::string text = MakeDesktopEntry(link);
  // Written whole or not at all: a half-written link is never left behind.
  QSaveFile output(QString::fromStdString(file));
  // A write that stores fewer bytes than asked counts as failure, just like -1. Only commit() puts
  // the file under its final name, so when an earlier step fails, the exception destroys the
  // uncommitted output and an existing link stays as it was.
  if (!output.open(QIODevice::WriteOnly) ||
      output.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
      !output.commit())
    throw EPaneviewError(ERROR_ACCESS_DENIED, file);
  return TQelItemIdList::CreateFromPath(file);
}

std::shared_ptr<IQelShellLink> TShellLinkHelper::GetIShellLink(const std::shared_ptr<IItemIdList>& pItemIdList) {
  if (!pItemIdList || pItemIdList->IsInvalid()) return nullptr;
  const std::string path = pItemIdList->Path();
  // An item without a file-system path can't be a link here; the path alone decides, not the
  // item's attributes.
  if (path.empty()) return nullptr;
  return GetIShellLink(path);
}

std::shared_ptr<IQelShellLink> TShellLinkHelper::GetIShellLink(const std::string& pPath) {
  if (pPath.empty()) return nullptr;
  platform::TFileStatus status;
  if (platform::QueryFileStatus(pPath, false, status) != ERROR_SUCCESS) return nullptr;
  // Tested before the extensions, so a symbolic link named "x.desktop" yields its own target and
  // isn't opened as a desktop entry.
  if (status.IsSymbolicLink()) {
    std::string target;
    if (platform::ReadSymbolicLink(pPath, target) != ERROR_SUCCESS || target.empty()) return nullptr;
    // A relative target counts from the folder that holds the link, not from the working
    // directory: "Documents" in /home/u/link becomes /home/u/Documents.
    if (!target.starts_with('/')) target = TPath::Combine(TPath::GetParentFolder(pPath), target);
    return New<TQelShellLinkData>(pPath, std::move(target), std::string());
  }
  if (!status.IsRegular()) return nullptr;
  if (ShellLinkHasExtension(pPath, ".desktop")) {
    const auto text = ShellLinkReadSmallFile(pPath);
    if (!text) return nullptr;
    const auto keys = ReadDesktopEntryKeys(*text);
    const auto type = keys.find("Type");
    const auto url = keys.find("URL");
    // Only links: an application's Exec line names a program, not a target.
    if (type == keys.end() || type->second != "Link" || url == keys.end()) return nullptr;
    std::string target = FileUrlToPath(url->second);
    // An empty path, as for a URL that names another host, means no link; this keeps Target() from
    // ever being empty.
    if (target.empty()) return nullptr;
    const auto name = keys.find("Name");
    // A missing Name is no failure; the description just stays empty.
    return New<TQelShellLinkData>(pPath, std::move(target), name == keys.end() ? std::string() : name->second);
  }
  if (ShellLinkHasExtension(pPath, ".lnk")) {
    const auto bytes = ShellLinkReadSmallFile(pPath);
    if (!bytes) return nullptr;
    const auto info = ParseShellLink(*bytes);
    if (!info) return nullptr;
    std::string target = info->Target();
    if (target.empty()) return nullptr;
    return New<TQelShellLinkData>(pPath, std::move(target), info->Name);
  }
  return nullptr;
}

std::shared_ptr<IItemIdList> TShellLinkHelper::Resolve(const std::shared_ptr<IItemIdList>& pSourceItemIdList) {
  const auto link = GetIShellLink(pSourceItemIdList);
  // The path overload reads the link a second time, so a link that disappears in between gives
  // nullptr.
  return link ? Resolve(link->LinkPath()) : nullptr;
}

std::shared_ptr<IItemIdList> TShellLinkHelper::Resolve(const std::string& pPath) {
  const auto link = GetIShellLink(pPath);
  if (!link) return nullptr;
  auto target = TQelItemIdList::Parse(link->Target());
  if (!target || target->IsInvalid()) return nullptr;
  return target;
}

}  // namespace qel
