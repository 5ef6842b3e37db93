#include "model/results/DerivedColumns.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>

#include "core/Exceptions.h"
#include "core/files/ComStream.h"
#include "core/files/FileAttributes.h"
#include "core/streams/Stream.h"
#include "core/streams/TypedHashes.h"
#include "filters/PatternModel.h"
#include "model/ResultObjects.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// The error number inside a failed stream result; a result that wraps none
// counts as a read fault.
std::uint32_t DerivedColumnsStreamErrorCode(HRESULT result) noexcept {
  const auto bits = static_cast<std::uint32_t>(result);
  return (bits & 0xFFFF0000u) == 0x80070000u ? bits & 0xFFFFu : platform::winerror::ERROR_READ_FAULT;
}

// An item's IStream seen as the program's stream, so that the digests read
// it in their own block size. A failed call raises EOSError.
class TDerivedColumnsComStreamReader final : public TStream {
 public:
  explicit TDerivedColumnsComStreamReader(IStream& stream) : fStream(stream) {}

  std::size_t Read(void* buffer, std::size_t count) override {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t total = 0;
    // A stream may hand over fewer bytes than asked before its end.
    while (total < count) {
      const auto wanted = static_cast<std::uint32_t>(
          std::min<std::size_t>(count - total, std::numeric_limits<std::int32_t>::max()));
      std::uint32_t got = 0;
      Check(fStream.Read(bytes + total, wanted, &got));
      if (got == 0) break;
      total += got;
    }
    return total;
  }
  std::size_t Write(const void* /*buffer*/, std::size_t /*count*/) override {
    throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED);
  }
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override {
    std::uint64_t position = 0;
    // The origins are numbered alike: set, current, end.
    Check(fStream.Seek(offset, static_cast<std::uint32_t>(origin), &position));
    return static_cast<std::int64_t>(position);
  }
  void SetSize(std::int64_t /*size*/) override { throw EOSError(platform::winerror::ERROR_NOT_SUPPORTED); }

 private:
  static void Check(HRESULT result) {
    if (!Succeeded(result)) throw EOSError(DerivedColumnsStreamErrorCode(result));
  }

  IStream& fStream;
};

// Folders, FIFOs, sockets and devices have no data to hash, and reading a
// FIFO or device would block its worker or never end. Told by the item's
// attributes and, for a file-system item, by the file its path names (links
// followed); the data of other items is what their storage hands over.
bool DerivedColumnsDataIsNoRegularFile(const std::shared_ptr<IMetaDataFormatter>& object) {
  if (TDerivedColumns::IsDirectory(TDerivedColumns::Attributes(*object))) return true;
  const auto item = Supports<IHierarchicalBase>(object);
  if (!item || item->GetProtocolPrefix() != "file:") return false;
  platform::TFileStatus status;
  return platform::QueryFileStatus(item->GetFullPath(), true, status) == platform::winerror::ERROR_SUCCESS &&
         !status.IsRegular();
}

std::string DerivedColumnsDigestText(TStream& stream, THashType hashType) {
  switch (hashType) {
    case THashType::ht_md5: return TMD5::Calculate(stream, 0).ToString();
    case THashType::ht_sha256: return TSHA256::Calculate(stream, 0).ToString();
    case THashType::ht_unknown: break;
  }
  throw EUnknownEnumException::CreateFor(hashType);
}

}  // namespace

std::string TDerivedColumns::Text(const IMetaDataFormatter& object, TViewType viewType) {
  return object.GetFormattedString(TViewTypeHelper::ToMetaData(viewType));
}

std::uint32_t TDerivedColumns::Attributes(const IMetaDataFormatter& object) {
  const std::int64_t plain = object.GetPlainValue(TViewTypeHelper::ToMetaData(TViewType::vt_Attributes));
  return plain == -1 ? 0x80000000u : static_cast<std::uint32_t>(plain);
}

bool TDerivedColumns::IsDirectory(std::uint32_t attributes) noexcept {
  return (attributes & fileattr::FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool TDerivedColumns::IsReparsePoint(std::uint32_t attributes) noexcept {
  return (attributes & fileattr::FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool TDerivedColumns::TryGetObjectType(const std::shared_ptr<IMetaDataFormatter>& object,
                                       THierarchicalObjectType& objectType) {
  const auto resultObject = Supports<IHierarchicalObject>(object);
  if (!resultObject) return false;
  objectType = resultObject->GetObjectType();
  return true;
}

std::string TDerivedColumns::RootPathDelimiter(const std::shared_ptr<IMetaDataFormatter>& object) {
  const auto resultObject = Supports<IHierarchicalObject>(object);
  const auto root = resultObject ? resultObject->GetRoot() : nullptr;
  std::string delimiter = root ? Text(*root, TViewType::vt_PathDelimiter) : std::string();
  return delimiter.empty() ? std::string(kDefaultPathDelimiter) : delimiter;
}

std::string TDerivedColumns::WithTrailingDelimiter(std::string text, std::string_view delimiter) {
  if (!text.ends_with(delimiter)) text += delimiter;
  return text;
}

std::int32_t TDerivedColumns::CharacterCount(std::string_view text) noexcept {
  // Every byte but the continuation bytes of a sequence starts a character.
  return static_cast<std::int32_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TVariant TDerivedColumns::DataDigest(const std::shared_ptr<IMetaDataFormatter>& object, THashType hashType) {
  const auto stream = Supports<IStream>(object);
  if (!stream || DerivedColumnsDataIsNoRegularFile(object)) return {};
  try {
    TDerivedColumnsComStreamReader reader(*stream);
    // The whole data: a stream that cannot seek is read from where it stands.
    std::uint64_t ignored = 0;
    (void)stream->Seek(0, STREAM_SEEK_SET, &ignored);
    return DerivedColumnsDigestText(reader, hashType);
  } catch (const EOSError&) {
    return TVariant::Null();
  }
}

}  // namespace qel
