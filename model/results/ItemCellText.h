#pragma once
// The pieces of a result item's cell texts that do not depend on the item:
// the program-wide date format of date cells, the options' size format,
// dates that may lie outside what a calendar can show, the shown form of a
// text read from a volume, and the lines of the long hint.

#include <string>
#include <string_view>

#include "core/dates/DateTypes.h"
#include "core/dates/FileTime.h"
#include "options/common/SizeFormat.h"

namespace qel {

// The format of every date cell of a result item; dfDate until the main
// window mirrors the DateTimeFormat option into it. Safe on any thread.
[[nodiscard]] TDateFormat ItemDateTimeFormat() noexcept;
void SetItemDateTimeFormat(TDateFormat format) noexcept;

// The size format of the options; the default format while there are none.
[[nodiscard]] TSizeFormat ItemSizeFormat();

// The time in ItemDateTimeFormat; empty for no time and for a time that no
// local date can show (a damaged or foreign time stamp), never an exception.
[[nodiscard]] std::string ItemDateText(TQelFileTime time);

// The text as a view can show it: bytes that are not UTF-8 and control
// characters (line breaks and tabs included) each become U+FFFD, everything
// else stays. A name read from a foreign volume keeps its own bytes in the
// item (paths are built from them); only what is drawn takes this form.
[[nodiscard]] std::string ItemShownText(std::string_view text);

// One line of the long hint: the label and " :" padded with blanks to 30
// characters, the value, a line break.
[[nodiscard]] std::string FormatLabeledLine(std::string_view label, std::string_view value);

}  // namespace qel
