#pragma once
// The common base of the enumerators that list a folder of a local or
// mounted file system: the enumerated folder and the current item's full
// path, whether a folder that is a symbolic link is descended into, the
// file-system column values, owner, security and icon of the item, and the
// factory method through which the factory asks a class whether it lists a
// path. The listing itself belongs to the descendants.

#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "columns/Attributes.h"
#include "columns/PropertyValue.h"
#include "core/Core.h"
#include "core/files/FileAttributes.h"
#include "core/security/ObjectWithSecurity.h"
#include "enumerators/VisualHierarchicalEnumerator.h"
#include "platform/DirectoryReader.h"
#include "platform/FileSystem.h"

namespace qel {

// The attribute bits beyond fileattr that the file-system enumerators read
// or set: the program's own marker for alternate streams or more than one
// hard link, and an item that is recalled from elsewhere on access.
inline constexpr std::uint32_t kFsEnumStreamsOrLinks = 0x8000;
inline constexpr std::uint32_t kFsEnumRecallOnDataAccess = 0x400000;

// The word a listing reports for what the system says of an entry: the
// system's 0x8000 dropped (the bit is the program's marker), and an item
// recalled on access also offline.
[[nodiscard]] std::uint32_t FileSystemEnumeratorListingWord(std::uint32_t systemWord) noexcept;

// The status of a listed entry whose own status could not be read (a mount
// point of another user): only the type that the listing told.
[[nodiscard]] platform::TFileStatus FileSystemEnumeratorStatusOfType(platform::TDirectoryEntryType type) noexcept;

// The folders one walk has entered, by device and inode: the enumerators of
// a walk enter each folder once, however many links lead to it. Shared by
// the threads of a fill.
class TWalkedFolders {
 public:
  // False when the folder was entered before.
  [[nodiscard]] bool Enter(std::uint64_t device, std::uint64_t inode);

 private:
  struct TKeyHash {
    std::size_t operator()(const std::pair<std::uint64_t, std::uint64_t>& key) const noexcept {
      return std::hash<std::uint64_t>{}(key.first * 0x9E3779B97F4A7C15ull ^ key.second);
    }
  };
  std::mutex fLock;
  std::unordered_set<std::pair<std::uint64_t, std::uint64_t>, TKeyHash> fEntered;
};

class TBaseFileSystemEnumerator : public TBaseVisualHierarchicalEnumerator, public virtual ISecurityInfo {
 public:
  // An empty path raises EInvalidArgumentValue. With heoUseBackupPrivilege
  // the top folder of a scan (no root enumerator in the options) asks for
  // the backup privilege.
  TBaseFileSystemEnumerator(std::string path, THierarchicalEnumeratorOptions options);

  [[nodiscard]] static std::string ProtocolPrefix() { return "file:"; }
  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }

  // The folder a file-system class lists for a path the factory hands it (a
  // "file:" URL becomes its path): a path that ends with "/" or names no
  // existing file, or a snapshot path. Nothing for an existing file and for
  // what is no path. The file test runs on the worker pool and counts as "no
  // file" after 20 s, so that a hung network mount is taken as a folder.
  [[nodiscard]] static std::optional<std::string> ListablePath(const std::string& path);
  // The factory method of a class T that lists what ListablePath takes.
  template <class T>
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPathAs(
      const std::string& path, const THierarchicalEnumeratorOptions& options) {
    const auto listable = ListablePath(path);
    if (!listable) return nullptr;
    return New<T>(*listable, options);
  }

  // Whether a link at linkSourcePath to linkDestinationPath is descended
  // into when rootPath is scanned: never back into or above the scanned
  // tree, nor into what the link's own folder, itself a link, points at.
  [[nodiscard]] static bool FollowLink(std::string_view linkSourcePath, std::string_view linkDestinationPath,
                                       std::string_view rootPath);

