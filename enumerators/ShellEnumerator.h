#pragma once
// The enumerator of shell addresses ("shell:Downloads", the computer folder,
// the network folder). Whatever has a folder of the file system is handed
// over to the factory, so that folders are always walked by the file-system
// enumerators; this class itself lists only the folders that have none,
// which here is the computer folder: one item per drive.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/Interfaces.h"
#include "enumerators/EnumeratedItems.h"
#include "enumerators/HierarchicalEnumeratorBase.h"
#include "enumerators/ShellNamespace.h"
#include "platform/FileSystem.h"

namespace qel {

class TShellEnumerator : public TBaseHierarchicalEnumerator {
 public:
  explicit TShellEnumerator(TShellItem folder,
                            THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] static std::string ProtocolPrefix() { return "shell"; }
  // For a URL, only the scheme "shell" (any case) is taken; other rooted
  // paths are refused, except "\\*". Then, by what the text names: a
  // file-system folder gives the factory's enumerator of its path (a mask
  // after it filters), the network folder the factory's enumerator of
  // "\\*", the computer folder a shell enumerator. What names nothing here
  // gives nil, unless it lies below the computer folder's display name (a
  // drive that is gone): a shell enumerator that lists nothing.
  [[nodiscard]] static std::shared_ptr<IHierarchicalEnumerator> CreateForPath(
      const std::string& path, const THierarchicalEnumeratorOptions& options);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  // The display path of the folder.
  [[nodiscard]] std::string GetEnumeratedPath() const override;
  bool Next() override;
  // The next Next reads the folder again.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  // For an item of the file system, the factory's enumerator of it when it
  // is an existing folder, else nil; for any other item a shell enumerator.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // The current item, which is the folder itself before the first Next.
  // After the last Next they raise EInvalidOperation.
  [[nodiscard]] std::string GetObjectName() const override;
  // The path of an item of the file system (a drive's mount point with a
  // trailing "/"), else its display path.
  [[nodiscard]] std::string GetFullPath() const override;
  // The file system's attributes of the item; folders without a file-system
  // path are directories.
  [[nodiscard]] TAttributes GetAttributes() const override;
  // 0 for folders, except a folder whose name ends with ".zip", which is
  // an archive to the user and reports what the file system says of it.
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] std::int64_t GetAllocated() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;
  // The full path.
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override;

  // The icon of the current item in the system image list of the edge
  // length's size, for the normal and the selected image; no state image
  // and no overlay (-1). The list answers -1 until the user interface
  // installs it.
  [[nodiscard]] int GetImage(TImageKind imageKind, int longestEdge) const;

  [[nodiscard]] const TShellItem& GetFolder() const noexcept { return fFolder; }

 private:
  // What the file system says of the current item; nothing for an item
  // without a file-system path and for one that is gone.
  struct TShellItemFacts {
    std::uint32_t Attributes = 0;
    platform::TFileStatus Status;
  };

  [[nodiscard]] const TShellItem& Current() const;
  [[nodiscard]] const TShellItemFacts& CurrentFacts() const;
  [[nodiscard]] bool HasSizeOfItsOwn() const;

  const TShellItem fFolder;
  bool fStarted = false;
  TEnumeratedItems<TShellItem> fItems;
  mutable std::optional<TShellItemFacts> fFacts;
};

}  // namespace qel
