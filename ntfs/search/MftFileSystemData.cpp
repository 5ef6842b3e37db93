#include "ntfs/search/MftFileSystemData.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <utility>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/CompactNew.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "ntfs/roots/MftRootInterfaces.h"

namespace qel {

namespace {

// The entry as a view of its own fields, for the one constructor both forms share.
TMftItemView MftFileSystemDataView(const TMftItemData& pMftItemData) {
  const auto& unique = pMftItemData.MftHardlinkData.MftUniqueHardlinkData;
  return TMftItemView{pMftItemData.MftFileSizeData, pMftItemData.NumberOfHardlinks,
                      pMftItemData.MftHardlinkData.MftCommonHardlinkData, unique.ParentFRN, unique.DOSName, unique.Name};
}

}  // namespace

// The name to put behind a hit, and where it went; the arena's cursor that
// the hit is made with, if any.
struct TMftHitNameRoom {
  std::string_view Name;
  std::string_view Stored;
  TResultArena::TCursor* Cursor = nullptr;
};

// Allocates a hit's shared block with its name behind it, so that a hit is
// one allocation, not one for the object and one for its name; construction
// and destruction as NewCompact's. The room is read only while the block is
// made; the copy kept with the block never reads it again, and knows only
// whether the memory goes back to an arena or to the system allocator.
template <class T>
class TMftFileSystemDataAllocator {
 public:
  using value_type = T;

  explicit TMftFileSystemDataAllocator(TMftHitNameRoom& room) noexcept
      : fRoom(&room), fFromArena(room.Cursor != nullptr) {}
  template <class U>
  TMftFileSystemDataAllocator(const TMftFileSystemDataAllocator<U>& other) noexcept  // NOLINT(google-explicit-constructor)
      : fRoom(other.fRoom), fFromArena(other.fFromArena) {}

  [[nodiscard]] T* allocate(std::size_t count) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__ && alignof(T) <= TResultArena::kAlignment);
    const std::size_t blockBytes = count * sizeof(T);
    const std::size_t bytes = blockBytes + fRoom->Name.size();
    auto* memory = static_cast<char*>(fFromArena ? fRoom->Cursor->Allocate(bytes) : ::operator new(bytes));
    char* name = memory + blockBytes;
    if (!fRoom->Name.empty()) std::memcpy(name, fRoom->Name.data(), fRoom->Name.size());
    fRoom->Stored = std::string_view(name, fRoom->Name.size());
    return reinterpret_cast<T*>(memory);
  }
  void deallocate(T* memory, std::size_t /*count*/) noexcept {
    if (fFromArena)
      TResultArena::Release(memory);
    else
      ::operator delete(static_cast<void*>(memory));
  }

  template <class U, class... Args>
  void construct(U* memory, Args&&... args) {
    ::new (static_cast<void*>(memory)) U(std::forward<Args>(args)..., fRoom->Stored);
  }
  template <class U>
  void destroy(U* object) noexcept {
    detail::TCompactNewAllocator<U>().destroy(object);
  }

  template <class U>
  bool operator==(const TMftFileSystemDataAllocator<U>& other) const noexcept {
    return fFromArena == other.fFromArena;
  }

 private:
  template <class U>
  friend class TMftFileSystemDataAllocator;

  TMftHitNameRoom* fRoom;
  bool fFromArena;
};

namespace {

std::shared_ptr<TMftFileSystemData> MakeMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                          const TMftItemView& pEntry,
                                                          TResultArena::TCursor* pCursor) {
  TMftHitNameRoom room{pEntry.Name, {}, pCursor};
  auto hit = std::allocate_shared<TMftFileSystemData>(TMftFileSystemDataAllocator<TMftFileSystemData>(room),
                                                      pRoot, pEntry);
  hit->AfterConstruction();
  return hit;
}

}  // namespace

// A search holds one of these per hit, millions at a time: state that only
// some items need belongs in the item's lazily made part, not in every hit.
static_assert(sizeof(TMftFileSystemData) <= 216, "a search hit must not grow");

TMftFileSystemData::TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                       const TMftItemData& pMftItemData)
    : TMftFileSystemData(pRoot, MftFileSystemDataView(pMftItemData)) {}

TMftFileSystemData::TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry)
    : TMftFileSystemData(pRoot, pEntry, std::string_view()) {
  fName = pEntry.Name;
  fNameInField = true;
}

TMftFileSystemData::TMftFileSystemData(const std::shared_ptr<IHierarchicalRoot>& pRoot, const TMftItemView& pEntry,
                                       std::string_view pStoredName)
    : THierarchicalObject(pRoot),
      fParentMftRecordNumber(pEntry.ParentFRN),
      fADSSizeOnDisk(pEntry.MftFileSizeData.ADSSizeOnDisk),
      fHardlinks(pEntry.NumberOfHardlinks),
      fNameInField(false) {
  // The allocation puts the name right behind the object; should a library
  // lay out its shared block otherwise, or the name be longer than a length
  // here holds, the name is kept in the field.
  if (pStoredName.data() == reinterpret_cast<const char*>(this) + sizeof(TMftFileSystemData) &&
      pStoredName.size() <= UINT16_MAX) {
    fStoredNameBytes = static_cast<std::uint16_t>(pStoredName.size());
  } else {
    fName = std::string(pStoredName);
    fNameInField = true;
  }
  const auto& common = pEntry.MftCommonHardlinkData;
  SetDates(common.CreationDate, common.LastChangeDate, common.LastAccessDate);
  fAttributes = common.Attributes;
  SetAllocated(pEntry.MftFileSizeData.SizeOnDisk);
  fSize = pEntry.MftFileSizeData.Size;
}

