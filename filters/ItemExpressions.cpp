/*
 * Decides whether a scanned item passes, either by the bits of its attribute column or by whether
 * the target of its link exists. The attribute presets add no test of their own: their
 * constructors choose a set and a negation, and the base class matches with them. The link
 * expression stores no set and goes to the file system on each match. Each expression also renders
 * itself as display text, canonical text, search query and JSON, where the link expression raises
 * for the last two.
 */
#include "filters/ItemExpressions.h"

#include <string>
#include <string_view>

#include "columns/MetaDataHelper.h"
#include "columns/ViewTypes.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/files/File.h"
#include "core/paths/ShellPaths.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "filters/ExpressionTexts.h"
#include "filters/MatchResult.h"
#include "platform/FileSystem.h"
#include "platform/OsError.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TAttributeExpression);
QEL_REGISTER_PERSISTENT_CLASS(TSkipOfflineFilesExpression);
QEL_REGISTER_PERSISTENT_CLASS(TFilesAndFoldersExpression);
QEL_REGISTER_PERSISTENT_CLASS(TInvalidShortcutExpression);

namespace {

// Bit positions, not masks: directory is 4, so its value in the attribute word is 1 << 4 = 16.
constexpr int kItemExpressionDirectoryBit = 4;
constexpr int kItemExpressionReparsePointBit = 10;
constexpr int kItemExpressionOfflineBit = 12;
constexpr int kItemExpressionStreamsBit = 15;

// Serves both as the canonical text and as the key given to Translate, so changing it affects
// both.
constexpr std::string_view kInvalidLinkText = "Link with invalid target";

TShellColumnId AttributeExpressionColumn() { return TViewTypeHelper::ToMetaData(TViewType::vt_Attributes); }

TAttributes AttributeSetOf(int bit) { return TAttributes().Include(bit); }

// A file or folder (or anything else) is there, links followed to the end.
bool InvalidLinkTargetExists(const std::string& target) {
  platform::TFileStatus status;
  // Any status other than ERROR_SUCCESS counts as absent.
  return platform::QueryFileStatus(target, true, status) == platform::winerror::ERROR_SUCCESS;
}

}  // namespace

// --- TAttributeExpression ---

void TAttributeExpression::DeclareProperties(TPropertyTable<TAttributeExpression>& table) {
  // The set is stored as its number under this name; filters already saved depend on the name. The
  // presets declare no properties themselves.
  table.Add("Value", &TAttributeExpression::GetStoredAttributes, &TAttributeExpression::SetStoredAttributes);
}

// The column is set here because Matches and ToJSON look it up through MetaData().
TAttributeExpression::TAttributeExpression() { SetMetaData(AttributeExpressionColumn()); }

TAttributeExpression::TAttributeExpression(TAttributes pAttributes, bool pNegateCondition)
    : TMetaDataExpression(AttributeExpressionColumn(), pNegateCondition), fAttributes(pAttributes) {}

std::string TAttributeExpression::ValuesText() const {
  std::string text;
  // Walks upward from bit 0, which gives the order of the names: bits 1 and 2 become "Hidden,
  // System".
  for (int bit = 0; bit < 32; ++bit) {
    if (!fAttributes.Contains(bit)) continue;
    if (!text.empty()) text += ", ";
    text += TAttributesHelper::GetAttributeDisplayName(bit);
  }
  return text;
}

void TAttributeExpression::SetValuesText(const std::string& Value) {
  // Replaces the whole set rather than adding to it. The input is letters, not the names
  // ValuesText returns. If parsing raises, the assignment is not reached and the old set stays.
  fAttributes = TAttributesHelper::FromString(Value);
}

TMatchResultPtr TAttributeExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  const TAttributes present =
      TAttributesHelper::FromFileAttributes(static_cast<std::uint32_t>(pHierarchicalBase.GetPlainValue(MetaData())));
  const std::uint32_t common = present.Bits() & fAttributes.Bits();
  // Negation is not the plain opposite: it asks for none of the bits, not for "not all". With
  // hidden and system (2 + 4 = 6) and an item that is just hidden, common is 2, which is neither 6
  // nor 0, so both forms fail. With an empty set common is 0 and both forms match.
  const bool matched = Negated() ? common == 0 : common == fAttributes.Bits();
  return matched ? MatchResult() : TMatchResult::NoMatch();
}

TExpressionPtr TAttributeExpression::Clone() const {
  auto clone = New<TAttributeExpression>(fAttributes, Negated());
  // The constructor takes the set and the negation but not the active flag, so that is copied
  // separately.
  clone->SetActive(GetActive());
  return clone;
}

