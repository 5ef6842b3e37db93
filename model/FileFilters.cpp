/*
 * Keeps the description and masks of each file type in one switch and derives the rest from it:
 * default extensions, dialog entries and filter strings. The way back, from a path or mask to a
 * type, tries the same masks one type after another. The order of the enumeration matters
 * throughout, as it decides the order of entries, which of several matching types wins and whose
 * extension becomes the default. Descriptions are stored in English and translated when they are
 * read; no state is kept between calls.
 */
#include "model/FileFilters.h"

#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/text/PatternMatching.h"
#include "core/text/StringUtils.h"

namespace qel {

namespace {

// Both members point to string literals, so they stay valid for the whole run and copying the
// struct is cheap. They may be empty but are not null.
struct TFileFilterTexts {
  const char* Description;
  const char* Masks;
};

// The switch has no default branch, so a compiler can warn when a new enumerator lacks its case. A
// value cast from outside the enumeration matches no case and reaches the throw below.
TFileFilterTexts FileFilterTexts(const TFileFilter pFilter) {
  using enum TFileFilter;
  switch (pFilter) {
    case ffAllFiles:
    case ffSupported: return {"All Files", "*.*"};
    case ffText: return {"Text Files", "*.txt"};
    case ffHtml: return {"HTML Files", "*.html;*.htm"};
    case ffSQL: return {"SQL Script", "*.sql"};
    case ffCSS: return {"CSS Style Sheets", "*.css"};
    case ffEml: return {"Mail Files", "*.eml"};
    case ffMsg: return {"Mail Files", "*.eml;*.msg"};
    case ffCsv: return {"CSV Files", "*.csv"};
    case ffxmlZippedSave: return {"Oskel Reports", "*.xml.zip"};
    case ffXmlZippedOpen: return {"Oskel Reports", "*.xml.zip;*.xml"};
    case ffXml: return {"XML Files", "*.xml"};
    case ffXslt: return {"XSLT Style Sheets", "*.xsl;*.xslt"};
    case ffRtf: return {"Files in Rich Text Format (RTF)", "*.rtf"};
    case ffPng: return {"PNG Files", "*.png"};
    case ffJpeg: return {"JPEG Files", "*.jpg;*.jpeg"};
    case ffBmp: return {"Bitmap Files", "*.bmp"};
    case ffGif: return {"GIF Files", "*.gif"};
    case ffZip: return {"ZIP Files", "*.zip"};
    case ffPdf: return {"PDF Files", "*.pdf"};
    case ffBatch: return {"Batch Files", "*.bat;*.cmd"};
    case ffExec: return {"Executable Files", "*.exe;*.bat;*.cmd;*.vbs;*.ps1"};
    case ffExcelOpen: return {"Microsoft Excel Files", "*.xlsx;*.xls;*.xlsm"};
    case ffExcelSave: return {"Microsoft Excel Files", "*.xlsx;*.xls"};
    case ffWord: return {"Microsoft Word Documents", "*.doc;*.docx;*.dot;*.dotx"};
    case ffPowerPoint: return {"Microsoft PowerPoint Documents", "*.ppt;*.pptx;*.pot;*.potx"};
    case ffPublisher: return {"Microsoft Publisher Documents", "*.pub;*.pubx"};
    case ffAccess: return {"Microsoft Access Files", "*.mdb;*.accdb"};
    case ffMdb: return {"Microsoft Access Files", "*.mdb"};
    case ffFireBird: return {"Firebird Database Files", "*.fdb"};
    case ffConfig: return {"Configuration Files", "*.config"};
    case ffSQLite: return {"SQLite Database Files", "*.sqlite"};
    case ffUndefined: return {"", ""};
  }
  throw EUnknownEnumException::CreateFor(pFilter);
}

// The specific types must lie between these two ordinals. One placed outside them would be missing
// from filter strings and dialog entries alike.
constexpr int kFirstSpecificFilter = static_cast<int>(TFileFilter::ffText);
constexpr int kLastSpecificFilter = static_cast<int>(TFileFilter::ffSQLite);

// The specific types of the set in enumeration order; the "open" Excel type
// gives way to the "save" one when both are asked for.
std::vector<TFileFilter> SpecificFilters(const TFileFilters pFilters) {
  std::vector<TFileFilter> result;
  for (int i = kFirstSpecificFilter; i <= kLastSpecificFilter; ++i) {
    const auto filter = static_cast<TFileFilter>(i);
    if (!pFilters.Contains(filter)) continue;
    // Both Excel types carry the same description, so together they would show up as two
    // like-named entries. On its own the open type stays.
    if (filter == TFileFilter::ffExcelOpen && pFilters.Contains(TFileFilter::ffExcelSave)) continue;
    result.push_back(filter);
  }
  return result;
}

// The bar parts caption and masks: "CSV Files (*.csv)|*.csv" with the extension shown, "CSV
// Files|*.csv" without. The masks in the brackets are for reading only.
std::string FilterEntry(const std::string& pDescription, const std::string& pMasks, const bool pShowExtension) {
  if (pShowExtension) return pDescription + " (" + pMasks + ")|" + pMasks;
  return pDescription + "|" + pMasks;
}

}  // namespace

std::string TFileFilterHelper::GetDescription(const TFileFilter pFilter) {
  const char* description = FileFilterTexts(pFilter).Description;
  // The empty description of ffUndefined is not sent through the translation.
  return *description ? Translate(description) : std::string();
}

std::string TFileFilterHelper::GetMasks(const TFileFilter pFilter) { return FileFilterTexts(pFilter).Masks; }

std::string TFileFilterHelper::GetDefaultMask(const TFileFilter pFilter) {
  const std::string masks = GetMasks(pFilter);
  // Without a ";" find returns npos and substr takes the whole text; "*.html;*.htm" is cut to
  // "*.html".
  return masks.substr(0, masks.find(';'));
}

std::string TFileFilterHelper::GetExtension(const TFileFilter pFilter) {
  // Only the leading "*." goes, so a double extension survives: "*.xml.zip" gives "xml.zip", and
  // "*.*" gives "*".
  return RemovePrefix(GetDefaultMask(pFilter), "*.");
}

TFileTypeItem TFileFilterHelper::AsFileType(const TFileFilter pFilter) {
  const std::string masks = GetMasks(pFilter);
  return {GetDescription(pFilter) + " (" + masks + ")", masks};
}

TFileFilter TFileFilterUtils::GetFileType(const std::string_view pFilePath) {
  using enum TFileFilter;
  // The lowest matching ordinal wins where masks overlap: a .bat file fits both ffBatch and ffExec
  // and is reported as ffBatch.
  for (int i = 0; i < static_cast<int>(ffUndefined); ++i) {
    const auto filter = static_cast<TFileFilter>(i);
    // The catch-alls would match before any specific type, and the open variants would take files
    // from their narrower counterparts. "book.xlsx" is thus found as ffExcelSave, while
    // "book.xlsm" fits none here and is left to the second loop.
    if (filter == ffAllFiles || filter == ffSupported || filter == ffXmlZippedOpen || filter == ffExcelOpen) continue;
    if (MatchesFileSpec(pFilePath, FileFilterTexts(filter).Masks)) return filter;
  }
  for (const TFileFilter filter : {ffExcelOpen, ffXmlZippedOpen})
    if (MatchesFileSpec(pFilePath, FileFilterTexts(filter).Masks)) return filter;
  return ffUndefined;
}

std::string TFileFilterUtils::GetFilterString(const TFileFilters pFilters, const bool pShowExtensionInCaption) {
  using enum TFileFilter;
  std::string result;
  std::string allMasks;
  for (const TFileFilter filter : SpecificFilters(pFilters)) {
    const std::string masks = TFileFilterHelper::GetMasks(filter);
    // Collects the masks of all listed types for the "Supported Files" entry, which can be built
    // only after the loop.
    allMasks = AppendWithSeparator(allMasks, masks, ";");
    result = AppendWithSeparator(
        result, FilterEntry(TFileFilterHelper::GetDescription(filter), masks, pShowExtensionInCaption), "|");
  }
  // With both catch-alls in the set ffAllFiles wins and no "Supported Files" entry is made.
  // Without a specific type ffSupported also ends here, as there are no masks to sum up.
  if (pFilters.Contains(ffAllFiles) || (allMasks.empty() && pFilters.Contains(ffSupported))) {
    result = AppendWithSeparator(result, FilterEntry(Translate("All Files"), "*.*", pShowExtensionInCaption), "|");
  } else if (pFilters.Contains(ffSupported)) {
    // Here the new entry is the first argument and the list so far the second, which puts it in
    // front: "Supported Files|*.txt|Text Files|*.txt".
    result = AppendWithSeparator(Translate("Supported Files") + "|" + allMasks, result, "|");
  }
  return result;
}

// The selected type is taken out of the remaining set so that it is not listed twice. It is put
// first even if pFilters does not contain it; ffUndefined adds nothing.
std::string TFileFilterUtils::GetFilterString(const TFileFilters pFilters, const TFileFilter pSelectedFileType) {
  return AppendWithSeparator(GetFilterString(TFileFilters{pSelectedFileType}, true),
                             GetFilterString(pFilters - TFileFilters{pSelectedFileType}, true), "|");
}

std::string TFileFilterUtils::GetDefaultExt(const TFileFilters pFilters) {
  // Goes by ordinal and not by the order in which the set was filled: {ffPdf, ffText} gives "txt".
  // The bound includes ffUndefined, whose extension is empty like the result for an empty set.
  for (int i = 0; i <= static_cast<int>(TFileFilter::ffUndefined); ++i) {
    const auto filter = static_cast<TFileFilter>(i);
    if (pFilters.Contains(filter)) return TFileFilterHelper::GetExtension(filter);
  }
  return {};
}

TFileFilters TFileFiltersFromMasks(const std::string_view pMasks) {
  TFileFilters result;
  for (const std::string& mask : SplitAndTrim(pMasks, ";", true)) {
    // Skips what two neighbouring separators leave between them; otherwise the empty part would be
    // looked up like a path.
    if (mask.empty()) continue;
    // GetFileType does not return ffAllFiles, so "*.*" must be handled before it. Other masks are
    // passed as if they were file names: "*.csv" itself ends in .csv and so matches ffCsv. An
    // unknown mask puts ffUndefined into the set.
    result.Include(mask == "*.*" ? TFileFilter::ffAllFiles : TFileFilterUtils::GetFileType(mask));
  }
  return result;
}

TFileTypeItems FillFileTypeItems(const TFileFilters pFilters) {
  TFileTypeItems items;
  for (const TFileFilter filter : SpecificFilters(pFilters)) items.push_back(TFileFilterHelper::AsFileType(filter));
  // Appended after the specific types whatever their ordinals. Both have the same texts, so a set
  // with both gets two equal "All Files" entries.
  for (const TFileFilter filter : {TFileFilter::ffAllFiles, TFileFilter::ffSupported})
    if (pFilters.Contains(filter)) items.push_back(TFileFilterHelper::AsFileType(filter));
  return items;
}

TFileTypeItems FillFileTypeItemsSelectedFirst(const TFileFilters pFilters, const TFileFilter pSelected) {
  TFileTypeItems items = FillFileTypeItems(pFilters - TFileFilters{pSelected});
  // Built through the set and not with AsFileType, so that ffUndefined yields no entry instead of
  // one with empty masks.
  const TFileTypeItems selected = FillFileTypeItems(TFileFilters{pSelected});
  items.insert(items.begin(), selected.begin(), selected.end());
  return items;
}

}  // namespace qel
