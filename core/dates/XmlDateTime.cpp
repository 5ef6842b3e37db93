/*
 * Converts between XML Schema dateTime text and the program's date-times. Parsing moves a small
 * scanner over the text once from left to right; its position is the only state, and the first
 * mismatch ends the parse with false. The scanner checks only the shape of the text, while
 * TryEncodeDateTime decides whether the date and time exist. Writing goes the other way: it
 * formats the local fields, then finds the zone offset by comparing the local time with its UTC
 * counterpart.
 */
#include "core/dates/XmlDateTime.h"

#include <cmath>
#include <cstdlib>

#include "core/dates/FileTime.h"
#include "core/text/Format.h"

namespace qel {
namespace {

class TXmlScanner {
 public:
  explicit TXmlScanner(std::string_view text) : fText(text) {}

  bool AtEnd() const noexcept { return fPos == fText.size(); }

  // Takes exactly count digits or leaves the position where it was; value may already be changed
  // when the result is false.
  bool Digits(std::size_t count, int& value) noexcept {
    if (fPos + count > fText.size()) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = fText[fPos + i];
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    fPos += count;
    return true;
  }

  bool Char(char c) noexcept {
    if (fPos >= fText.size() || fText[fPos] != c) return false;
    ++fPos;
    return true;
  }

  // Digits after a decimal point as milliseconds, the rest dropped.
  bool Fraction(int& msec) noexcept {
    msec = 0;
    int used = 0;
    const std::size_t start = fPos;
    while (fPos < fText.size() && fText[fPos] >= '0' && fText[fPos] <= '9') {
      // Three digits make the milliseconds and later ones are only skipped: "1239" gives 123,
      // while "25" gives 25 and is scaled to 250 below.
      if (used < 3) {
        msec = msec * 10 + (fText[fPos] - '0');
        ++used;
      }
      ++fPos;
    }
    for (; used < 3; ++used) msec *= 10;
    return fPos > start;
  }

 private:
  std::string_view fText;
  std::size_t fPos = 0;
};

}  // namespace

bool TryParseXmlDateTime(std::string_view text, TXmlDateTime& result) {
  TXmlScanner scanner(text);
  int year, month, day, hour, minute, second, msec = 0;
  if (!(scanner.Digits(4, year) && scanner.Char('-') && scanner.Digits(2, month) && scanner.Char('-') &&
        scanner.Digits(2, day) && scanner.Char('T') && scanner.Digits(2, hour) && scanner.Char(':') &&
        scanner.Digits(2, minute) && scanner.Char(':') && scanner.Digits(2, second)))
    return false;
  // A point needs at least one digit after it, so "10:15:30." is refused.
  if (scanner.Char('.') && !scanner.Fraction(msec)) return false;

  std::optional<int> offset;
  if (scanner.Char('Z')) {
    offset = 0;
  } else {
    const bool east = scanner.Char('+');
    if (east || scanner.Char('-')) {
      int offsetHours, offsetMinutes;
      if (!(scanner.Digits(2, offsetHours) && scanner.Char(':') && scanner.Digits(2, offsetMinutes)) ||
          offsetHours > 14 || offsetMinutes > 59)
        return false;
      // "-05:30" gives -(5 * 60 + 30) = -330.
      offset = (east ? 1 : -1) * (offsetHours * 60 + offsetMinutes);
    }
  }
  TDateTime value;
  // Text left over after the zone fails the parse. result is written only below this check, so a
  // failed call leaves it untouched.
  if (!scanner.AtEnd() || !TryEncodeDateTime(year, month, day, hour, minute, second, msec, value)) return false;
  result.Value = value;
  result.OffsetMinutes = offset;
  return true;
}

std::string LocalToXmlDateTime(TDateTime local) {
  int year, month, day, hour, minute, second, msec;
  DecodeDateTime(local, year, month, day, hour, minute, second, msec);
  std::string text = Format("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3d",
                            {year, month, day, hour, minute, second, msec});
  const TQelFileTime moment = TQelFileTime::FromLocal(local);
  if (!moment.IsValid()) return text;  // before 1601 there is no zone to tell
  const TDateTime utc = moment.ToUTCDateTime().Raw();
  // The difference is a fraction of a day and may land just beside a whole minute; rounding turns
  // two hours, 1/12 of a day, into exactly 120.
  const int offset = static_cast<int>(std::lround((local - utc) * kMinsPerDay));
  if (offset == 0) return text + "Z";
  const int magnitude = std::abs(offset);
  return text + Format("%s%.2d:%.2d", {offset > 0 ? "+" : "-", magnitude / 60, magnitude % 60});
}

}  // namespace qel
