#pragma once
// Items for tests of the metadata suppliers: a result object whose column
// texts, numbers, kind, root and folder states the test sets, one that also
// offers its data as an IStream (optionally held back until the test lets it
// go), a root with a chosen path delimiter, and a system image list that
// answers with recognisable values.

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "columns/SystemImageList.h"
#include "core/Core.h"
#include "core/files/ComStream.h"
#include "filters/FilterTesting.h"
#include "model/ResultObjects.h"
#include "model/ResultObjectsTesting.h"

namespace qel::testing {

// A root whose path delimiter the test chooses.
class TSupplierTestRoot final : public TInterfacedObject, public testing::TStubResultRoot {
 public:
  explicit TSupplierTestRoot(std::string delimiter) : fDelimiter(std::move(delimiter)) {}

  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetRootElement() const override { return nullptr; }
  [[nodiscard]] std::string GetFormattedString(const TShellColumnId& column) const override {
    return column == TViewTypeHelper::ToMetaData(TViewType::vt_PathDelimiter) ? fDelimiter : std::string();
  }
  [[nodiscard]] std::int64_t GetPlainValue(const TShellColumnId&) const override { return 0; }

 private:
  const std::string fDelimiter;
};

// A result object of the given kind: TFakeFilterItem's columns (name,
// extension, full and displayed path from the path given), a folder also
// with the directory attribute.
class TSupplierTestObject : public TFakeFilterItem, public virtual IHierarchicalElement {
 public:
  TSupplierTestObject(THierarchicalObjectType type, const std::string& fullPath,
                      std::shared_ptr<IHierarchicalRoot> root = nullptr)
      : TFakeFilterItem(fullPath, type == THierarchicalObjectType::htFolder),
        Type(type),
        Root(std::move(root)) {}

  [[nodiscard]] THierarchicalObjectType GetObjectType() const override { return Type; }
  [[nodiscard]] std::shared_ptr<IHierarchicalRoot> GetRoot() const override { return Root; }
  [[nodiscard]] TFolderStates GetFolderState() const override { return FolderStates; }
  [[nodiscard]] std::shared_ptr<THierarchicalObjectEnumeratorFuture> GetEnumeratorFiltered(
      const TRecursionLevel&) override {
    return nullptr;
  }
  [[nodiscard]] std::shared_ptr<IHierarchicalElement> GetSubFolder(const std::string&, bool,
                                                                  THierarchicalObjectTypes) override {
    return nullptr;
  }

  THierarchicalObjectType Type;
  std::shared_ptr<IHierarchicalRoot> Root;
  TFolderStates FolderStates;
};

// A file whose data is the given stream. With a gate, reads wait until the
// gate opens (or a minute passes), so that a test sees what is shown while
// the data is read.
class TSupplierTestFileWithData final : public TSupplierTestObject, public virtual IStream {
 public:
  TSupplierTestFileWithData(const std::string& fullPath, std::shared_ptr<IStream> data)
      : TSupplierTestObject(THierarchicalObjectType::htFile, fullPath), fData(std::move(data)) {}

  void HoldReadsUntil(std::shared_future<void> gate) { fGate = std::move(gate); }

  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override {
    if (fGate.valid()) fGate.wait_for(std::chrono::minutes(1));
    return fData->Read(buffer, count, read);
  }
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override {
    return fData->Seek(move, origin, newPosition);
  }
  HRESULT Stat(TStatStg& stat, std::uint32_t flags) override { return fData->Stat(stat, flags); }
  HRESULT Write(const void*, std::uint32_t, std::uint32_t*) override { return E_NOTIMPL; }
  HRESULT SetSize(std::uint64_t) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream&, std::uint64_t, std::uint64_t*, std::uint64_t*) override { return E_NOTIMPL; }
  HRESULT Commit(std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return E_NOTIMPL; }
  HRESULT Clone(std::shared_ptr<IStream>& clone) override {
    clone.reset();
    return E_NOTIMPL;
  }

 private:
  const std::shared_ptr<IStream> fData;
  std::shared_future<void> fGate;
};

// Installs a system image list for its lifetime: extension ".txt" icon 7,
// any other extension 2, no extension (the generic file icon) 1, the folder
// icon 3; the file type of an extension is "Type of " and the extension.
class TScopedSupplierImageList {
 public:
  TScopedSupplierImageList() {
    TSystemImageListServices services;
    services.IndexFromExtension = [](std::string_view extension, TQelImageListSize, bool) {
      return extension.empty() ? 1 : extension == ".txt" ? 7 : 2;
    };
    services.FolderIconNumber = [](bool) { return 3; };
    services.FileType = [](std::string_view extension) { return "Type of " + std::string(extension); };
    SetSystemImageListServices(std::move(services));
  }
  ~TScopedSupplierImageList() { SetSystemImageListServices({}); }
  TScopedSupplierImageList(const TScopedSupplierImageList&) = delete;
  TScopedSupplierImageList& operator=(const TScopedSupplierImageList&) = delete;
};

}  // namespace qel::testing
