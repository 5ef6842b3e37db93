/*
 * Turns pattern lists into files and back in three forms, with the form chosen from the file name
 * alone and never from the content. Writing and reading both ask PatternFileFormOf, which keeps
 * the two directions in step. Each import passes through one reader that checks the size and drops
 * the byte-order mark before the text is split or parsed.
 */
#include "ui/filters/PatternListFiles.h"

#include <algorithm>
#include <filesystem>

#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/text/Format.h"
#include "core/text/StringUtils.h"
#include "core/text/TextCompare.h"
#include "options/global/ObjectXML.h"
#include "regfile/Utf8.h"

namespace qel {

namespace {

std::string QuotedPatternItem(const std::string& pPattern, char pSeparator) {
  // A blank calls for quotes as well, because the reading side separates items at blanks outside
  // quotes. For example, say \"hi\" becomes \"say \"\"hi\"\"\".
  if (pPattern.find_first_of(std::string{pSeparator, ' ', '"'}) == std::string::npos) return pPattern;
  std::string quoted = "\"";
  for (const char c : pPattern) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// The file's bytes as UTF-8 text, refused above the limit before reading.
std::string ReadImportText(const std::string& pPath) {
  const std::int64_t size = TFile::GetSize(pPath);
  if (size > kMaxPatternFileSize)
    throw EInOutError(Format(Translate("The file \"%s\" is larger than 16 MiB and is not imported."), {pPath}));
  const TBytes bytes = TFile::ReadAllBytes(pPath);
  std::string text(bytes.begin(), bytes.end());
  // Left in place, the mark would become part of the first pattern.
  if (text.starts_with(kUtf8ByteOrderMark)) text.erase(0, kUtf8ByteOrderMark.size());
  return text;
}

std::vector<std::string> LinesOf(std::string_view pText) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The bound includes the size itself, where substr still gives an empty view. For \"a\\n\" the
  // starts are 0, 2 and then 3: the first gives \"a\", the second an empty line that is dropped,
  // the third ends the loop.
  while (start <= pText.size()) {
    std::size_t end = pText.find('\n', start);
    if (end == std::string_view::npos) end = pText.size();
    std::string_view line = pText.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

}  // namespace

void TPatternStringList::DeclareProperties(TPropertyTable<TPatternStringList>& table) {
  // This name is part of the XML form, so changing it changes what exported files look like.
  table.Add("Strings", &TPatternStringList::fStrings);
}

QEL_REGISTER_PERSISTENT_CLASS(TPatternStringList);

// Only the last dot of the last path component counts: \"/x.txt/list.dat\" gives XML, and so does
// a file named just \".txt\", which has no extension for the standard library.
TPatternFileForm PatternFileFormOf(std::string_view pPath) {
  const std::string extension = std::filesystem::path(pPath).extension().string();
  if (SameTextAscii(extension, ".txt")) return TPatternFileForm::pffText;
  if (SameTextAscii(extension, ".csv")) return TPatternFileForm::pffCsv;
  return TPatternFileForm::pffXml;
}

std::string PatternsToDelimitedText(const std::vector<std::string>& pPatterns, char pSeparator) {
  std::string text;
  for (const std::string& pattern : pPatterns) {
    if (!text.empty()) text += pSeparator;
    text += QuotedPatternItem(pattern, pSeparator);
  }
  return text;
}

std::vector<std::string> PatternsFromDelimitedText(std::string_view pText, char pSeparator) {
  std::vector<std::string> items = SplitDelimitedText(pText, pSeparator);
  std::erase_if(items, [](const std::string& item) { return item.empty(); });
  return items;
}

void WritePatternFile(const std::string& pPath, const std::vector<std::string>& pPatterns, char pListSeparator) {
  switch (PatternFileFormOf(pPath)) {
    case TPatternFileForm::pffText: {
      std::string text;
      // No quoting here: a line break is the sole separator, so a pattern containing one would
      // come back as two.
      for (const std::string& pattern : pPatterns) text += pattern + '\n';
      TFile::WriteAllBytes(pPath, text);
      return;
    }
    case TPatternFileForm::pffCsv:
      TFile::WriteAllText(pPath, PatternsToDelimitedText(pPatterns, pListSeparator));
      return;
    case TPatternFileForm::pffXml:
      // Written here rather than by the options store, whose save only logs
      // a failure: the user must learn that the export did not happen.
      TFile::WriteAllBytes(pPath, WriteObjectToXMLString(New<TPatternStringList>(pPatterns)));
      return;
  }
}

std::vector<std::string> ReadPatternFile(const std::string& pPath, char pListSeparator) {
  const TPatternFileForm form = PatternFileFormOf(pPath);
  const std::string text = ReadImportText(pPath);
  if (form == TPatternFileForm::pffText) return LinesOf(text);
  if (form == TPatternFileForm::pffCsv) return PatternsFromDelimitedText(text, pListSeparator);
  const auto list = New<TPatternStringList>();
  // A fresh list receives the strings, so a failed parse leaves nothing half filled with the
  // caller.
  if (!ReadObjectFromXMLString(list, text, true))
    throw EInOutError(Format(Translate("The file \"%s\" holds no pattern list."), {pPath}));
  return list->Strings();
}

}  // namespace qel
