/*
 * Converts between plain C++ values and the stored bytes of a registry value. The From functions
 * write UTF-16LE text, little-endian integers or raw bytes into Data, and the As functions read
 * Data back without looking at Type. So data of one type can be read as another, and data that is
 * too short gives a shorter or smaller result instead of an error.
 */
#include "regfile/RegistryValue.h"

#include <algorithm>

#include "regfile/RegistryText.h"

namespace qel::platform {
namespace {

void AppendNul(std::vector<std::uint8_t>& data) { data.insert(data.end(), {0, 0}); }

// Stops at the shorter of width and data: {0x01, 0x02} read with width 4 gives 0x0201, and an
// empty span gives 0.
std::uint64_t LittleEndian(std::span<const std::uint8_t> data, std::size_t width) noexcept {
  std::uint64_t value = 0;
  const std::size_t count = std::min(width, data.size());
  for (std::size_t i = 0; i < count; ++i) value |= static_cast<std::uint64_t>(data[i]) << (8 * i);
  return value;
}

TRegValue FromNumber(std::uint32_t type, std::uint64_t value, std::size_t width) {
  TRegValue result{type, {}};
  for (std::size_t i = 0; i < width; ++i) result.Data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  return result;
}

// The UTF-16 units up to the first NUL unit from byte offset start on; moves
// start behind that NUL (or to the end).
std::string NextText(std::span<const std::uint8_t> data, std::size_t& start) {
  // end moves in whole two-byte units, so a single odd byte at the end of the data stays out of
  // the text.
  std::size_t end = start;
  while (end + 1 < data.size() && (data[end] != 0 || data[end + 1] != 0)) end += 2;
  auto text = Utf16LeBytesToUtf8(data.subspan(start, std::min(end, data.size()) - start));
  // Without a NUL this lies past the end of data; the loop condition in AsMultiString then stops
  // before another subspan is taken.
  start = end + 2;
  return text;
}

}  // namespace

TRegValue TRegValue::FromString(std::string_view text, std::uint32_t type) {
  TRegValue value{type, Utf8ToUtf16LeBytes(text)};
  AppendNul(value.Data);
  return value;
}

// No items at all gives just the closing NUL, two bytes. An empty item adds only its NUL, which
// AsMultiString reads as the end of the list.
TRegValue TRegValue::FromMultiString(std::span<const std::string> items) {
  TRegValue value{REG_MULTI_SZ, {}};
  for (const auto& item : items) {
    const auto bytes = Utf8ToUtf16LeBytes(item);
    value.Data.insert(value.Data.end(), bytes.begin(), bytes.end());
    AppendNul(value.Data);
  }
  AppendNul(value.Data);
  return value;
}

TRegValue TRegValue::FromDWord(std::uint32_t value) { return FromNumber(REG_DWORD, value, 4); }
TRegValue TRegValue::FromQWord(std::uint64_t value) { return FromNumber(REG_QWORD, value, 8); }

TRegValue TRegValue::FromBinary(std::span<const std::uint8_t> data, std::uint32_t type) {
  return TRegValue{type, {data.begin(), data.end()}};
}

std::string TRegValue::AsString() const {
  std::size_t start = 0;
  return NextText(Data, start);
}

std::vector<std::string> TRegValue::AsMultiString() const {
  std::vector<std::string> items;
  for (std::size_t start = 0; start + 1 < Data.size();) {
    auto item = NextText(Data, start);
    if (item.empty()) break;
    items.push_back(std::move(item));
  }
  return items;
}

std::uint32_t TRegValue::AsDWord() const noexcept {
  return static_cast<std::uint32_t>(LittleEndian(Data, 4));
}
std::uint64_t TRegValue::AsQWord() const noexcept { return LittleEndian(Data, 8); }

}  // namespace qel::platform