  [[nodiscard]] virtual bool HasHandle() const = 0;
  // Whether the current folder item is descended into (see the .cpp): by the
  // link rules, and only the first time the walk reaches that folder.
  [[nodiscard]] virtual bool ShouldFollowLink();
  // The path handed to the system's open or listing call.
  [[nodiscard]] virtual std::string GetSearchPath();
  // The current item has alternate streams or more than one hard link; read
  // once per item.
  [[nodiscard]] virtual bool CheckStreamsAndHardLinks() const;
  virtual void SetAttributes(TAttributes attributes) = 0;
  // An enumerator of the same kind over the same folder, before its first item.
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> Clone() = 0;

  [[nodiscard]] TShellPropertyValue GetMetaData(const TShellColumnId& metaData) const override;
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fPath; }
  // The folder followed by the name; a folder item with a trailing "/".
  [[nodiscard]] std::string GetFullPath() const override;
  [[nodiscard]] std::string GetOwner() const override;
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;
  // A folder's own icon (a mounted volume or a special folder differs); a
  // file's icon by its extension alone, so that no file is opened.
  [[nodiscard]] int GetImageIndex() const override;
  // The security of the current item, or of the folder before the listing.
  [[nodiscard]] std::shared_ptr<TObjectWithSecurity> GetSecurityObject() override;
  // The cluster size of the folder's volume, asked once.
  [[nodiscard]] std::int64_t GetClusterSize() const;

 protected:
  // fADSSize before the current item's streams were read.
  static constexpr std::int64_t kStreamsNotRead = std::numeric_limits<std::int64_t>::min();

  [[nodiscard]] bool HasOption(THierarchicalEnumeratorFlag flag) const { return GetFlags().Contains(flag); }
  // The current item's path without a trailing delimiter, the form that the
  // file routines take (a trailing "/" would follow a link to a folder).
  [[nodiscard]] virtual std::string GetItemPath() const;
  // Makes the thread act as the supplied account for fPath; raises EOSError
  // with the answer of the logon when it fails.
  void Impersonate() const;
  // The per-item caches, cleared by the descendants' Next.
  void ForgetCurrentItem() const noexcept {
    fFullPath.clear();
    fADSSize = kStreamsNotRead;
  }
  // The current item's own status as the listing read it (a link itself,
  // not its target), when the enumerator keeps one; nothing otherwise.
  [[nodiscard]] virtual const platform::TFileStatus* ListedStatus() const { return nullptr; }
  // Whether the folder being listed is itself a link; set by a child constructor.
  void SetParentWasSymLink(bool value) { fParentWasSymLink = value; }
  // Called by a child constructor: the child belongs to the parent's walk
  // and shares its record of the folders entered.
  void ContinueWalkOf(const IHierarchicalEnumerator& parent);
  [[nodiscard]] bool ParentWasSymLink() const;
  // Rounds up to a whole number of clusters.
  [[nodiscard]] std::int64_t RoundUpToClusters(std::int64_t size) const;

  std::string fPath;
  mutable std::string fFullPath;
  mutable std::int64_t fClusterSize = 0;
  mutable std::int64_t fADSSize = kStreamsNotRead;
  mutable std::int64_t fNumberOfHardLinks = 1;

 private:
  // heoFollowLinks, a folder reached through a link, or the top folder whose
  // sub-folders are all links.
  [[nodiscard]] bool LinkSettingsAllowFollowing();
  // The rules for links alone (see the .cpp); a folder that is no link passes.
  [[nodiscard]] bool LinkRulesAllowFollowing();
  // Records the current folder item's folder (by device and inode, through
  // links) as entered by the walk; false when the walk entered it before.
  [[nodiscard]] bool EnterFolderOnce();
  [[nodiscard]] std::shared_ptr<TWalkedFolders> WalkedFolders() const;
  [[nodiscard]] bool ListsTopFolder() const;
  [[nodiscard]] bool AllSiblingsAreLinks();
  [[nodiscard]] bool AnyParentIsReparseTagCloud() const;
  [[nodiscard]] std::string RootPath() const;

  mutable std::optional<bool> fAnyParentIsReparseTagCloud;
  mutable std::optional<bool> fParentWasSymLink;
  mutable std::optional<bool> fAllSiblingsAreLinks;
  // Shared by every enumerator of one walk; made by the top one on first use.
  mutable std::shared_ptr<TWalkedFolders> fWalkedFolders;
};

}  // namespace qel
