#include "shell/ViewSettingsStreams.h"

namespace qel {
namespace {

constexpr std::size_t kViewStreamCountSize = 4;
constexpr std::size_t kViewStreamHeaderSize = 24;
constexpr std::size_t kViewStreamHeaderCountOffset = 16;
constexpr std::uint16_t kViewStreamHeaderSixteen = 16;

void ViewStreamPut(std::vector<std::uint8_t>& out, std::uint64_t value, std::size_t bytes) {
  for (std::size_t i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t ViewStreamGet(std::span<const std::uint8_t> in, std::size_t offset, std::size_t bytes) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < bytes; ++i) value |= std::uint64_t{in[offset + i]} << (8 * i);
  return value;
}

// Format GUID and property id: the first 20 bytes of a record.
void ViewStreamPutKey(std::vector<std::uint8_t>& out, const TShellColumnId& key) {
  const auto& guid = key.Fmtid();
  ViewStreamPut(out, guid.D1, 4);
  ViewStreamPut(out, guid.D2, 2);
  ViewStreamPut(out, guid.D3, 2);
  for (const auto byte : guid.D4) out.push_back(byte);
  ViewStreamPut(out, key.GetPid(), 4);
}

TShellColumnId ViewStreamGetKey(std::span<const std::uint8_t> in, std::size_t offset) {
  TGUID guid;
  guid.D1 = static_cast<std::uint32_t>(ViewStreamGet(in, offset, 4));
  guid.D2 = static_cast<std::uint16_t>(ViewStreamGet(in, offset + 4, 2));
  guid.D3 = static_cast<std::uint16_t>(ViewStreamGet(in, offset + 6, 2));
  for (std::size_t i = 0; i < 8; ++i) guid.D4[i] = in[offset + 8 + i];
  return {guid, static_cast<std::uint32_t>(ViewStreamGet(in, offset + 16, 4))};
}

// Whether count records after offset lie within the value.
bool ViewStreamHolds(std::span<const std::uint8_t> in, std::size_t offset, std::uint64_t count) {
  return count <= (in.size() - offset) / kViewStateRecordSize;
}

}  // namespace

std::vector<std::uint8_t> EncodeSortStream(const TSortColumn& sort) {
  std::vector<std::uint8_t> out;
  ViewStreamPut(out, 1, kViewStreamCountSize);
  ViewStreamPutKey(out, sort.propkey);
  ViewStreamPut(out, static_cast<std::uint32_t>(sort.direction), 4);
  return out;
}

std::optional<TSortColumn> DecodeSortStream(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kViewStreamCountSize) return std::nullopt;
  const auto count = ViewStreamGet(bytes, 0, kViewStreamCountSize);
  if (count == 0 || !ViewStreamHolds(bytes, kViewStreamCountSize, count)) return std::nullopt;
  return TSortColumn{ViewStreamGetKey(bytes, kViewStreamCountSize),
                     static_cast<std::int32_t>(ViewStreamGet(bytes, kViewStreamCountSize + 20, 4))};
}

std::vector<std::uint8_t> EncodeColumnInfoStream(std::span<const TQelShellColumnPersistedInfo> columns) {
  std::vector<std::uint8_t> out;
  out.reserve(kViewStreamHeaderSize + columns.size() * kViewStateRecordSize);
  ViewStreamPut(out, kColumnInfoStreamSignature, 4);
  ViewStreamPut(out, kViewStreamHeaderSixteen, 2);
  out.resize(kViewStreamHeaderCountOffset, 0);
  ViewStreamPut(out, columns.size(), 4);
  ViewStreamPut(out, kViewStateRecordSize, 4);
  for (const auto& column : columns) {
    ViewStreamPutKey(out, column.ShellColumn);
    ViewStreamPut(out, column.Width, 4);
  }
  return out;
}

std::optional<std::vector<TQelShellColumnPersistedInfo>> DecodeColumnInfoStream(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kViewStreamHeaderSize) return std::nullopt;
  const auto count = ViewStreamGet(bytes, kViewStreamHeaderCountOffset, 4);
  if (!ViewStreamHolds(bytes, kViewStreamHeaderSize, count)) return std::nullopt;
  std::vector<TQelShellColumnPersistedInfo> columns;
  columns.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto offset = kViewStreamHeaderSize + i * kViewStateRecordSize;
    columns.push_back({ViewStreamGetKey(bytes, offset), static_cast<std::uint32_t>(ViewStreamGet(bytes, offset + 20, 4))});
  }
  return columns;
}

}  // namespace qel
