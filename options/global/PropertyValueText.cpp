#include "options/global/PropertyValueText.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/Exceptions.h"
#include "core/text/DateTimeConvert.h"
#include "core/text/StringUtils.h"
#include "core/xml/XmlValueText.h"

namespace qel {

namespace {
[[noreturn]] void Unconvertible(std::string_view text, const TValueType& type) {
  throw EConvertError(fmt::format("'{}' is no value of kind {}", text, EnumToString(type.Kind)));
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::int64_t EnumOrdinal(std::string_view text, const TValueType& type) {
  const std::string trimmed = Trim(text);
  if (type.EnumTable)
    if (const auto ordinal = type.EnumTable->OrdinalOf(trimmed, true)) return static_cast<std::int64_t>(*ordinal);
  if (IsDigits(trimmed)) {
    const std::int64_t ordinal = XmlTextToInt64(trimmed);
    if (!type.EnumTable || static_cast<std::size_t>(ordinal) < type.EnumTable->Count()) return ordinal;
  }
  Unconvertible(text, type);
}

std::int64_t SetBits(std::string_view text, const TValueType& type) {
  std::string names = Trim(text);
  if (IsDigits(names)) return XmlTextToInt64(names);
  if (names.size() >= 2 && names.front() == '[' && names.back() == ']') names = names.substr(1, names.size() - 2);
  std::uint64_t bits = 0;
  for (const std::string& name : SplitAndTrim(names, ",", true)) {
    const std::int64_t ordinal = EnumOrdinal(name, type);
    if (ordinal >= 64) Unconvertible(text, type);
    bits |= std::uint64_t{1} << ordinal;
  }
  return static_cast<std::int64_t>(bits);
}

// A date holds the date separator twice (or once, at its end); a time holds
// the time separator.
double FloatOrDateTime(std::string_view text, const TFormatSettings& settings, const TValueType& type) {
  const std::string trimmed = Trim(text);
  const auto dateSeparators = std::count(trimmed.begin(), trimmed.end(), settings.DateSeparator);
  const bool hasDate = dateSeparators >= 2 || (dateSeparators == 1 && trimmed.back() == settings.DateSeparator);
  const bool hasTime = trimmed.find(settings.TimeSeparator) != std::string::npos;
  TDateTime value = 0;
  if (hasDate && hasTime && TryStrToDateTime(trimmed, value, settings)) return value;
  if (hasDate && !hasTime && TryStrToDate(trimmed, value, settings)) return value;
  if (!hasDate && hasTime && TryStrToTime(trimmed, value, settings)) return value;
  if (TryStrToFloat(trimmed, value, settings)) return value;
  if (TryStrToFloat(trimmed, value, TFormatSettings::Invariant())) return value;
  Unconvertible(text, type);
}
}  // namespace

TOptionValue OptionValueFromText(std::string_view text, const TValueType& type, const TFormatSettings& settings) {
  try {
    switch (type.Kind) {
      case TPropertyKind::pkBoolean:
        return XmlTextToBool(Trim(text));
      case TPropertyKind::pkInteger:
        return static_cast<std::int64_t>(XmlTextToInt32(Trim(text)));
      case TPropertyKind::pkInt64:
        return XmlTextToInt64(Trim(text));
      case TPropertyKind::pkChar:
        if (text.size() == 1) return static_cast<std::int64_t>(static_cast<unsigned char>(text[0]));
        return static_cast<std::int64_t>(XmlTextToInt32(Trim(text)));
      case TPropertyKind::pkEnumeration:
        return EnumOrdinal(text, type);
      case TPropertyKind::pkSet:
        return SetBits(text, type);
      case TPropertyKind::pkFloat:
        return FloatOrDateTime(text, settings, type);
      case TPropertyKind::pkString:
        return std::string(text);
      case TPropertyKind::pkGuid:
        return StringToGUID(Trim(text));
      default:
        break;
    }
  } catch (const EConvertError&) {
    throw;
  } catch (const Exception& error) {
    throw EConvertError(error.Message());
  }
  Unconvertible(text, type);
}

}  // namespace qel
