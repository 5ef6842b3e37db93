#pragma once
// The identity of a column: a property key, that is a format GUID and a
// property id. Every column the program shows, sorts, filters or exports is
// named by one, whether the property table knows it or the program defines
// it in a property set of its own.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumTexts.h"
#include "core/xml/Guid.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

// A GUID written as a braced literal, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// read at compile time so that column ids are constants.
consteval TGUID GuidLiteral(std::string_view text) {
  auto hexDigit = [](char c) -> std::uint32_t {
    if (c >= '0' && c <= '9') return static_cast<std::uint32_t>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<std::uint32_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<std::uint32_t>(c - 'A' + 10);
    throw "GuidLiteral: not a hexadecimal digit";
  };
  auto hexNumber = [&](std::size_t from, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 16 + hexDigit(text[i]);
    return value;
  };
  if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-' ||
      text[37] != '}')
    throw "GuidLiteral: not a braced GUID";
  TGUID guid;
  guid.D1 = hexNumber(1, 8);
  guid.D2 = static_cast<std::uint16_t>(hexNumber(10, 4));
  guid.D3 = static_cast<std::uint16_t>(hexNumber(15, 4));
  constexpr std::size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (std::size_t i = 0; i < 8; ++i) guid.D4[i] = static_cast<std::uint8_t>(hexNumber(kByteOffsets[i], 2));
  return guid;
}

// GUID_NULL: the format GUID of no property.
inline constexpr TGUID GUID_NULL{};

// The format GUID of the program's own columns that no property set of the
// table holds; the property id tells them apart.
inline constexpr TGUID CustomColumnFmtid = GuidLiteral("{4D91EDC5-E746-417F-8005-102A96A266C2}");

// How the property table says a property is shown (a column's kind).
QEL_ENUM(TPropertyDisplayType, PDDT_STRING, PDDT_NUMBER, PDDT_BOOLEAN, PDDT_DATETIME, PDDT_ENUMERATED);

// GetDisplayType of a key that the table does not describe.
inline constexpr std::uint8_t kNoPropertyDisplayType = 255;

// The property key of a column as the options store keeps it: a section
// with the elements "fmtid" and "pid".
struct TPropertyKey {
  TGUID fmtid{};
  std::uint32_t pid = 0;

  QEL_PERSISTENT_RECORD(TPropertyKey)
  static void DeclareProperties(TPropertyTable<TPropertyKey>& table) {
    table.Add("fmtid", &TPropertyKey::fmtid);
    table.Add("pid", &TPropertyKey::pid);
  }
};

// Stored as a record: a section holding the key in its child "Column".
class TShellColumnId {
 public:
  constexpr TShellColumnId() noexcept = default;
  constexpr TShellColumnId(const TGUID& fmtid, std::uint32_t pid) noexcept : fColumn{fmtid, pid} {}

  QEL_PERSISTENT_RECORD(TShellColumnId)
  static void DeclareProperties(TPropertyTable<TShellColumnId>& table) {
    table.Add("Column", &TShellColumnId::fColumn);
  }

  [[nodiscard]] constexpr const TGUID& Fmtid() const noexcept { return fColumn.fmtid; }
  [[nodiscard]] constexpr std::uint32_t GetPid() const noexcept { return fColumn.pid; }
  constexpr void SetPid(std::uint32_t pid) noexcept { fColumn.pid = pid; }

  // False only for the null format GUID; the property id is not looked at.
  [[nodiscard]] constexpr bool IsValid() const noexcept { return fColumn.fmtid != GUID_NULL; }

  // The canonical property name ("System.Size"); empty for a key the property
  // table does not know.
  [[nodiscard]] std::string ToString() const;
  // The key of a canonical name: the exact name first, then the name in any
  // case; TShellColumns::Invalid() for a name no property has. Safe on any thread.
  [[nodiscard]] static TShellColumnId FromString(std::string_view canonicalName);
  // The translated display name; empty for a key without description.
  [[nodiscard]] std::string DisplayName() const;
  // The TPropertyDisplayType ordinal; kNoPropertyDisplayType for the invalid
  // column and for a key without description.
  [[nodiscard]] std::uint8_t GetDisplayType() const;

  // The property id first: it tells most columns of one set apart.
  friend constexpr bool operator==(const TShellColumnId& left, const TShellColumnId& right) noexcept {
    return left.fColumn.pid == right.fColumn.pid && left.fColumn.fmtid == right.fColumn.fmtid;
  }
  // An order for sorted containers: format GUID, then property id.
  friend constexpr auto operator<=>(const TShellColumnId& left, const TShellColumnId& right) noexcept {
    if (const auto order = left.fColumn.fmtid <=> right.fColumn.fmtid; order != 0) return order;
    return left.fColumn.pid <=> right.fColumn.pid;
  }

 private:
  TPropertyKey fColumn;
};

using TShellColumnIdArray = std::vector<TShellColumnId>;

// "{fmtid} pid", for debug texts and test names.
[[nodiscard]] std::string ShellColumnIdToDebugText(const TShellColumnId& id);

}  // namespace qel

template <>
struct std::hash<qel::TShellColumnId> {
  std::size_t operator()(const qel::TShellColumnId& id) const noexcept {
    const auto& g = id.Fmtid();
    std::uint64_t high = (std::uint64_t{g.D1} << 32) | (std::uint64_t{g.D2} << 16) | g.D3;
    std::uint64_t low = 0;
    for (const auto byte : g.D4) low = (low << 8) | byte;
    std::uint64_t h = high * 0x9E3779B97F4A7C15ULL ^ (low + 0x632BE59BD9B4E019ULL + (high << 6) + (high >> 2));
    h ^= std::uint64_t{id.GetPid()} * 0xC2B2AE3D27D4EB4FULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};
