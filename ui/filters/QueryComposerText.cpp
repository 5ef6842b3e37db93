/*
 * Builds one line of query text from the composer's field values. Five helpers each look at one
 * row and return its part, or an empty string when the row is off or blank; ComposeQueryText joins
 * what is left. The extension helper also counts the other filled-in texts, since that decides
 * whether its list gets brackets. Interval dates are worked out at the moment of composing, so the
 * same fields can give another text on another day.
 */
#include "ui/filters/QueryComposerText.h"

#include <algorithm>

#include "core/dates/DateUtils.h"
#include "core/dates/FileTime.h"
#include "core/dates/IntervalDefinition.h"
#include "core/dates/Timespan.h"
#include "core/text/StringUtils.h"

namespace qel {
namespace {

// Converts to local time before formatting, so the text names the user's calendar day: midnight of
// 13 March in Berlin is still 12 March in UTC.
std::string ComposerDate(const TQelFileTime& time) { return TDateUtils::DateTimeToString(time.ToLocal(), false); }

std::string NamePart(const TQueryComposerFields& fields) {
  // The plain text is tried first and wins if both flags are set.
  if (fields.NameChecked && !fields.Name.empty()) return (fields.NameNot ? "!=" : "") + fields.Name;
  if (fields.NameRegExChecked && !fields.NameRegEx.empty())
    return (fields.NameRegExNot ? "!~" : "~") + fields.NameRegEx;
  return {};
}

std::string ExtensionPart(const TQueryComposerFields& fields) {
  if (fields.ExtensionChecked && !fields.Extension.empty()) {
    // A text of separators only, such as " , ", gets this far but splits into nothing; the empty
    // list then drops out of the query.
    const std::vector<std::string> extensions = SplitComposerExtensions(fields.Extension);
    std::string list;
    for (const std::string& extension : extensions) {
      if (!list.empty()) list += ",";
      list += "ext: " + extension;
    }
    // The extension text counts as one itself, so more than one means another text is filled in.
    if (extensions.size() > 1 && GetEnabledTextFieldCount(fields) > 1) return "(" + list + ")";
    return list;
  }
  if (fields.FileGroupChecked && !fields.FileGroup.empty()) return "filetype: " + fields.FileGroup;
  return {};
}

std::string CreatorPart(const TQueryComposerFields& fields) {
  if (fields.CreatorChecked && !fields.Creator.empty()) return "creator: " + fields.Creator;
  return {};
}

std::string DatePart(const TQueryComposerFields& fields) {
  if (!fields.DateChecked) return {};
  // A chosen interval takes precedence over typed text.
  if (fields.DateInterval) return "modified: " + IntervalQueryText(*fields.DateInterval);
  if (!fields.DateText.empty()) return "modified: " + fields.DateText;
  return {};
}

std::string ContentPart(const TQueryComposerFields& fields) {
  // Content has no tick box: any text switches it on.
  if (!fields.Content.empty()) return "cont: " + fields.Content;
  return {};
}

}  // namespace

const std::vector<TComposerInterval>& ComposerIntervals() {
  static const std::vector<TComposerInterval> intervals = {
      {"Today", TIntervalDefinition::ThisDay},        {"Yesterday", TIntervalDefinition::Yesterday},
      {"This week", TIntervalDefinition::ThisWeek},   {"Last week", TIntervalDefinition::LastWeek},
      {"This month", TIntervalDefinition::ThisMonth}, {"Last month", TIntervalDefinition::LastMonth},
      {"This year", TIntervalDefinition::ThisYear},   {"Last year", TIntervalDefinition::LastYear},
  };
  return intervals;
}

std::string IntervalQueryText(const TIntervalDefinition interval) {
  const TTimespan span = TIntervalDefinitionHelper::ToTimespan(interval);
  const std::string start = ComposerDate(span.GetTimespanStart());
  // The default covers the past periods. On 13 March 2024 LastMonth gives "01.02.2024 -
  // 29.02.2024", so the span's end has to fall on the period's last day.
  switch (interval) {
    case TIntervalDefinition::ThisDay:
    case TIntervalDefinition::Yesterday:
      return start;
    case TIntervalDefinition::ThisWeek:
    case TIntervalDefinition::ThisMonth:
    case TIntervalDefinition::ThisYear:
      return ">= " + start;
    default:
      return start + " - " + ComposerDate(span.GetTimespanEnd());
  }
}

std::vector<std::string> SplitComposerExtensions(const std::string& text) {
  std::string blanks = text;
  // With commas turned into blanks one separator is enough: ",txt,,doc," becomes " txt  doc " and
  // yields "txt" and "doc".
  std::replace(blanks.begin(), blanks.end(), ',', ' ');
  return SplitAndTrim(Trim(blanks), " ", true);
}

int GetEnabledTextFieldCount(const TQueryComposerFields& fields) {
  int count = 0;
  // These three count by their text alone, without looking at any flag.
  for (const std::string* const text : {&fields.Name, &fields.NameRegEx, &fields.Content})
    if (!text->empty()) ++count;
  if (fields.ExtensionChecked && !fields.Extension.empty()) ++count;
  if (fields.FileGroupChecked && !fields.FileGroup.empty()) ++count;
  return count;
}

std::string ComposeQueryText(const TQueryComposerFields& fields) {
  std::string text;
  for (const std::string& part :
       {NamePart(fields), ExtensionPart(fields), CreatorPart(fields), DatePart(fields), ContentPart(fields)}) {
    // Skipping empty parts before adding the blank avoids leading and doubled blanks.
    if (part.empty()) continue;
    if (!text.empty()) text += " ";
    text += part;
  }
  return text;
}

}  // namespace qel
