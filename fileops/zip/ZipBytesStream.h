/*
 * Declares a stream that owns its bytes and changes them directly, with no transaction layer:
 * Commit has nothing to flush, and Revert returns S_OK without undoing writes. Region locking is
 * refused.
 */
#pragma once
// An IStream over bytes held in memory: the content of a small entry.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Core.h"
#include "core/files/ComStream.h"

namespace qel {

class TZipBytesStream final : public TDisposableObject, public virtual IStream {
 public:
  // name is what Stat reports; the position starts at 0.
  TZipBytesStream(std::string bytes, std::string name) : fBytes(std::move(bytes)), fName(std::move(name)) {}

  // Releases nothing: the bytes live until the object is destroyed, so the other methods still
  // work after this call.
  void Dispose() override {}

  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override;
  HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override;
  HRESULT Seek(std::int64_t move, std::uint32_t origin, std::uint64_t* newPosition) override;
  HRESULT SetSize(std::uint64_t newSize) override;
  HRESULT CopyTo(IStream& target, std::uint64_t count, std::uint64_t* read, std::uint64_t* written) override;
  HRESULT Commit(std::uint32_t) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(std::uint64_t, std::uint64_t, std::uint32_t) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(TStatStg& stat, std::uint32_t flags) override;
  HRESULT Clone(std::shared_ptr<IStream>& clone) override;

 private:
  std::string fBytes;
  std::string fName;
  // May exceed fBytes.size(), so compare the two before subtracting, as Read and CopyTo do.
  std::uint64_t fPosition = 0;
};

}  // namespace qel
