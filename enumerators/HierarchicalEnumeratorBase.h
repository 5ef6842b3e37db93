#pragma once
// The base of every enumerator: what an enumerator answers by default, how
// the basic item properties become column values and texts, and the keeping
// of the scan's root enumerator. A registered enumerator class also gives the
// static functions ProtocolPrefix and CreateForPath (EnumeratorFactory.h).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "columns/MetaDataHelper.h"
#include "columns/VariantMetaDataProvider.h"
#include "core/containers/Enumerable.h"
#include "core/dates/FileTime.h"
#include "core/paths/URL.h"
#include "core/xml/GenericsHelpers.h"
#include "model/HierarchicalEnumerator.h"
#include "model/MetaDataSupplier.h"
#include "model/RemoteStorageService.h"
#include "model/SizeData.h"

namespace qel {

// The web hosts that tell the cloud stores' browser addresses apart; the
// scan-target dialogs recognise pasted and typed addresses by the same ones.
inline constexpr std::string_view kUrlPrefixAzureBlobHostSuffix = ".blob.core.windows.net";
inline constexpr std::string_view kUrlPrefixSharePointOnlineHostSuffix = ".sharepoint.com";
inline constexpr std::string_view kUrlPrefixGoogleDriveWebHost = "drive.google.com";

// Bits of GetFeatures.
inline constexpr std::uint16_t kEnumeratorFeatureWebDav = 0x4;
// Items are addressed by URL, with percent-encoded paths.
inline constexpr std::uint16_t kEnumeratorFeatureUrlPaths = 0x8;
// The scan root addresses items by a numeric id.
inline constexpr std::uint16_t kEnumeratorFeatureNumericIds = 0x10;

class TBaseHierarchicalEnumerator : public TBaseVariantMetaDataProvider,
                                    public virtual IHierarchicalEnumerator,
                                    public virtual IRemoteStorageServiceProvider,
                                    public virtual IEnumerable<std::string>,
                                    public std::enable_shared_from_this<TBaseHierarchicalEnumerator> {
 public:
  // Without a root enumerator in the options this enumerator is the root; it
  // then refers to itself without keeping itself alive.
  explicit TBaseHierarchicalEnumerator(THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& viewType) const override;

  [[nodiscard]] virtual std::string GetPathDelimiter() const { return "/"; }
  // The folder being enumerated.
  [[nodiscard]] virtual std::string GetEnumeratedPath() const = 0;
  [[nodiscard]] virtual std::uint16_t GetFeatures() const { return 0; }

  // Exactly [heoDefault] keeps the flags the enumerator has.
  void Reset(THierarchicalEnumeratorFlags flags) override;

  // The enumerated path with a trailing delimiter, then the name.
  [[nodiscard]] std::string GetFullPath() const override;
  // The directory bit (0x10) of the attributes.
  [[nodiscard]] bool IsFolder() const override;
  [[nodiscard]] std::int64_t GetSize() const override { return 0; }
  [[nodiscard]] std::int64_t GetAllocated() const override { return GetSize(); }
  [[nodiscard]] TQelFileTime GetLastAccessDate() const override { return {}; }
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override { return {}; }
  [[nodiscard]] virtual TQelFileTime GetCreationDate() const { return {}; }
  [[nodiscard]] virtual std::string GetOwner() const { return {}; }
  [[nodiscard]] virtual std::shared_ptr<IHierarchicalEnumerator> GetLinkTargetEnumerator() { return nullptr; }
  [[nodiscard]] TMetaDataArray AdditionalMetaData() const override { return {}; }
  // The path unchanged when it ends with a delimiter, else followed by "/".
  [[nodiscard]] virtual std::string IncludeTrailingPathDelimiter(const std::string& path) const;
  // The class's protocol prefix; a class without one raises ENotImplemented.
  [[nodiscard]] std::string GetProtocolPrefix() const override;

  // The full paths of the items, one per Next.
  [[nodiscard]] std::shared_ptr<IEnumerator<std::string>> GetEnumerator() override;

  // The service registered as "IRemoteStorageService" followed by the
  // protocol prefix, made for the enumerated path; empty when none is
  // registered. Other errors of the container and of the service's
  // construction reach the caller.
  [[nodiscard]] std::shared_ptr<IRemoteStorageService> GetRemoteStorageService() override;

  [[nodiscard]] THierarchicalEnumeratorFlags GetFlags() const noexcept { return fOptions.Flags; }
  [[nodiscard]] bool IsRootEnumeratorSelf() const noexcept { return fRootIsSelf; }
  // The scan's root enumerator: this one itself when it is the root.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetRootEnumerator() const;
  // The options to make the enumerators of child folders with: these flags
  // and this scan's root, held so that a child may outlive its parent.
  [[nodiscard]] THierarchicalEnumeratorOptions GetChildOptions() const;

  // The protocol prefix of a web address (credentials, drive list, scan-target dialogs).
  [[nodiscard]] static std::string GetPrefixFromUrl(const TURL& url);

  // The size record of one file item: size, allocated size, one file, no
  // folder, and its compression state.
  static void CalculateFileSize(const IHierarchicalBase& enumerator, ISizeData& fileSize);
  // The same five values as column values.
  static void CalculateFileSize(const IHierarchicalBase& enumerator, IViewTypeSetter& assignTo);
  // The size record of a file item from what a supplier knows of it; with
  // includeHardlinksAndADS the streams' size is added to the allocated size,
  // which is then shared among the item's hard links.
  static void CalculateFileSize(IMetaDataSupplier& metaDataSupplier, const std::shared_ptr<IMetaDataFormatter>& object,
                                ISizeData& fileSize, bool includeHardlinksAndADS);

 protected:
  // The saved share of the size in parts per million; NoValue when nothing is saved.
  [[nodiscard]] std::int64_t GetCompressionRate() const;

 private:
  [[nodiscard]] std::int64_t GetDirLevelAbsolute() const;
  [[nodiscard]] std::int64_t GetViewTypePlainValue(TViewType viewType, const TShellColumnId& column) const;
  [[nodiscard]] std::string GetViewTypeText(TViewType viewType, const TShellColumnId& column) const;

  THierarchicalEnumeratorOptions fOptions;
  bool fRootIsSelf = false;
  // All items of one enumerator share their parent folder: computed once.
  mutable std::optional<std::uint64_t> fParentPathDepth;
};

// The base of targets whose item paths are URLs (SharePoint): "/" as
// delimiter, the displayed path percent-decoded, and feature bit 8.
class TBaseHierarchicalEnumeratorUnix : public TBaseHierarchicalEnumerator {
 public:
  using TBaseHierarchicalEnumerator::TBaseHierarchicalEnumerator;

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& viewType) const override;
  [[nodiscard]] std::uint16_t GetFeatures() const override {
    return TBaseHierarchicalEnumerator::GetFeatures() | kEnumeratorFeatureUrlPaths;
  }
  // An empty text stays empty.
  [[nodiscard]] std::string IncludeTrailingPathDelimiter(const std::string& path) const override;
};

// The full paths of an enumerator's items as a sequence of texts.
class TStringsHierarchicalObjectEnumerator final : public TEnumeratorIntf<std::string> {
 public:
  explicit TStringsHierarchicalObjectEnumerator(std::shared_ptr<IHierarchicalEnumerator> enumerator)
      : fEnumerator(std::move(enumerator)) {}

  [[nodiscard]] std::string GetCurrent() const override { return fEnumerator->GetFullPath(); }
  bool MoveNext() override { return fEnumerator->Next(); }
  void Reset(THierarchicalEnumeratorFlags flags) { fEnumerator->Reset(flags); }

 private:
  const std::shared_ptr<IHierarchicalEnumerator> fEnumerator;
};

// True when the item comes from a target whose content the file system
// reads: its protocol-prefix text is "file:", "webdav:" or "vdisk:", in any
// case. False for none.
[[nodiscard]] bool IsFileSystemObject(const IMetaDataFormatter* object);

}  // namespace qel