std::shared_ptr<TMftFileSystemData> TMftFileSystemData::Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                               const TMftItemData& pMftItemData,
                                                               TResultArena::TCursor* pCursor) {
  return MakeMftFileSystemData(pRoot, MftFileSystemDataView(pMftItemData), pCursor);
}

std::shared_ptr<TMftFileSystemData> TMftFileSystemData::Create(const std::shared_ptr<IHierarchicalRoot>& pRoot,
                                                               const TMftItemView& pEntry,
                                                               TResultArena::TCursor* pCursor) {
  return MakeMftFileSystemData(pRoot, pEntry, pCursor);
}

std::string TMftFileSystemData::GetParentPath() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fParentPath) return *fParentPath;
  }
  const auto root = std::dynamic_pointer_cast<IBaseMftRoot>(GetRoot());
  if (!root) return {};
  std::string path = IncludePathDelimiter(root->GetPathOfRecord(fParentMftRecordNumber, std::string()));
  // A path the root cannot tell yet is asked again next time.
  if (path == IncludePathDelimiter(Translate("calculating..."))) return path;
  auto known = std::make_unique<const std::string>(path);
  const std::lock_guard lock(fFieldsLock);
  if (!fParentPath) fParentPath = std::move(known);
  return path;
}

std::string TMftFileSystemData::GetFullPath() const {
  std::string path = GetParentPath();
  if (path.empty()) return path;
  if (fNameInField) return path + fName;
  return path.append(StoredName());
}

std::string TMftFileSystemData::GetObjectName() const {
  return fNameInField ? THierarchicalObject::GetObjectName() : std::string(StoredName());
}

void TMftFileSystemData::StoreName(std::string name) {
  THierarchicalObject::StoreName(std::move(name));
  fNameInField = true;
}

bool TMftFileSystemData::HasRealRoot() const {
  const auto root = GetRoot();
  return root && !std::dynamic_pointer_cast<IVirtualMftRoot>(root);
}

std::int64_t TMftFileSystemData::GetHardlinks() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fHardlinks >= 1) return fHardlinks;
  }
  const auto count = static_cast<std::int32_t>(TFile::GetHardLinkCount(GetFullPath(), 1));
  const std::lock_guard lock(fFieldsLock);
  fHardlinks = count;
  return count;
}

std::int64_t TMftFileSystemData::GetADSSizeOnDisk() const {
  {
    const std::lock_guard lock(fFieldsLock);
    if (fADSSizeOnDisk != TMftFileSizeData::kUnknownSize) return fADSSizeOnDisk;
  }
  const std::int64_t size = TFile::GetAlternateStreamsSize(GetFullPath());
  const std::lock_guard lock(fFieldsLock);
  fADSSizeOnDisk = size;
  return size;
}

std::int64_t TMftFileSystemData::GetAllocated() const {
  if (!HasRealRoot()) return THierarchicalObject::GetAllocated();
  std::int64_t allocated = THierarchicalObject::GetAllocated();
  // A damaged record's size on disk is not known, whatever else it has.
  if (allocated == TMftFileSizeData::kUnknownSize) return allocated;
  if (HasAnyMftAttribute(fAttributes, file_attribute::kAlternateStreams)) allocated += GetADSSizeOnDisk();
  const std::int64_t links = GetHardlinks();
  return links >= 2 ? allocated / links : allocated;
}

std::string TMftFileSystemData::GetFormattedString(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_PathWithoutName: return GetParentPath();
      case TViewType::vt_FullPath: return GetFullPath();
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
        if (HasRealRoot() && IsFolder()) return {};
        break;
      case TViewType::vt_Hardlinks:
        if (HasRealRoot()) return std::to_string(GetHardlinks());
        break;
      default: break;
    }
  }
  return THierarchicalObject::GetFormattedString(pViewType);
}

std::int64_t TMftFileSystemData::GetPlainValue(const TShellColumnId& pViewType) const {
  if (TMetaDataHelper::IsViewType(pViewType)) {
    switch (TMetaDataHelper::GetViewType(pViewType)) {
      case TViewType::vt_Size:
      case TViewType::vt_Allocated:
        if (IsFolder()) return NoValue;
        return TMetaDataHelper::GetViewType(pViewType) == TViewType::vt_Size ? GetSize() : GetAllocated();
      case TViewType::vt_Hardlinks:
        if (HasRealRoot()) return GetHardlinks();
        break;
      case TViewType::vt_ADS:
        if (HasRealRoot()) return GetADSSizeOnDisk();
        break;
      default: break;
    }
  }
  return THierarchicalObject::GetPlainValue(pViewType);
}

}  // namespace qel
