#pragma once
// The MS-DOS date and time in which ZIP entries keep their modification time:
// local time, two-second steps, years 1980 to 2107.

#include <cstdint>
#include <optional>

#include "core/dates/FileTime.h"
#include "platform/FileSystem.h"

namespace qel {

struct TZipDosTime {
  std::uint16_t Time = 0;
  std::uint16_t Date = 0;
};

// The moment, or nothing when the fields are no valid date and time.
[[nodiscard]] std::optional<TQelFileTime> ZipDosTimeToFileTime(TZipDosTime dosTime);
// The moment as a file-system timestamp, for the time of an extracted file;
// nothing when the fields are no valid date and time.
[[nodiscard]] std::optional<platform::TFileTimestamp> ZipDosTimeToTimestamp(TZipDosTime dosTime);
// The moment rounded down to two seconds; moments outside the years 1980 to
// 2107 become the nearest end of that range.
[[nodiscard]] TZipDosTime FileTimeToZipDosTime(TQelFileTime time);

}  // namespace qel
