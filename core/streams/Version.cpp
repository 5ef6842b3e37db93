/*
 * Turns version texts into four numbers and a label and back, and compares and converts such
 * values. Parsing fills the label itself and passes the numbers to the four-number Assign, which
 * leaves the label alone. Printing drops trailing zeros beyond the minor number, while comparison
 * goes from major to bugfix and reaches the labels only when the numbers do not decide.
 */
#include "core/streams/Version.h"

#include <charconv>
#include <cmath>

#include "core/text/StringUtils.h"

namespace qel {

namespace {

// A decimal integer with optional sign; 0 when the text is anything else.
std::int32_t NumberOrZero(std::string_view text) noexcept {
  // std::from_chars accepts a minus sign but no plus sign, so the plus is removed first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses trailing characters such as "7x", and the error check refuses values
  // beyond 32 bits, so 3000000000 counts as 0.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return 0;
  return value;
}

int Sign(int value) noexcept { return (value > 0) - (value < 0); }

}  // namespace

TVersion::TVersion(int major, int minor, int revision, int bugfix) noexcept { Assign(major, minor, revision, bugfix); }

// Leaves fExtraInfo as it is, so a label set before survives. Parse depends on this, since it
// stores the label before the numbers.
void TVersion::Assign(int major, int minor, int revision, int bugfix) noexcept {
  fMajor = major;
  fMinor = minor;
  fRevision = revision;
  fBugfix = bugfix;
}

void TVersion::Assign(const TVersion& version) { *this = version; }

void TVersion::Parse(std::string_view versionText) {
  // Must stay an owned copy made before the label is cleared: the views below point into it, and
  // versionText may refer to this object's own label.
  const std::string text = Trim(versionText);
  fExtraInfo.clear();
  std::int32_t numbers[4] = {0, 0, 0, 0};
  std::string_view rest = text;
  for (std::size_t index = 0; !rest.empty(); ++index) {
    const std::size_t dot = rest.find('.');
    std::string_view part = rest.substr(0, dot);
    const std::size_t blank = part.find(' ');
    if (blank != std::string_view::npos) {
      // Cut from rest and not from part, because a label may contain dots: "1.2.3 rc 1.x" keeps
      // "rc 1.x", while part ends at "3 rc 1".
      fExtraInfo = std::string(rest.substr(blank + 1));
      part = part.substr(0, blank);
    }
    // A fifth and later number is skipped without ending the loop, so the label in "1.2.3.4.5
    // beta" is still found.
    if (index < 4) numbers[index] = NumberOrZero(part);
    if (blank != std::string_view::npos || dot == std::string_view::npos) break;
    rest = rest.substr(dot + 1);
  }
  Assign(numbers[0], numbers[1], numbers[2], numbers[3]);
}

std::string TVersion::ToString() const {
  std::string text = std::to_string(fMajor) + "." + std::to_string(fMinor);
  if (fBugfix != 0)
    text += "." + std::to_string(fRevision) + "." + std::to_string(fBugfix);
  else if (fRevision != 0)
    text += "." + std::to_string(fRevision);
  if (!fExtraInfo.empty()) text += " " + fExtraInfo;
  return text;
}

int TVersion::CompareTo(const TVersion& version, bool ignoreBugfix) const {
  if (fMajor != version.fMajor) return fMajor > version.fMajor ? 1 : -1;
  if (fMinor != version.fMinor) return fMinor > version.fMinor ? 1 : -1;
  if (fRevision != version.fRevision) return fRevision > version.fRevision ? 1 : -1;
  if (!ignoreBugfix && fBugfix != version.fBugfix) {
    if (fBugfix == 0 || version.fBugfix == 0) return 0;
    return fBugfix > version.fBugfix ? 1 : -1;
  }
  return Sign(CompareTextAscii(fExtraInfo, version.fExtraInfo));
}

double TVersion::ToFloat() const noexcept { return fMajor + fMinor / 10.0 + fRevision / 100.0; }

TVersion TVersion::FromFloat(double value) noexcept {
  // For 5.23 the whole part is 5, tenths is about 2.3, minor becomes 2 and the remaining 0.3
  // rounds to revision 3.
  const double whole = std::trunc(value);
  const double tenths = (value - whole) * 10.0;
  int minor = static_cast<int>(std::trunc(tenths));
  int revision = static_cast<int>(std::lround((tenths - minor) * 10.0));
  // Rounding may reach 10 (2.3 is 2.2999...): carry it into the minor number.
  minor += revision / 10;
  // For 2.3, minor starts as 2 and revision as 10; the carry makes minor 3 and this leaves
  // revision 0.
  revision %= 10;
  return TVersion(static_cast<int>(whole), minor, revision, 0);
}

}  // namespace qel
