#pragma once
// The query composer's fields as plain values, and the one line of the
// search box's query language they stand for. Values go into the query as
// typed, unquoted and unchecked: the parser judges them when the search
// starts.
//
//   TQueryComposerFields fields;
//   fields.Name = "docu";
//   fields.Extension = "txt, doc";
//   ComposeQueryText(fields);  // "docu (ext: txt,ext: doc)"

#include <optional>
#include <string>
#include <vector>

#include "core/dates/DateTypes.h"

namespace qel {

struct TQueryComposerFields {
  // The name row: a text (NameChecked) or a regular expression, each
  // negatable; the two radio buttons exclude each other.
  bool NameChecked = true;
  std::string Name;
  bool NameNot = false;
  bool NameRegExChecked = false;
  std::string NameRegEx;
  bool NameRegExNot = false;
  // The extension row: a list of extensions (ExtensionChecked) or one
  // file-type group.
  bool ExtensionChecked = true;
  std::string Extension;
  bool FileGroupChecked = false;
  std::string FileGroup;
  bool CreatorChecked = false;
  std::string Creator;
  // The date row: a chosen interval, else the text the user typed.
  bool DateChecked = false;
  std::optional<TIntervalDefinition> DateInterval;
  std::string DateText;
  std::string Content;
};

// The eight intervals the date row offers, in its order, with their captions
// ("Today", "Yesterday", "This week", ...), untranslated.
struct TComposerInterval {
  const char* Caption;
  TIntervalDefinition Interval;
};
[[nodiscard]] const std::vector<TComposerInterval>& ComposerIntervals();

// The dates of an interval as the query writes them, by today's date: one
// date for a day, ">= start" for a period still running, "start - end" for
// a past one.
[[nodiscard]] std::string IntervalQueryText(TIntervalDefinition interval);

// The extensions of a typed list: commas and runs of blanks separate them;
// nothing empty is kept, so a stray comma adds no empty extension.
[[nodiscard]] std::vector<std::string> SplitComposerExtensions(const std::string& text);

// How many of the name, regular-expression, extension (while chosen), group
// (while chosen) and content texts are not empty; creator and date do not
// count.
[[nodiscard]] int GetEnabledTextFieldCount(const TQueryComposerFields& fields);

// Name, extension or group, creator, date and content parts, one blank
// between them; empty when nothing is filled in. A list of extensions is
// bracketed when it has several and another text field is filled in.
[[nodiscard]] std::string ComposeQueryText(const TQueryComposerFields& fields);

}  // namespace qel
