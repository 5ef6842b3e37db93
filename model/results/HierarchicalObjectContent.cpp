// What a result item gives besides its column values: its content as a
// stream, a local copy of a remote file, its shell item and itself as a size
// record.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/text/TextCompare.h"
#include "model/RemoteStorageService.h"
#include "model/RootOperations.h"
#include "model/results/HierarchicalObject.h"

namespace qel {
namespace {

// A preview needs no more: larger files are not copied.
constexpr std::int64_t kContentMaxTemporaryFileSize = 1048576;

// Targets whose files the program reads in place.
bool ContentIsLocalProtocol(std::string_view prefix) {
  return SameTextAscii(prefix, "file:") || SameTextAscii(prefix, "webdav:") || SameTextAscii(prefix, "vdisk:");
}

// The item seen as a size record; it keeps the item alive.
class THierarchicalObjectSizeData final : public TInterfacedObject, public virtual IBasicSizeData {
 public:
  explicit THierarchicalObjectSizeData(std::shared_ptr<THierarchicalObject> item) : fItem(std::move(item)) {}

  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    return fItem->GetFormattedString(column);
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId& column) const override {
    return fItem->GetPlainValue(column);
  }
  void SetSize(std::int64_t value) override { fItem->SetSize(value); }
  [[nodiscard]] std::int64_t GetSize() const override { return fItem->GetSize(); }
  void SetAllocated(std::int64_t value) override { fItem->SetAllocated(value); }
  [[nodiscard]] std::int64_t GetAllocated() const override { return fItem->GetAllocated(); }
  void SetFiles(std::int64_t value) override { fItem->SetFiles(value); }
  [[nodiscard]] std::int64_t GetFiles() const override { return fItem->GetFiles(); }
  void Add(const IBasicSizeData& other) override { fItem->Add(other); }
  void Sub(const IBasicSizeData& other) override { fItem->Sub(other); }
  void Reset(std::int64_t value) override { fItem->Reset(value); }

 private:
  const std::shared_ptr<THierarchicalObject> fItem;
};

}  // namespace

std::shared_ptr<IBasicSizeData> THierarchicalObject::AsBasicSizeData() const {
  return New<THierarchicalObjectSizeData>(std::const_pointer_cast<THierarchicalObject>(shared_from_this()));
}

std::shared_ptr<ITemporaryFile> THierarchicalObject::GetTemporaryFile() const {
  if (IsFolder() || ContentIsLocalProtocol(GetProtocolPrefix())) return nullptr;
  // An unknown size could be any size: only a file known to be small is
  // copied.
  const std::int64_t size = GetSize();
  if (size == NoValue || size > kContentMaxTemporaryFileSize) return nullptr;
  const auto provider = Supports<IRemoteStorageServiceProvider>(GetRoot());
  const auto service = provider ? provider->GetRemoteStorageService() : nullptr;
  if (!service) return nullptr;
  try {
    auto temporary = TTemporaryFile::Construct(GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_Extension)));
    service->DownloadFile(std::const_pointer_cast<THierarchicalObject>(shared_from_this()), temporary->GetFilePath());
    return temporary;
  } catch (const EOSError&) {
    return nullptr;
  }
}

std::shared_ptr<IStream> THierarchicalObject::GetStream() const {
  const auto operations = ResolveRootOperations(GetRoot());
  if (!operations) return nullptr;
  return operations->GetStream(std::const_pointer_cast<THierarchicalObject>(shared_from_this()), false);
}

std::shared_ptr<IInterface> THierarchicalObject::GetItemIdList() const {
  return CacheValue(ItemIdListColumn, true).AsInterface();
}

}  // namespace qel
