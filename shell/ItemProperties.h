#pragma once
// The property values of a file-system object: name, its folder, size, attribute word,
// times and owner from its status, type texts from the MIME database, an
// image's size and depth from its header, and the space of the volume that
// holds it. Only the last-write and last-access times can be written.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "columns/PropertyValue.h"
#include "columns/ShellColumnId.h"

namespace qel {

// The type text of the MIME type ("PNG image") and the MIME name
// ("image/png"): the keys System.ItemTypeText and System.ContentType.
[[nodiscard]] TShellColumnId ItemTypeTextColumn() noexcept;
[[nodiscard]] TShellColumnId ContentTypeColumn() noexcept;

// The property of the object at the path (links not followed); empty when
// the object or the property has none. Times are file times (UTC), the size
// and the volume's space VT_UI8, texts VT_LPWSTR. Never raises.
[[nodiscard]] TShellPropertyValue GetPathPropertyValue(std::string_view path, const TShellColumnId& column);

// A value as display text: file times in the user's local date form,
// sizes as file sizes, everything else as its text.
[[nodiscard]] std::string FormatPropertyForDisplay(const TShellColumnId& column, const TShellPropertyValue& value);

// Writes the last-write or last-access time (a VT_DATE in local time or a
// file time in UTC; links followed). The result code: 0, E_NOTIMPL for any
// other property, E_INVALIDARG for a value that is no time, or the failed
// system call's error as a result code.
[[nodiscard]] std::int32_t SetPathPropertyValue(std::string_view path, const TShellColumnId& column,
                                                const TShellPropertyValue& value);

}  // namespace qel
