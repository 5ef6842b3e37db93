#pragma once
// The files the pattern manager imports and exports: by extension (ignoring
// case) ".txt" holds one pattern per line, ".csv" one line of patterns
// joined by the list separator, any other name the options XML of a string
// list. Imported files are outside input: at most 16 MiB, read as UTF-8 (a
// byte-order mark is skipped), and an XML file yields only its strings.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/xml/OptionsWalker.h"

namespace qel {

enum class TPatternFileForm { pffText, pffCsv, pffXml };

[[nodiscard]] TPatternFileForm PatternFileFormOf(std::string_view pPath);

// The largest file an import reads.
inline constexpr std::int64_t kMaxPatternFileSize = 16 * 1024 * 1024;

// One line: the patterns joined by the separator; a pattern holding the
// separator, a blank or a double quote is enclosed in double quotes, inner
// quotes doubled.
[[nodiscard]] std::string PatternsToDelimitedText(const std::vector<std::string>& pPatterns, char pSeparator);
// The items of such a text (blanks outside quotes separate items too);
// empty items are left out.
[[nodiscard]] std::vector<std::string> PatternsFromDelimitedText(std::string_view pText, char pSeparator);

// Raises the file system's error when the file cannot be written.
void WritePatternFile(const std::string& pPath, const std::vector<std::string>& pPatterns, char pListSeparator);
// Raises when the file is missing, unreadable, larger than
// kMaxPatternFileSize (naming it), or an XML file without a string list.
[[nodiscard]] std::vector<std::string> ReadPatternFile(const std::string& pPath, char pListSeparator);

// The string list of an XML pattern file: one element of this class,
// holding "Strings".
class TPatternStringList : public TQELSerializableObject {
  QEL_PERSISTENT_CLASS(TPatternStringList, TQELSerializableObject)

 public:
  static void DeclareProperties(TPropertyTable<TPatternStringList>& table);

  TPatternStringList() = default;
  explicit TPatternStringList(std::vector<std::string> pStrings) : fStrings(std::move(pStrings)) {}

  [[nodiscard]] const std::vector<std::string>& Strings() const noexcept { return fStrings; }

 private:
  std::vector<std::string> fStrings;
};

}  // namespace qel
