#include "model/FileAges.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/containers/DeletionSafeEnumerator.h"
#include "core/dates/DateValue.h"
#include "core/dates/FileTime.h"
#include "core/logging/WindowsEventLog.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "core/xml/XmlValueText.h"

namespace qel {
namespace {

constexpr TColor FileAgeRGB(int red, int green, int blue) noexcept { return red | (green << 8) | (blue << 16); }

// From green for the youngest files through yellow to red for the oldest.
constexpr std::array<TColor, 21> kFileAgeGradient = {
    FileAgeRGB(0, 208, 0),   FileAgeRGB(32, 208, 0),  FileAgeRGB(64, 208, 0),  FileAgeRGB(87, 208, 0),
    FileAgeRGB(112, 208, 0), FileAgeRGB(128, 208, 0), FileAgeRGB(144, 208, 0), FileAgeRGB(160, 216, 0),
    FileAgeRGB(176, 224, 0), FileAgeRGB(200, 224, 0), FileAgeRGB(224, 224, 0), FileAgeRGB(224, 200, 0),
    FileAgeRGB(224, 176, 0), FileAgeRGB(224, 152, 0), FileAgeRGB(224, 128, 0), FileAgeRGB(224, 112, 0),
    FileAgeRGB(224, 96, 0),  FileAgeRGB(224, 80, 0),  FileAgeRGB(224, 64, 0),  FileAgeRGB(224, 32, 0),
    FileAgeRGB(224, 0, 0)};

constexpr std::array<std::int64_t, 7> kDefaultFileAgeBoundaries = {1, 7, 30, 182, 365, 730, 2147483647};

constexpr std::string_view kFileAgeXmlPrefix = "Days_";

// Boundaries beyond the 32-bit range are captioned as the largest one.
int FileAgeDaysOfBoundary(std::int64_t days) noexcept {
  return static_cast<int>(std::clamp<std::int64_t>(days, INT_MIN, INT_MAX));
}

}  // namespace

// --- TIntegerList ---------------------------------------------------------------

TIntegerList::TIntegerList(const std::shared_ptr<TInt64Enumerable>& copyFrom) { TIntegerList::Assign(copyFrom); }

std::shared_ptr<IEnumerator<std::int64_t>> TIntegerList::GetEnumerator() {
  return New<TDeletionSafeEnumerator<std::int64_t>>(fItems);
}

std::vector<std::int64_t> TIntegerList::CollectValues(const std::shared_ptr<TInt64Enumerable>& value) {
  std::vector<std::int64_t> values;
  if (value)
    for (const std::int64_t item : *value) values.push_back(item);
  return values;
}

void TIntegerList::Assign(const std::shared_ptr<TInt64Enumerable>& value) {
  const std::vector<std::int64_t> values = CollectValues(value);
  Clear();
  for (const std::int64_t item : values) Add(item);
}

int TIntegerList::Add(std::int64_t value) {
  if (fAllowDuplicates || !Contains(value)) fItems.insert(std::upper_bound(fItems.begin(), fItems.end(), value), value);
  return -1;
}

bool TIntegerList::Contains(std::int64_t value) const { return std::binary_search(fItems.begin(), fItems.end(), value); }

void TIntegerList::RemoveValue(std::int64_t value) {
  const auto found = std::lower_bound(fItems.begin(), fItems.end(), value);
  if (found != fItems.end() && *found == value) fItems.erase(found);
}

std::string TIntegerList::GetAsString() const {
  std::string text;
  for (const std::int64_t item : fItems) {
    if (!text.empty()) text += ';';
    text += std::to_string(item);
  }
  return text;
}

void TIntegerList::SetAsString(std::string_view value) {
  Clear();
  for (const std::string& part : SplitQuoted(value, ';', '"')) {
    try {
      Add(XmlTextToInt64(Trim(part)));
    } catch (const EConvertError& error) {
      // A hand-edited settings file should not stop the program: keep the
      // readable parts and tell the administrator.
      TWindowsEventLog::LogError(error.what());
    }
  }
}

void TIntegerList::CheckIndex(int index) const {
  if (index < 0 || index >= GetCount())
    throw EArgumentOutOfRangeException(Format("List index out of bounds (%d)", {index}));
}

std::int64_t TIntegerList::GetItem(int index) const {
  CheckIndex(index);
  return fItems[static_cast<std::size_t>(index)];
}

bool TIntegerList::EqualsTo(const std::shared_ptr<TInt64Enumerable>& other) const {
  return CollectValues(other) == fItems;
}

// --- TDistributionList ----------------------------------------------------------

TDistributionList::TDistributionList(const std::shared_ptr<TInt64Enumerable>& copyFrom) {
  TDistributionList::Assign(copyFrom);
}

void TDistributionList::Assign(const std::shared_ptr<TInt64Enumerable>& value) {
  std::vector<std::int64_t> wanted = CollectValues(value);
  const int givenCount = static_cast<int>(wanted.size());
  std::sort(wanted.begin(), wanted.end());
  for (const std::int64_t present : std::vector<std::int64_t>(ToArray()))
    if (!std::binary_search(wanted.begin(), wanted.end(), present)) RemoveValue(present);
  for (const std::int64_t item : wanted)
    if (!Contains(item)) Add(item);
  if (GetCount() == 0)
    throw EInvalidArgumentValue(
        Format("TDistributionList.Assign: Count of list is lower 1 (%d) after assign from given enumerable",
               {givenCount}));
}

TColor TDistributionList::GetColor(int index) const {
  CheckIndex(index);
  // The exact quotient, so that halves round to even. From 43 intervals on,
  // the last ones round to one past the gradient: they share its last colour.
  const double colourNumber =
      std::nearbyint(static_cast<double>(index) * 21.0 / static_cast<double>(GetCount()));
  return kFileAgeGradient[std::min(static_cast<std::size_t>(colourNumber), kFileAgeGradient.size() - 1)];
}

// --- TFileAges ------------------------------------------------------------------

TFileAges::TFileAges(bool initWithDefaultValues) {
  if (!initWithDefaultValues) return;
  Clear();
  for (const std::int64_t boundary : kDefaultFileAgeBoundaries) Add(boundary);
}

TFileAges::TFileAges(const std::shared_ptr<TInt64Enumerable>& copyFrom) { TDistributionList::Assign(copyFrom); }

std::shared_ptr<IFileAges> TFileAges::CreateFromXML(pugi::xml_node pAttributes) {
  std::vector<std::int64_t> boundaries;
  for (pugi::xml_attribute attribute = pAttributes.first_attribute(); attribute;
       attribute = attribute.next_attribute()) {
    const std::string_view name = attribute.name();
    if (StartsTextAscii(name, kFileAgeXmlPrefix))
      boundaries.push_back(XmlTextToInt64(name.substr(name.find('_') + 1)));
  }
  if (boundaries.empty())
    throw EInvalidArgumentValue("TFileAges.CreateFromXML: Given XML attributes did not contain any FileAge info");
  return New<TFileAges>(std::static_pointer_cast<TInt64Enumerable>(
      New<TDeletionSafeEnumerator<std::int64_t>>(std::move(boundaries))));
}

void TFileAges::SetAsString(std::string_view value) {
  TDistributionList::SetAsString(value);
  if (GetCount() == 0)
    throw EInvalidArgumentValue(
        Format("TFileAges.SetAsString: Given string (\"%s\") conatins no parsable data.", {value}));
}

std::string TFileAges::GetLabel(int index) const {
  CheckIndex(index);
  const int last = GetCount() - 1;
  const auto part = [&](int position) {
    if (position == last && position > 0)
      return "> " + FileAgeLabelFromDays(FileAgeDaysOfBoundary(GetItem(position - 1)));
    return FileAgeLabelFromDays(FileAgeDaysOfBoundary(GetItem(position)));
  };
  if (index > 0 && index < last) return part(index - 1) + " - " + part(index);
  return part(index);
}

TDateTime TFileAges::FileAgeFromNow(int index) const {
  const TDateTime now = TQelFileTime::Now().ToLocal();
  if (index < 0) return now;
  const double cutOff = std::floor(now) - static_cast<double>(GetItem(index));
  return cutOff < 0 ? 0.0 : cutOff;
}

int TFileAges::GetIndexOfMatchingInterval(std::int64_t value) const {
  const std::vector<std::int64_t>& boundaries = ToArray();
  const auto found = std::lower_bound(boundaries.begin(), boundaries.end(), value);
  if (found == boundaries.end()) return GetCount() - 1;
  return static_cast<int>(found - boundaries.begin());
}

std::string TFileAges::FileAgeLabelFromDays(int days) {
  const TDateValueAmount amount = TDateValueHelper::FromDays(days);
  const bool one = amount.Count == 1;
  std::string_view unit;
  switch (amount.Unit) {
    case TDateValue::dvDays: unit = one ? "day" : "days"; break;
    case TDateValue::dvWeeks: unit = one ? "week" : "weeks"; break;
    case TDateValue::dvMonths: unit = one ? "month" : "months"; break;
    case TDateValue::dvYears: unit = one ? "year" : "years"; break;
  }
  return Format("%d %s", {amount.Count, Translate(unit)});
}

std::string TFileAges::DateTypeToStr(TDateType value) {
  switch (value) {
    case TDateType::dtLastAccess: return Translate("Last Accessed Date");
    case TDateType::dtLastChange: return Translate("Last Modified Date");
    case TDateType::dtCreation: return Translate("Creation Date");
    case TDateType::dtLastSave: return Translate("Last Save Date");
    case TDateType::dtNone: return {};
  }
  throw EUnknownEnumException::CreateFor(value);
}

}  // namespace qel
