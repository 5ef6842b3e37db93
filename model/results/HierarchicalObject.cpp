/*
 * Fills a result item from an enumerator entry or column by column, and derives its full path,
 * root and change notices. AssignFrom copies a whole entry and passes its additional columns to
 * SetValue, which writes a field or falls back to the metadata cache. The full path is kept after
 * the first successful lookup and dropped when the name or parent path changes. fLock guards the
 * root reference and the lazy fields; it is released before the cache, supplier or root is called,
 * since they can call back into the item. Dispose cuts the link to the root and ends the cache.
 */
#include "model/results/HierarchicalObject.h"

#include <mutex>
#include <utility>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Interfaces.h"
#include "core/containers/ObserverInterfaces.h"
#include "core/paths/Path.h"
#include "core/paths/URL.h"
#include "model/results/ScanRoot.h"
#include "model/results/ViewTypeSetter.h"

namespace qel {

namespace {

// These are bit positions, as Contains takes them, not masks: 1 << 4 is 0x10.
constexpr int kHierarchicalDirectoryBit = 4;    // 0x10
constexpr int kHierarchicalSparseBit = 9;       // 0x200
constexpr int kHierarchicalCompressedBit = 11;  // 0x800

TShellColumnId HierarchicalColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// An unknown count stays unknown; otherwise the sum stops at the range's end.
std::int64_t HierarchicalSizeSum(std::int64_t a, std::int64_t b, bool subtract) noexcept {
  // NoValue is itself an int64 value, so it must be caught before the arithmetic or it would be
  // summed like a real size.
  if (a == NoValue || b == NoValue) return NoValue;
  return subtract ? SizeDataSaturatingSub(a, b) : SizeDataSaturatingAdd(a, b);
}

}  // namespace

THierarchicalObject::THierarchicalObject(const std::shared_ptr<IHierarchicalRoot>& root)
    : fSize(NoValue), fRoot(root) {}

// fRoot has to be set before AssignFrom runs, because the path delimiter comes from the root. The
// virtual call made here reaches this class's AssignFrom, not an override. Without an entry the
// size stays 0, not NoValue as in the other constructor.
THierarchicalObject::THierarchicalObject(const std::shared_ptr<IHierarchicalBase>& enumerator,
                                         const std::shared_ptr<IHierarchicalRoot>& root)
    : fRoot(root) {
  if (enumerator) AssignFrom(enumerator);
}

// Items need a shared owner: NotifyChanged and SelfAsFormatter reach the item through
// weak_from_this, which gives an empty pointer otherwise.
std::shared_ptr<THierarchicalObject> THierarchicalObject::Create(const std::shared_ptr<IHierarchicalRoot>& root) {
  return New<THierarchicalObject>(root);
}

std::shared_ptr<THierarchicalObject> THierarchicalObject::Create(const std::shared_ptr<IHierarchicalBase>& enumerator,
                                                                 const std::shared_ptr<IHierarchicalRoot>& root) {
  return New<THierarchicalObject>(enumerator, root);
}

void THierarchicalObject::AssignFrom(const std::shared_ptr<IHierarchicalBase>& enumerator) {
  const IHierarchicalBase& entry = *enumerator;
  SetPath(IncludePathDelimiter(entry.GetFormattedString(HierarchicalColumn(TViewType::vt_PathWithoutName))));
  fAttributes = entry.GetAttributes();
  fCreationDate = TQelFileTime::FromInt64(entry.GetPlainValue(HierarchicalColumn(TViewType::vt_CreationDate)));
  fLastAccessDate = entry.GetLastAccessDate();
  fLastChangeDate = entry.GetLastChangeDate();
  SetName(entry.GetObjectName());
  fSize = entry.GetSize();
  fAllocated = entry.GetAllocated();
  const TMetaDataArray additional = entry.AdditionalMetaData();
  if (!additional.empty()) {
    // The entry needs this interface only when it lists additional columns.
    const auto provider = Supports<IVariantMetaDataProvider>(enumerator);
    if (!provider) throw EConvertError("Interface not supported");
    // A listed column that SetValue keeps in a field overwrites the value copied above; the others
    // make the cache come into being.
    for (const auto& column : additional) SetValue(column, provider->GetMetaData(column));
  }
  fFiles = entry.GetPlainValue(HierarchicalColumn(TViewType::vt_Files));
  fFolders = entry.GetPlainValue(HierarchicalColumn(TViewType::vt_Folders));
}

std::string THierarchicalObject::GetObjectName() const { return fName; }

std::string THierarchicalObject::GetFullPath() const {
  {
    // The lock covers only this look at the kept path. The cache and the supplier below receive
    // this item and may call getters that take fLock themselves.
    const std::lock_guard lock(fLock);
    if (fLazy && !fLazy->FullPath.empty()) return fLazy->FullPath;
  }
  const auto column = HierarchicalColumn(TViewType::vt_FullPath);
  std::string fullPath;
  // LoadMetaDataCache is used so that asking for a path does not create a cache.
  if (const auto cache = LoadMetaDataCache())
    fullPath = cache->GetValue(column, SelfAsFormatter(), false).ToString();
  if (fullPath.empty()) {
    if (const auto supplier = GetMetaDataSupplier()) {
      bool isFinal = true;
      fullPath = supplier->GetMetaData(SelfAsFormatter(), column, isFinal).ToString();
    }
  }
  // Empty means "not known", which needs no storing.
  if (fullPath.empty()) return fullPath;
  const std::lock_guard lock(fLock);
  LazyFields().FullPath = fullPath;
  return fullPath;
}

TQelFileTime THierarchicalObject::GetLastAccessDate() const {
  const auto access = static_cast<std::uint64_t>(fLastAccessDate);
  // With access 50 and change 80 the result is 80; access 90 stays 90, and access 0 stays 0
  // because it means no time is known.
  if (access > 0 && access < static_cast<std::uint64_t>(fLastChangeDate)) return fLastChangeDate;
  return fLastAccessDate;
}

std::string THierarchicalObject::GetProtocolPrefix() const {
  return GetFormattedString(HierarchicalColumn(TViewType::vt_ProtocolPrefix));
}

THierarchicalObjectType THierarchicalObject::GetObjectType() const {
  return fAttributes.Contains(kHierarchicalDirectoryBit) ? THierarchicalObjectType::htFolder
                                                         : THierarchicalObjectType::htFile;
}

std::shared_ptr<IHierarchicalRoot> THierarchicalObject::GetRoot() const {
  THierarchicalRootReference root;
  {
    const std::lock_guard lock(fLock);
    // Dispose can reset fRoot on another thread, so the reference is copied under the lock and
    // turned into an owning pointer afterwards. Callers must test the result, as the root may be
    // gone.
    root = fRoot;
  }
  return root.Lock();
}

void THierarchicalObject::SetValue(const TShellColumnId& column, const TShellPropertyValue& value) {
  if (!TMetaDataHelper::IsViewType(column)) {
    StoreInMetaDataCache(column, value);
    return;
  }
  switch (TMetaDataHelper::GetViewType(column)) {
    case TViewType::vt_Name: SetName(value.ToString()); break;
    case TViewType::vt_PathWithoutName: {
      const std::string path = value.ToString();
      // An empty path leaves the stored parent path in place.
      if (!path.empty()) SetPath(IncludePathDelimiter(path));
      break;
    }
    case TViewType::vt_FullPath: SetFullPath(value.ToString()); break;
    // The second argument is the fallback for a value that gives no number: sizes become unknown,
    // dates become 0.
    case TViewType::vt_Size: fSize = VarToInt64OrDateDef(value, NoValue); break;
    case TViewType::vt_Allocated: fAllocated = VarToInt64OrDateDef(value, NoValue); break;
    case TViewType::vt_LastChange: fLastChangeDate = TQelFileTime::FromInt64(VarToInt64OrDateDef(value, 0)); break;
    case TViewType::vt_LastAccess: fLastAccessDate = TQelFileTime::FromInt64(VarToInt64OrDateDef(value, 0)); break;
    case TViewType::vt_CreationDate: fCreationDate = TQelFileTime::FromInt64(VarToInt64OrDateDef(value, 0)); break;
    case TViewType::vt_Attributes:
      fAttributes = TAttributesHelper::FromFileAttributes(static_cast<std::uint32_t>(VarToInt64OrDateDef(value, -1)));
      break;
    default: StoreInMetaDataCache(column, value); return;
  }
  // Only the field columns get here. Both cache routes return earlier, since the cache announces
  // its own changes and a second notice would double them.
  NotifyChanged(column);
}

// The root goes first, so a notice raised while the cache ends finds no root and stays silent. The
// cache pointer is kept, so BeforeDestruction after an explicit Dispose ends the same cache again;
// its Dispose must bear repeated calls.
void THierarchicalObject::Dispose() {
  {
    const std::lock_guard lock(fLock);
    fRoot.Reset();
  }
  if (const auto cache = LoadMetaDataCache()) cache->Dispose();
}

void THierarchicalObject::BeforeDestruction() {
  TBaseVariantMetaDataProvider::BeforeDestruction();
  Dispose();
}

TCompressionStates THierarchicalObject::GetCompression() const {
  const bool compressed =
      fAttributes.Contains(kHierarchicalCompressedBit) || fAttributes.Contains(kHierarchicalSparseBit);
  return TCompressionStates{compressed ? TCompressionState::compr_yes : TCompressionState::compr_no};
}

std::string THierarchicalObject::GetPath() const {
  const std::lock_guard lock(fLock);
  return fLazy ? fLazy->Path : std::string();
}

std::int64_t THierarchicalObject::GetFiles() const {
  return GetObjectType() == THierarchicalObjectType::htFile ? 1 : fFiles;
}

std::int64_t THierarchicalObject::GetFolders() const {
  return GetObjectType() == THierarchicalObjectType::htFile ? 0 : fFolders;
}

// The two sums are independent, so an unknown allocated size does not spoil the size. Unknown is
// sticky: 100 plus NoValue gives NoValue, and a later Sub of the same record does not bring 100
// back.
void THierarchicalObject::Add(const IBasicSizeData& other) {
  fAllocated = HierarchicalSizeSum(fAllocated, other.GetAllocated(), false);
  fSize = HierarchicalSizeSum(fSize, other.GetSize(), false);
}

void THierarchicalObject::Sub(const IBasicSizeData& other) {
  fAllocated = HierarchicalSizeSum(fAllocated, other.GetAllocated(), true);
  fSize = HierarchicalSizeSum(fSize, other.GetSize(), true);
}

// An item made from a root alone has an unknown size, so Add leaves it unknown until a call such
// as Reset(0) gives the sum a start.
void THierarchicalObject::Reset(std::int64_t value) {
  fSize = value;
  fAllocated = value;
}

void THierarchicalObject::SetName(const std::string& name) {
  StoreName(name);
  // Comes after the new name is stored; dropped earlier, the full path could be rebuilt from the
  // old name and kept.
  InvalidateFullPath();
}

void THierarchicalObject::SetPath(const std::string& path) {
  {
    const std::lock_guard lock(fLock);
    // Setting an empty path on an item without lazy fields allocates nothing.
    if (fLazy || !path.empty()) LazyFields().Path = path;
  }
  InvalidateFullPath();
}

// Bypasses SetName and SetPath, which would clear the full path, and keeps the given text as it
// is. For a URL ending in a%20b the name becomes "a b" while the full path still holds a%20b.
void THierarchicalObject::SetFullPath(const std::string& fullPath) {
  const std::string parent = TPath::GetParentFolder(fullPath);
  // Without a parent the whole text becomes the name, undecoded, and the stored parent path
  // becomes empty.
  if (parent.empty()) {
    StoreName(fullPath);
  } else {
    const std::string name = TPath::ExtractFileName(fullPath);
    StoreName(TURL::IsURL(fullPath) ? PercentDecode(name) : name);
  }
  {
    const std::lock_guard lock(fLock);
    TLazyFields& lazy = LazyFields();
    lazy.Path = parent;
    lazy.FullPath = fullPath;
  }
  // The cache may still hold an earlier full path, which those who ask it directly would get.
  if (const auto cache = LoadMetaDataCache()) cache->Invalidate(HierarchicalColumn(TViewType::vt_FullPath));
}

std::string THierarchicalObject::IncludePathDelimiter(const std::string& path) const {
  if (path.empty()) return path;
  const auto root = GetRoot();
  const std::string delimiter =
      root ? root->GetFormattedString(HierarchicalColumn(TViewType::vt_PathDelimiter)) : std::string("/");
  // With delimiter "/", "a/b" becomes "a/b/" and "a/b/" stays. An empty delimiter matches every
  // ending, so the path is then returned unchanged.
  if (path.ends_with(delimiter)) return path;
  return path + delimiter;
}

std::shared_ptr<IMetaDataCache> THierarchicalObject::GetMetaDataCache() const {
  if (auto cache = LoadMetaDataCache()) return cache;
  // The cache is ended in Dispose, before the item goes, so its handler never
  // outlives the item.
  const auto* self = this;
  // Built before fLock is taken, because GetMetaDataSupplier goes through GetRoot, which locks it.
  // Two threads can therefore both build a cache; the check under the lock keeps the first one
  // stored. The supplier is looked up here once, at creation.
  std::shared_ptr<IMetaDataCache> made = TMetaDataCache::Create(
      GetMetaDataSupplier(), [self](const TShellColumnId& column) { self->NotifyChanged(column); }, true);
  {
    const std::lock_guard lock(fLock);
    TLazyFields& lazy = LazyFields();
    if (!lazy.MetaDataCache) {
      lazy.MetaDataCache = made;
      return made;
    }
  }
  // Another thread made one first.
  made->Dispose();
  return LoadMetaDataCache();
}

// Never creates a cache, so Dispose and path changes do not build one merely to clear it. The
// returned pointer keeps the cache alive after the lock is released.
std::shared_ptr<IMetaDataCache> THierarchicalObject::LoadMetaDataCache() const {
  const std::lock_guard lock(fLock);
  return fLazy ? fLazy->MetaDataCache : nullptr;
}

THierarchicalObject::TLazyFields& THierarchicalObject::LazyFields() const {
  if (!fLazy) fLazy = std::make_unique<TLazyFields>();
  return *fLazy;
}

std::shared_ptr<IMetaDataSupplier> THierarchicalObject::GetMetaDataSupplier() const {
  const auto root = GetRoot();
  if (auto own = Supports<IMetaDataSupplier>(root)) return own;
  // A scan root is no supplier itself: it holds the one of its kind's storage
  // service, which answers the columns its items do not keep.
  if (const auto scanRoot = std::dynamic_pointer_cast<TBaseRoot>(root)) return scanRoot->GetMetaDataSupplier();
  return nullptr;
}

// Observers receive the whole item as changed; the column is not passed on to them.
void THierarchicalObject::NotifyChanged(const TShellColumnId& /*column*/) const {
  if (IsConstructing()) return;
  const auto root = GetRoot();
  if (!root) return;
  const TRootStates state = root->GetState();
  if (HasState(state, rsScanPending) || HasState(state, rsDisposed)) return;
  const auto observable = Supports<IObservable<std::shared_ptr<IHierarchicalObject>>>(root);
  if (!observable) return;
  // Once the last owner has let go, lock() returns empty, so an item on its way out is not
  // announced.
  auto self = std::const_pointer_cast<THierarchicalObject>(weak_from_this().lock());
  if (self) observable->Notify(self, TElementOperation::tvoChanged);
}

std::shared_ptr<IMetaDataFormatter> THierarchicalObject::SelfAsFormatter() const {
  // Gives an empty pointer during construction and destruction, where shared_from_this would
  // throw.
  return std::const_pointer_cast<THierarchicalObject>(weak_from_this().lock());
}

void THierarchicalObject::StoreInMetaDataCache(const TShellColumnId& column, const TShellPropertyValue& value) const {
  GetMetaDataCache()->StoreValue(column, ViewTypeValueToVariant(value), -1);
}

void THierarchicalObject::InvalidateFullPath() {
  std::shared_ptr<IMetaDataCache> cache;
  {
    const std::lock_guard lock(fLock);
    // Without lazy fields there is neither a kept full path nor a cache to clear.
    if (!fLazy) return;
    fLazy->FullPath.clear();
    cache = fLazy->MetaDataCache;
  }
  // Called on a copied pointer after the lock is released: a change notice from the cache would
  // reach GetRoot, which takes fLock.
  if (cache) cache->Invalidate(HierarchicalColumn(TViewType::vt_FullPath));
}

}  // namespace qel