bool TAttributeExpression::Equals(const IExpression* pExpression) const {
  // The base comparison runs first; the cast then gives access to the other set.
  if (!TMetaDataExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const TAttributeExpression*>(pExpression);
  return other != nullptr && other->fAttributes == fAttributes;
}

bool TAttributeExpression::RequiresLinkAndStreamData() const { return fAttributes.Contains(kItemExpressionStreamsBit); }

std::string TAttributeExpression::AttributesText(bool translated) const {
  const std::string_view text = Negated() ? "Attributes [{0}] not set" : "Attributes [{0}] set";
  // The template is translated before the letters are filled in, so one key serves every set. The
  // canonical form skips translation and does not vary with the language.
  return FormatPlaceholders(translated ? Translate(text) : std::string(text), TAttributesHelper::ToString(fAttributes));
}

std::string TAttributeExpression::GetDisplayText() const { return AttributesText(true); }

std::string TAttributeExpression::ToCanonicalString() const { return AttributesText(false); }

std::string TAttributeExpression::ToSearchQuery() const {
  // Other bits are left out of the query, and a set without the folder bit gives an empty string.
  if (!fAttributes.Contains(kItemExpressionDirectoryBit)) return {};
  return Negated() ? "(IsContainer=false)" : "(IsContainer=true)";
}

std::string TAttributeExpression::ToJSON() const {
  // The value is the sum of the bits in decimal: hidden and system give "6".
  return JsonCondition(TMetaDataHelper::GetPropertyName(MetaData()), Negated() ? "NotLike" : "Like",
                       std::to_string(TAttributesHelper::ToFileAttributes(fAttributes)));
}

// --- TSkipOfflineFilesExpression ---

TSkipOfflineFilesExpression::TSkipOfflineFilesExpression()
    : TAttributeExpression(AttributeSetOf(kItemExpressionOfflineBit), true) {}

void TSkipOfflineFilesExpression::Negate() {
  // The constructor passes the negation as an argument, so neither construction nor Clone comes
  // through here.
  throw EInvalidOperation("This type of expression is negated by default must not be negated again.");
}

TExpressionPtr TSkipOfflineFilesExpression::Clone() const {
  auto clone = New<TSkipOfflineFilesExpression>();
  clone->SetActive(GetActive());
  return clone;
}

std::string TSkipOfflineFilesExpression::GetDisplayText() const { return Translate("Skip offline files"); }

// --- TFilesAndFoldersExpression ---

TFilesAndFoldersExpression::TFilesAndFoldersExpression(TFilesFolders pFilesAndFolders)
    : TAttributeExpression(pFilesAndFolders == TFilesFolders::ffFilesAndFolders
                               ? TAttributes()
                               : AttributeSetOf(kItemExpressionDirectoryBit),
                           pFilesAndFolders == TFilesFolders::ffFilesOnly) {}

TFilesFolders TFilesAndFoldersExpression::FilesAndFolders() const {
  // The folder bit is checked before the negation, because a negated empty set still restricts
  // nothing.
  if (!Attributes().Contains(kItemExpressionDirectoryBit)) return TFilesFolders::ffFilesAndFolders;
  return Negated() ? TFilesFolders::ffFilesOnly : TFilesFolders::ffFoldersOnly;
}

TExpressionPtr TFilesAndFoldersExpression::Clone() const {
  // The set and the negation themselves, so that a clone tests what this one tests.
  auto clone = New<TFilesAndFoldersExpression>();
  clone->SetAttributes(Attributes());
  // The new object starts as the empty set without negation. Cloning by kind instead would lose
  // the negation of an empty set.
  if (Negated()) clone->Negate();
  clone->SetActive(GetActive());
  return clone;
}

std::string TFilesAndFoldersExpression::GetDisplayText() const {
  switch (FilesAndFolders()) {
    case TFilesFolders::ffFilesOnly: return Translate("Include files only");
    case TFilesFolders::ffFoldersOnly: return Translate("Include folders only");
    case TFilesFolders::ffFilesAndFolders: break;
  }
  return Translate("Include files and folders");
}

// --- TInvalidShortcutExpression ---

bool TInvalidShortcutExpression::IsInvalidLink(const IMetaDataFormatter& item) {
  const std::string path = item.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath));
  std::string target;
  // The extension is checked first, so a .lnk path is read as a shortcut whatever its attributes
  // are. Its target has variables expanded; a reparse target is taken as it stands.
  if (EndsTextAscii(path, ".lnk")) {
    target = ExpandPathVariables(TFile::GetShortcutTarget(path));
  } else if (GetItemAttributes(item).Contains(kItemExpressionReparsePointBit)) {
    target = TFile::ResolveReparsePoint(path, false, false).Destination;
  } else {
    return false;
  }
  // URLs and unexpanded variables cannot be checked here.
  if (target.empty() || target.find("://") != std::string::npos || target.find('%') != std::string::npos) return false;
  // The network check comes first, so a target on a share is never queried and does not count as
  // invalid.
  return !IsNetworkPath(target) && !InvalidLinkTargetExists(target);
}

TMatchResultPtr TInvalidShortcutExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  // No match when both flags agree: a broken link under negation, or an intact one without it.
  if (IsInvalidLink(pHierarchicalBase) == Negated()) return TMatchResult::NoMatch();
  // The result is built on the first match and reused. Its reason reads the negation at that
  // moment, so call Negate before matching starts.
  return TMatchResult::Lend(*fMatchResult.GetOrInstallPointer([this] {
    const std::string reason =
        Negated() ? Translate("Is not") + ": " + Translate(kInvalidLinkText) : Translate(kInvalidLinkText);
    return std::shared_ptr<const IMatchResult>(New<TMatchResult>(reason));
  }));
}

TExpressionPtr TInvalidShortcutExpression::Clone() const {
  auto clone = New<TInvalidShortcutExpression>();
  if (Negated()) clone->Negate();
  clone->SetActive(GetActive());
  return clone;
}

std::string TInvalidShortcutExpression::ToString() const { return Translate(kInvalidLinkText); }

std::string TInvalidShortcutExpression::ToCanonicalString() const { return std::string(kInvalidLinkText); }

std::string TInvalidShortcutExpression::ToSearchQuery() const {
  // Raises instead of returning an empty string, which is what an attribute set without a query
  // returns.
  throw EInvalidOperation("There is no suitable query to check if a shortcut is invalid on SharePoint.");
}

std::string TInvalidShortcutExpression::ToJSON() const {
  throw EInvalidOperation("There is no suitable query to check if a shortcut is invalid.");
}

}  // namespace qel
