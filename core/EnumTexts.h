#pragma once
// Names of enumeration types and their values, declared once beside the enum:
//
//   QEL_ENUM(TDriveType, dtUnknown, dtNoRootDir, dtRemovable);
//
// declares `enum class TDriveType` and its text table; EnumToString gives
// "dtRemovable", EnumTypeName<TDriveType>() gives "TDriveType". Values are
// numbered from 0 in declaration order. Value types that need a display name
// (for error texts) declare it with QEL_TYPE_NAME(TTimespan).

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qel {

class TEnumNameTable {
 public:
  // commaList is the stringised enumerator list of the declaration.
  TEnumNameTable(std::string_view typeName, std::string_view commaList);

  [[nodiscard]] std::string_view TypeName() const noexcept { return fTypeName; }
  [[nodiscard]] std::size_t Count() const noexcept { return fNames.size(); }
  // The declared name of the value with that ordinal; empty when out of range.
  [[nodiscard]] std::string_view ValueName(std::size_t ordinal) const noexcept;
  [[nodiscard]] std::optional<std::size_t> OrdinalOf(std::string_view name,
                                                     bool ignoreCase = false) const;

 private:
  std::string_view fTypeName;
  std::vector<std::string> fNames;
};

template <class E>
concept EnumWithTexts = std::is_enum_v<E> && requires(E value) {
  { QelEnumTable(value) } -> std::same_as<const TEnumNameTable&>;
};

template <EnumWithTexts E>
const TEnumNameTable& EnumTable() {
  return QelEnumTable(E{});
}

template <EnumWithTexts E>
std::string_view EnumTypeName() {
  return EnumTable<E>().TypeName();
}

// The declared name of the value; its ordinal in decimal when it has none.
template <EnumWithTexts E>
std::string EnumToString(E value) {
  const auto ordinal = static_cast<std::size_t>(value);
  const auto name = EnumTable<E>().ValueName(ordinal);
  return name.empty() ? std::to_string(static_cast<long long>(value)) : std::string(name);
}

template <EnumWithTexts E>
std::optional<E> EnumFromString(std::string_view name, bool ignoreCase = false) {
  if (auto ordinal = EnumTable<E>().OrdinalOf(name, ignoreCase)) return static_cast<E>(*ordinal);
  return std::nullopt;
}

template <class T>
concept TypeWithName = requires(const T* value) {
  { QelTypeName(value) } -> std::convertible_to<std::string_view>;
};

}  // namespace qel

#define QEL_ENUM_TABLE_(Name, ...)                                                     \
  [[maybe_unused]] inline const ::qel::TEnumNameTable& QelEnumTable(Name) {            \
    static const ::qel::TEnumNameTable table(#Name, #__VA_ARGS__);                    \
    return table;                                                                      \
  }

#define QEL_ENUM(Name, ...)        \
  enum class Name { __VA_ARGS__ }; \
  QEL_ENUM_TABLE_(Name, __VA_ARGS__)

#define QEL_ENUM_TYPED(Name, Underlying, ...)   \
  enum class Name : Underlying { __VA_ARGS__ }; \
  QEL_ENUM_TABLE_(Name, __VA_ARGS__)

#define QEL_TYPE_NAME(Type) \
  [[maybe_unused]] inline std::string_view QelTypeName(const Type*) { return #Type; }
