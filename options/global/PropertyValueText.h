#pragma once
// Option values given as text (command-line overrides): numbers, Booleans,
// enumerations and sets by name, dates and times in the locale's forms.

#include <string_view>

#include "core/text/FormatSettings.h"
#include "core/xml/RTTIUtils.h"

namespace qel {

// The value of the type for the text. A float takes a date, a time or a date
// and time with the settings' separators (as its day count), else a number
// with "." or the settings' decimal separator. An enumeration takes a value
// name (any case) or an ordinal; a set takes names separated by "," (in
// optional "[...]") or a bit mask. Raises EConvertError for a text that does
// not convert and for kinds that no text stands for (objects, records, lists).
[[nodiscard]] TOptionValue OptionValueFromText(std::string_view text, const TValueType& type,
                                               const TFormatSettings& settings);

}  // namespace qel
