/*
 * Decides whether a path or a listed item satisfies one filter pattern, and loads, saves and
 * compares such patterns. The target, a column id, selects what is tested: a name, a folder, the
 * owner, the file's content or another column's text. Both `Matches` overloads compute a raw
 * answer for that target and pass it through `ApplyPatternType`. The raw tests rely on
 * `fTargetKind`, which is derived from the target, so code that writes `fPatternTarget` must call
 * `TargetChanged` before the next match. Changes to the text, target or type end in
 * `UpdateMembers`, which has to run after the new values are stored.
 */
#include "filters/CustomPattern.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include <fmt/format.h>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/FolderUtils.h"
#include "core/paths/Path.h"
#include "core/streams/HandleStream.h"
#include "core/text/MaskMatch.h"
#include "core/text/TextCompare.h"
#include "core/threading/CancellationToken.h"
#include "core/xml/Guid.h"
#include "core/xml/XmlValueText.h"
#include "filters/FileContentSearch.h"

namespace qel {

namespace {

TShellColumnId PatternViewColumn(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

// Splits "{alpha;beta}" into its terms; any other text is one term.
std::vector<std::string> SplitContentPatternTerms(std::string_view text) {
  // The size test comes first because `front` and `back` need a non-empty view. Braces without a
  // semicolon are ordinary text, so "{alpha}" stays one term with its braces.
  if (text.size() < 2 || text.front() != '{' || text.back() != '}' || text.find(';') == std::string_view::npos) {
    return {std::string(text)};
  }
  std::vector<std::string> terms;
  const std::string_view inner = text.substr(1, text.size() - 2);
  std::size_t start = 0;
  while (true) {
    // For "alpha;beta" the first pass finds the semicolon at 5, stores "alpha" and moves `start`
    // to 6; the second finds none, stores "beta" and returns. Empty parts are kept: "a;;b" gives
    // three terms, the middle one empty.
    const std::size_t end = inner.find(';', start);
    terms.emplace_back(inner.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return terms;
    start = end + 1;
  }
}

}  // namespace

// Only the pattern text goes through accessors, so a stored empty text is refused by `SetPattern`.
// The other three are bound straight to their fields and trigger no update of derived state, which
// `ReadProperties` makes up for.
void TCustomPattern::DeclareProperties(TPropertyTable<TCustomPattern>& table) {
  table.Add("Pattern", &TCustomPattern::GetPattern, &TCustomPattern::SetPattern);
  table.Add("Active", &TCustomPattern::fActive);
  table.Add("PatternType", &TCustomPattern::fPatternType);
  table.Add("Target", &TCustomPattern::fPatternTarget);
}

bool TCustomPattern::ReadProperties(IOptionsReaderWriter& pReader, std::string_view pPrefix) {
  const bool read = TQELSerializableObject::ReadProperties(pReader, pPrefix);
  // The target is read into its field, past SetTarget.
  TargetChanged();
  // `SetPattern` may already have called this while the target or type still had its old value, so
  // it runs again once all the properties are in.
  UpdateMembers();
  return read;
}

// The class name lets `CreateForXML` build the same class again. The target is stored as its
// column id, so a column that matches no `TPatternTarget` survives too. The pattern type is stored
// as its ordinal, so reordering that enum would change the meaning of saved patterns.
void TCustomPattern::WriteToXML(TXMLFileStream& pXMLStream, std::string_view pName) {
  TXMLAttributes attributes;
  attributes.AddAttribute("Class", GetClassInfo().Name());
  attributes.AddAttribute("Text", fPattern);
  attributes.AddAttribute("Active", fActive ? "-1" : "0");
  attributes.AddAttribute("Target_fmtid", GUIDToString(fPatternTarget.Fmtid()));
  attributes.AddAttribute("Target_pid", std::to_string(fPatternTarget.GetPid()));
  attributes.AddAttribute("PatternType", std::to_string(static_cast<int>(fPatternType)));
  pXMLStream.AddElement(pName, &attributes);
}

void TCustomPattern::ReadFromXML(pugi::xml_node pAttributes) {
  const std::string text = pAttributes.attribute("Text").as_string();
  const pugi::xml_attribute fmtid = pAttributes.attribute("Target_fmtid");
  const pugi::xml_attribute pid = pAttributes.attribute("Target_pid");
  TShellColumnId target;
  // Both halves of the column id are needed; if either is missing, the target is taken from the
  // ordinal in "PatternTarget", an attribute that `WriteToXML` does not produce.
  if (fmtid && pid) {
    target = TShellColumnId(StringToGUID(fmtid.as_string()),
                            static_cast<std::uint32_t>(XmlTextToInt64(pid.as_string())));
  } else {
    const std::int32_t ordinal = XmlTextToInt32(pAttributes.attribute("PatternTarget").as_string());
    // The range is checked before the cast, since the number comes from the document and need not
    // name an enum value. The negative test must precede the conversion to `size_t`, which would
    // turn -1 into a huge number.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= kPatternTargetCount)
      throw EConvertError(fmt::format("{} is no pattern target", ordinal));
    target = TPatternTargetHelper::ToMetaData(static_cast<TPatternTarget>(ordinal));
  }
  const std::int32_t type = XmlTextToInt32(pAttributes.attribute("PatternType").as_string());
  if (type < 0 || static_cast<std::size_t>(type) >= EnumTable<TPatternType>().Count())
    throw EConvertError(fmt::format("{} is no pattern type", type));
  // Reached only after the target and type have been accepted, so a bad ordinal throws before this
  // pattern is changed. A missing "Text" attribute reads as empty and makes `SetPattern` throw.
  Initialize(text, target, static_cast<TPatternType>(type));
  fActive = XmlTextToBool(pAttributes.attribute("Active").as_string());
}

std::shared_ptr<TCustomPattern> TCustomPattern::CreateForXML(pugi::xml_node pAttributes) {
  const std::string className = pAttributes.attribute("Class").as_string();
  const TClassInfo* classInfo = FindPersitentClass(className);
  std::shared_ptr<TCustomPattern> pattern;
  // The class name comes from the document, so the class must be known, derive from
  // `TCustomPattern` and be constructible without arguments. Failing any of these leaves `pattern`
  // null and ends in the one exception below.
  if (classInfo != nullptr && classInfo->InheritsFrom(TCustomPattern::StaticClassInfo()) && classInfo->HasParameterlessConstructor())
    pattern = std::dynamic_pointer_cast<TCustomPattern>(classInfo->CreateInstance());
  if (!pattern)
    throw EUnknownValueException(
        fmt::format("Class \"{}\" is no knonw class derived by TCustomPattern.", className));
  pattern->ReadFromXML(pAttributes);
  return pattern;
}

TCustomPattern::TCustomPattern()
    : fPatternTarget(TPatternTargetHelper::ToMetaData(TPatternTarget::ptaObjectName)),
      fCancellationToken(New<TCancellationToken>()) {
  // Without this `fTargetKind` would stay empty, and matching a path would throw although the
  // default target is a known one.
  TargetChanged();
}

// Writes the fields directly instead of using `SetTarget` and `SetPatternType`, so that
// `UpdateMembers` runs once, from `SetPattern`, when target, type and text are all in place. The
// text must therefore stay last.
void TCustomPattern::Initialize(const std::string& pPattern, const TShellColumnId& pPatternTarget,
                                TPatternType pPatternType) {
  fPatternTarget = pPatternTarget;
  TargetChanged();
  fPatternType = pPatternType;
  SetPattern(pPattern);
}

void TCustomPattern::SetPattern(const std::string& pString) {
  if (pString.empty()) throw EInvalidArgumentValue("pString", pString, "Empty patterns are not allowed!");
  StorePattern(pString);
}

// Stores the text without the check for emptiness that `SetPattern` makes before calling it.
void TCustomPattern::StorePattern(const std::string& pString) {
  fPattern = pString;
  UpdateMembers();
}

void TCustomPattern::SetTarget(const TShellColumnId& Value) {
  fPatternTarget = Value;
  TargetChanged();
  UpdateMembers();
}

void TCustomPattern::SetPatternType(TPatternType Value) {
  fPatternType = Value;
  UpdateMembers();
}

// Copies the active flag, text, target and type through the interface, so the source may be of
// another class. The cancellation token is not copied.
void TCustomPattern::Assign(const IPattern& pSource) {
  fActive = pSource.GetActive();
  Initialize(pSource.GetPattern(), pSource.GetTarget(), pSource.GetPatternType());
}

// Null and patterns of a different class are unequal whatever their text. The active flag counts
// only when the caller asks for it.
bool TCustomPattern::Equals(const IPattern* pPattern, bool pConsiderActive) const {
  if (pPattern == nullptr || pPattern->ClassType() != ClassType()) return false;
  return SameTextFolded(pPattern->GetPattern(), fPattern) && pPattern->GetPatternType() == fPatternType &&
         pPattern->GetTarget() == fPatternTarget && (!pConsiderActive || pPattern->GetActive() == fActive);
}

TShellColumnId TCustomPattern::GuessTarget(std::string_view pPattern) {
  const bool holdsDelimiter = pPattern.find_first_of("\\/") != std::string_view::npos;
  return TPatternTargetHelper::ToMetaData(holdsDelimiter ? TPatternTarget::ptaFullPath : TPatternTarget::ptaObjectName);
}

std::string TCustomPattern::PatternClassToString(TPatternClass pPatternClass) {
  switch (pPatternClass) {
    case TPatternClass::pcWildcard: return Translate("Wildcard");
    case TPatternClass::pcRegEx: return Translate("Regular Expr.");
    case TPatternClass::pcExact: return Translate("Exact Match");
  }
  throw EUnknownEnumException::CreateFor(pPatternClass);
}

std::string TCustomPattern::PatternTypeToString(TPatternType pPatternType) {
  switch (pPatternType) {
    case TPatternType::ptyInclude: return Translate("Include");
    case TPatternType::ptyExclude: return Translate("Exclude");
  }
  throw EUnknownEnumException::CreateFor(pPatternType);
}

// Looks for the predefined target whose column equals `fPatternTarget`. The kind stays empty for
// any other column; such a pattern can still match items by that column's text, but not bare
// paths.
void TCustomPattern::TargetChanged() {
  fTargetKind.reset();
  for (std::size_t ordinal = 0; ordinal < kPatternTargetCount; ++ordinal) {
    const auto target = static_cast<TPatternTarget>(ordinal);
    if (fPatternTarget == TPatternTargetHelper::ToMetaData(target)) {
      fTargetKind = target;
      break;
    }
  }
  // Built once, on the first call, and shared by all patterns.
  static const std::array<TShellColumnId, 4> pathColumns = {
      PatternViewColumn(TViewType::vt_DisplayPath), PatternViewColumn(TViewType::vt_DisplayPathWithoutName),
      PatternViewColumn(TViewType::vt_FullPath), PatternViewColumn(TViewType::vt_PathWithoutName)};
  fTargetIsPathColumn = std::find(pathColumns.begin(), pathColumns.end(), fPatternTarget) != pathColumns.end();
}

bool TCustomPattern::MatchesAnyParentFolder(std::string_view pPath) const {
  // On Linux ":" is an ordinary character of a folder name, so no name is
  // skipped as a drive.
  std::vector<std::string> parents;
  TPath::GetAllParentFolderNames(pPath, parents);
  for (const std::string& name : parents) {
    if (MatchesString(name)) return true;
  }
  return false;
}

bool TCustomPattern::Matches(std::string_view pPath, bool pConsiderPatternType) const {
  // An empty path counts as a raw non-match without reaching `RawMatchesPath`, so it does not
  // throw even for a target without a kind. The pattern type is still applied to that result.
  return ApplyPatternType(!pPath.empty() && RawMatchesPath(pPath), pConsiderPatternType);
}

bool TCustomPattern::RawMatchesPath(std::string_view pPath) const {
  // A bare path has no columns to read, so a target outside the predefined ones cannot be tested
  // here, unlike in `RawMatchesItem`.
  if (!fTargetKind) throw EUnknownEnumException::CreateFor(fPatternTarget.GetPid());
  switch (*fTargetKind) {
    case TPatternTarget::ptaObjectName: return MatchesString(TPath::ExtractFileName(pPath));
    // The name is compared first, so `PathIsFolder` is asked only about paths whose name already
    // matches.
    case TPatternTarget::ptaFileName: return MatchesString(TPath::ExtractFileName(pPath)) && !PathIsFolder(pPath);
    case TPatternTarget::ptaFolderName: return MatchesString(TPath::ExtractFileName(pPath)) && PathIsFolder(pPath);
    case TPatternTarget::ptaFullPath: return MatchesString(pPath);
    case TPatternTarget::ptaOwner:
      // A path that is neither an existing file nor a folder has no owner to compare, so it is a
      // plain non-match.
      if (!TFile::Exists(pPath) && !PathIsFolder(pPath)) return false;
      return MatchesString(TFile::GetOwnerNameOrError(pPath));
    case TPatternTarget::ptaParentFolderName: return MatchesString(TPath::GetParentFolderName(pPath));
    case TPatternTarget::ptaAnyParentFolderName: return MatchesAnyParentFolder(pPath);
    case TPatternTarget::ptaFileContent: return MatchesFileContent(std::string(pPath), false);
    case TPatternTarget::ptaFileContentCaseInsensitive: return MatchesFileContent(std::string(pPath), true);
    case TPatternTarget::ptaFileType: {
      // A type given as a name ("Makefile") or as an extension (".txt").
      const std::string name = TPath::ExtractFileName(pPath);
      return MatchesString(name) || MatchesString(TPath::ExtractFileExtension(name, 0));
    }
  }
  throw EUnknownEnumException::CreateFor(*fTargetKind);
}

bool TCustomPattern::Matches(const IMetaDataFormatter& pEnumerator, bool pConsiderPatternType) const {
  return ApplyPatternType(RawMatchesItem(pEnumerator), pConsiderPatternType);
}

bool TCustomPattern::RawMatchesItem(const IMetaDataFormatter& pEnumerator) const {
  // One text buffer per thread; items that hold their texts lend them instead.
  // Each test below reads one column once.
  thread_local std::string buffer;
  // The returned text may lie in `buffer`, which the next call can overwrite, so use each result
  // before asking for another column.
  const auto value = [&pEnumerator](TViewType viewType) {
    return pEnumerator.GetFormattedText(PatternViewColumn(viewType), buffer);
  };
  const auto isFolder = [&pEnumerator] {
    const auto* hierarchical = dynamic_cast<const IHierarchicalBase*>(&pEnumerator);
    return hierarchical != nullptr && hierarchical->IsFolder();
  };
  if (TargetIs(TPatternTarget::ptaObjectName)) return MatchesString(value(TViewType::vt_Name));
  if (TargetIs(TPatternTarget::ptaFileName)) return !isFolder() && MatchesString(value(TViewType::vt_Name));
  if (TargetIs(TPatternTarget::ptaFolderName)) return isFolder() && MatchesString(value(TViewType::vt_Name));
  if (TargetIs(TPatternTarget::ptaOwner)) {
    // A pattern such as "S-1-5-*" is compared with the owner's SID, one such as "root" with the
    // owner's name. The prefix must stand at the very start and in upper case.
    const bool isSidText = fPattern.starts_with("S-1-");
    return MatchesString(value(isSidText ? TViewType::vt_OwnerSID : TViewType::vt_Owner));
  }
  if (TargetIs(TPatternTarget::ptaParentFolderName)) {
    return MatchesString(TPath::GetParentFolderName(value(TViewType::vt_FullPath)));
  }
  if (TargetIs(TPatternTarget::ptaAnyParentFolderName)) return MatchesAnyParentFolder(value(TViewType::vt_FullPath));
  if (TargetIs(TPatternTarget::ptaFileContent)) return MatchesItemContent(pEnumerator, false);
  if (TargetIs(TPatternTarget::ptaFileContentCaseInsensitive)) return MatchesItemContent(pEnumerator, true);
  if (TargetIs(TPatternTarget::ptaFileType)) {
    // As for paths: the name first (group masks such as "*.env.local" or
    // "*mbox" are written for names), then the extension.
    return MatchesString(value(TViewType::vt_Name)) || MatchesString(value(TViewType::vt_Extension));
  }
  // Serves the full path target and every column without a predefined kind, by testing the
  // column's own text.
  return MatchesString(pEnumerator.GetFormattedText(fPatternTarget, buffer));
}

bool TCustomPattern::MatchesFileContent(const std::string& fileName, bool ignoreCase) const {
  return TFileContentSearch::FileContains(fileName, SplitContentPatternTerms(fPattern), ignoreCase, false,
                                          fCancellationToken);
}

bool TCustomPattern::MatchesItemContent(const IMetaDataFormatter& pEnumerator, bool ignoreCase) const {
  const auto* hierarchical = dynamic_cast<const IHierarchicalBase*>(&pEnumerator);
  if (hierarchical != nullptr) {
    if (hierarchical->IsFolder()) return false;
    const std::string prefix = hierarchical->GetProtocolPrefix();
    // Items with these prefixes are searched through their full path as files; others must offer a
    // stream or a temporary file. Items that are not hierarchical skip the folder and prefix tests
    // altogether.
    if (prefix == "file:" || prefix == "webdav:" || prefix == "vdisk:") {
      return MatchesFileContent(pEnumerator.GetFormattedString(PatternViewColumn(TViewType::vt_FullPath)), ignoreCase);
    }
  }
  // `dynamic_cast` cannot remove `const`, and the two interfaces tried below are used through
  // non-const pointers.
  auto* mutableItem = const_cast<IMetaDataFormatter*>(&pEnumerator);
  if (auto* streamSource = dynamic_cast<IContentStream*>(mutableItem)) {
    try {
      const std::unique_ptr<TStream> stream = streamSource->OpenContentStream();
      // A stream carries no file name, so the extension is passed along to tell the search what
      // type of content it holds.
      const std::string extension = pEnumerator.GetFormattedString(PatternViewColumn(TViewType::vt_Extension));
      return TFileContentSearch::FileContains(*stream, extension, SplitContentPatternTerms(fPattern), ignoreCase,
                                              false, fCancellationToken);
    } catch (const EFileStreamError& error) {
      // Rethrown with the same text and code, so callers meet one exception type for both this and
      // the unsupported case below.
      throw EOSError(error.what(), error.ErrorCode());
    }
  }
  if (auto* temporaryFile = dynamic_cast<ITemporaryFile*>(mutableItem)) {
    return MatchesFileContent(temporaryFile->GetFilePath(), ignoreCase);
  }
  throw EOSError(Translate("This scan target is not supported by the content search."), 50);
}

bool TCustomPattern::FullPathCanBeReached(std::string_view pFullPath) const {
  // "*" spans folders, so a mask such as /home/*/Documents/* reaches every
  // folder below /home: pruning only ever saves folders beside the fixed
  // leading part of the mask.
  const std::string cp = GetConvertedPattern();
  // A mask that does not start at a root can match below any folder, so nothing may be pruned.
  if (!TPath::IsRooted(cp)) return true;
  if (TPath::IsSubPathOf(pFullPath, cp, false)) return true;
  const std::string p1 = cp.substr(0, cp.find('*'));
  if (StartsTextLocale(pFullPath, p1)) return true;
  // Covers a "?" before the first "*": for "/data/log?x*", `p2` is "/data/log" and the last part
  // of `p1` is "log?x", so the folder "/data/log1x" is accepted although it does not start with
  // `p1`.
  const std::string p2 = cp.substr(0, cp.find_first_of("*?"));
  if (StartsTextLocale(pFullPath, p2) &&
      MatchesMask(TPath::ExtractFileName(pFullPath), TPath::ExtractFileName(p1))) {
    return true;
  }
  // The trailing delimiter must go before counting, or "/home/" would seem one level deeper than
  // "/home".
  const std::string folder = TPath::ExcludeTrailingPathDelimiter(pFullPath);
  const auto delimiters = static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
  std::size_t cut = std::string::npos;
  std::size_t seen = 0;
  for (std::size_t index = 0; index < cp.size(); ++index) {
    if (cp[index] == '/' && seen++ == delimiters) {
      cut = index;
      break;
    }
  }
  return MatchesMask(folder, std::string_view(cp).substr(0, cut));
}

}  // namespace qel
