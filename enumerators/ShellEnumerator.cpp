/*
 * Turns shell addresses into enumerators and walks the shell folders that have no path of their
 * own. CreateForPath brings the text into one form, has it parsed into a shell item and chooses by
 * the item's kind between the factory and an enumerator of this class. Such an enumerator stands
 * on its own folder until Next moves it into the items listed from that folder. The getters for an
 * item go through Current, and what the file system says of it is fetched on demand and kept until
 * Next or Reset.
 */
#include "enumerators/ShellEnumerator.h"

#include <utility>

#include "columns/SystemImageList.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/files/FileAttributes.h"
#include "core/files/FileEntry.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "core/text/TextCompare.h"
#include "enumerators/BaseFileSystemEnumerator.h"
#include "enumerators/EnumeratorFactory.h"
#include "platform/OsError.h"

namespace qel {

namespace {

constexpr std::string_view kShellEnumeratorNetworkRoot = "\\\\*";

// Set while the network folder is handed over to the factory, which asks
// this class as well: when no other class takes "\\*", the class refuses it
// instead of handing it over again without end.
thread_local bool tShellNetworkHandOver = false;

// Clears the flag when the scope ends, also when the factory throws. A copy would clear it a
// second time, too early, so copying is deleted.
class TShellNetworkHandOver {
 public:
  TShellNetworkHandOver() { tShellNetworkHandOver = true; }
  ~TShellNetworkHandOver() { tShellNetworkHandOver = false; }
  TShellNetworkHandOver(const TShellNetworkHandOver&) = delete;
  TShellNetworkHandOver& operator=(const TShellNetworkHandOver&) = delete;
};

std::shared_ptr<IHierarchicalEnumerator> ShellNetworkFolderEnumerator(const THierarchicalEnumeratorOptions& options) {
  // Tested before the guard is built: a nested guard would clear the flag on its way out while the
  // outer hand-over is still running.
  if (tShellNetworkHandOver) return nullptr;
  const TShellNetworkHandOver handOver;
  return THierarchicalEnumeratorFactory::CreateForPath(std::string(kShellEnumeratorNetworkRoot), options, true);
}

// Rounds up to the next size that holds the edge: 16 gives si_Small, 17 gives si_Large, 48 gives
// si_ExtraLarge and 49 gives si_Jumbo.
TQelImageListSize ShellImageListSizeOfEdge(int longestEdge) {
  if (longestEdge <= 16) return TQelImageListSize::si_Small;
  if (longestEdge <= 32) return TQelImageListSize::si_Large;
  if (longestEdge <= 48) return TQelImageListSize::si_ExtraLarge;
  return TQelImageListSize::si_Jumbo;
}

}  // namespace

TShellEnumerator::TShellEnumerator(TShellItem folder, THierarchicalEnumeratorOptions options)
    : TBaseHierarchicalEnumerator(std::move(options)), fFolder(std::move(folder)) {}

std::shared_ptr<IHierarchicalEnumerator> TShellEnumerator::CreateForPath(const std::string& path,
                                                                         const THierarchicalEnumeratorOptions& options) {
  const std::string shellPrefix = ProtocolPrefix() + ":";
  std::string address;
  TURL url;
  if (TURL::TryParse(path, url)) {
    if (!SameTextAscii(url.Protocol, ProtocolPrefix())) return nullptr;
    // "shell://Downloads" and "SHELL:Downloads" both become "shell:Downloads".
    address = shellPrefix + TURL::StripProtocol(path);
  } else if (StartsTextAscii(path, shellPrefix)) {
    // Parsing names ("shell:::{...}") are no URLs to the URL parser, but
    // they are shell addresses all the same.
    address = path;
  } else {
    if (TPath::IsRooted(path) && path != kShellEnumeratorNetworkRoot) return nullptr;
    address = path;
  }
  TShellItem item = ParseShellAddress(address);
  switch (item.Kind) {
    case TShellItemKind::sikFileSystem:
      // If the factory asks this class again with a rooted path, the test for rooted paths above
      // refuses it, which ends the hand-over.
      return THierarchicalEnumeratorFactory::CreateForPath(item.FileSystemPath, options, true);
    case TShellItemKind::sikNetwork:
      return ShellNetworkFolderEnumerator(options);
    case TShellItemKind::sikComputer:
      return New<TShellEnumerator>(std::move(item), options);
    case TShellItemKind::sikInvalid:
      break;
  }
  // The test takes the caller's text, not the rewritten address. The item stays invalid, so the
  // new enumerator has a name to show but no items.
  if (!IsBelowComputerFolder(path)) return nullptr;
  return New<TShellEnumerator>(std::move(item), options);
}

std::string TShellEnumerator::GetEnumeratedPath() const { return fFolder.DisplayPath; }

bool TShellEnumerator::Next() {
  // Set before the list is asked, so after a Next that finds nothing Current no longer answers
  // with the folder itself.
  fStarted = true;
  fFacts.reset();
  return fItems.Next([this] { return ListShellFolder(fFolder); });
}

void TShellEnumerator::Reset(THierarchicalEnumeratorFlags flags) {
  TBaseHierarchicalEnumerator::Reset(flags);
  // List and flag go back together: with the flag left set, Current would ask an emptied list for
  // its item.
  fItems.Clear();
  fStarted = false;
  fFacts.reset();
}

const TShellItem& TShellEnumerator::Current() const { return fStarted ? fItems.Current() : fFolder; }

// The reference holds until the next Next or Reset. A path of one character is not trimmed, so "/"
// stays the root instead of becoming empty.
const TShellEnumerator::TShellItemFacts& TShellEnumerator::CurrentFacts() const {
  if (!fFacts) {
    const TShellItem& item = Current();
    TShellItemFacts facts;
    // A drive's path ends with "/", which fails for a file mounted as a drive.
    const std::string path =
        item.FileSystemPath.size() > 1 ? TPath::ExcludeTrailingPathDelimiter(item.FileSystemPath) : item.FileSystemPath;
    platform::TFileStatus status;
    // Without a path, or when the query fails, the facts keep their defaults. That result is kept
    // too, so a drive that is gone is not queried again at this position.
    if (!path.empty() && platform::QueryFileStatus(path, false, status) == platform::winerror::ERROR_SUCCESS) {
      facts.Status = status;
      facts.Attributes = FileSystemEnumeratorListingWord(GetEntryAttributes(path, status));
    }
    fFacts = facts;
  }
  return *fFacts;
}

std::shared_ptr<IHierarchicalEnumerator> TShellEnumerator::GetChildHierarchicalEnumerator() {
  const TShellItem& item = Current();
  // Before the first Next the item is the folder itself, so this gives a second, independent
  // enumerator of the same folder.
  if (!item.HasFileSystemPath()) return New<TShellEnumerator>(item, GetChildOptions());
  if (!DirectoryExistsNT(item.FileSystemPath)) return nullptr;
  return THierarchicalEnumeratorFactory::CreateForPath(item.FileSystemPath, GetChildOptions(), true);
}

std::string TShellEnumerator::GetObjectName() const { return Current().DisplayName; }

std::string TShellEnumerator::GetFullPath() const {
  const TShellItem& item = Current();
  return item.HasFileSystemPath() ? item.FileSystemPath : item.DisplayPath;
}

TAttributes TShellEnumerator::GetAttributes() const {
  // Needs its own answer: the facts of an item without a path hold attributes of 0, which would
  // not mark it as a directory.
  if (!Current().HasFileSystemPath()) return TAttributes::FromBits(fileattr::FILE_ATTRIBUTE_DIRECTORY);
  return TAttributes::FromBits(CurrentFacts().Attributes);
}

bool TShellEnumerator::HasSizeOfItsOwn() const {
  return !IsFolder() || EndsTextAscii(Current().DisplayName, ".zip");
}

std::int64_t TShellEnumerator::GetSize() const {
  if (!HasSizeOfItsOwn()) return 0;
  return static_cast<std::int64_t>(CurrentFacts().Status.Size);
}

std::int64_t TShellEnumerator::GetAllocated() const {
  if (!HasSizeOfItsOwn()) return 0;
  return static_cast<std::int64_t>(CurrentFacts().Status.AllocatedSize);
}

TQelFileTime TShellEnumerator::GetLastChangeDate() const {
  return FileTimeOfTimestamp(CurrentFacts().Status.ModifyTime);
}

TQelFileTime TShellEnumerator::GetCreationDate() const { return FileTimeOfTimestamp(CurrentFacts().Status.BirthTime); }

TMetaDataArray TShellEnumerator::AdditionalMetaData() const {
  return {TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)};
}

int TShellEnumerator::GetImage(TImageKind imageKind, int longestEdge) const {
  // Comes before Current, so state and overlay images give -1 even after the last Next, where
  // Current raises.
  if (imageKind != TImageKind::ikNormal && imageKind != TImageKind::ikSelected) return -1;
  const TShellItem& item = Current();
  // There is no path to look up here, so the general folder icon serves and the edge length plays
  // no part.
  if (!item.HasFileSystemPath()) return TQelSystemImageList::GetFolderIconNumber(imageKind == TImageKind::ikSelected);
  return TQelSystemImageList::GetIndexFromPath(item.FileSystemPath, ShellImageListSizeOfEdge(longestEdge));
}

}  // namespace qel
