/*
 * Implements what filter expressions share: stored properties, combination, equality and facts
 * about the tested item. Equality is layered: each Equals asks its base class first and then
 * compares the one field its own class adds. Null and a different class are therefore settled at
 * the bottom, before a derived field is looked at.
 */
#include "filters/Expressions.h"

#include <algorithm>
#include <array>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "filters/MatchResult.h"
#include "filters/MultiExpression.h"
#include "filters/PatternMatchingEx.h"
#include "filters/PatternModel.h"
#include "options/global/ObjectXML.h"

namespace qel {

namespace {

// The Win32 offline attribute (0x1000).
constexpr int kOfflineAttributeBit = 12;

// Casting the address gives null for an item without the interface, where a reference cast would
// throw. The result points into the item and lives no longer than it.
const IHierarchicalBase* ScannedItemOf(const IMetaDataFormatter& item) {
  return dynamic_cast<const IHierarchicalBase*>(&item);
}

}  // namespace

// --- TBaseExpression ---

void TBaseExpression::DeclareProperties(TPropertyTable<TBaseExpression>& table) {
  // Pointers to virtual members dispatch on the object, so a subclass's override of either
  // accessor is used here too.
  table.Add("Active", &TBaseExpression::GetActive, &TBaseExpression::SetActive);
}

// Self() needs a node already owned by a shared_ptr; otherwise shared_from_this throws
// std::bad_weak_ptr.
std::shared_ptr<IMultiExpression> TBaseExpression::CombineAnd(const TExpressionPtr& pExpression) {
  return TMultiExpression::Combine<TExpressionAnd>({Self(), pExpression});
}

std::shared_ptr<IMultiExpression> TBaseExpression::CombineOr(const TExpressionPtr& pExpression) {
  return TMultiExpression::Combine<TExpressionOr>({Self(), pExpression});
}

std::string TBaseExpression::ToXMLString() const {
  // In a const method shared_from_this yields a pointer to const, hence the cast for the writer.
  return WriteObjectToXMLString(std::const_pointer_cast<TBaseExpression>(shared_from_this()));
}

// Two null pointers do not count as the same type, nor do objects without class information.
bool TBaseExpression::HaveSameType(const IExpression* pExpression1, const IExpression* pExpression2) {
  if (pExpression1 == nullptr || pExpression2 == nullptr) return false;
  const TClassInfo* first = ClassInfoOf(pExpression1);
  const TClassInfo* second = ClassInfoOf(pExpression2);
  return first != nullptr && second != nullptr && first->Name() == second->Name();
}

bool TBaseExpression::Equals(const IExpression* pExpression) const {
  return pExpression != nullptr && HaveSameType(this, pExpression) && pExpression->GetActive() == fActive;
}

bool TBaseExpression::IsFolder(const IMetaDataFormatter& item) {
  const IHierarchicalBase* scanned = ScannedItemOf(item);
  return scanned != nullptr && scanned->IsFolder();
}

TAttributes TBaseExpression::GetItemAttributes(const IMetaDataFormatter& item) {
  const IHierarchicalBase* scanned = ScannedItemOf(item);
  return scanned != nullptr ? scanned->GetAttributes() : TAttributes();
}

bool TBaseExpression::IsOffline(const IMetaDataFormatter& item) {
  // Contains is given the bit's number, not the mask: 1 << 12 is 0x1000.
  return GetItemAttributes(item).Contains(kOfflineAttributeBit);
}

// --- TNegatableExpression ---

void TNegatableExpression::DeclareProperties(TPropertyTable<TNegatableExpression>& table) {
  // Bound to the field because Negate only toggles and cannot set a given value.
  table.Add("Negated", &TNegatableExpression::fNegateCondition);
}

bool TNegatableExpression::Equals(const IExpression* pExpression) const {
  if (!TBaseExpression::Equals(pExpression)) return false;
  const auto* negatable = dynamic_cast<const INegatable*>(pExpression);
  return negatable != nullptr && negatable->Negated() == fNegateCondition;
}

// --- TMetaDataExpression ---

void TMetaDataExpression::DeclareProperties(TPropertyTable<TMetaDataExpression>& table) {
  table.Add("MetaData", &TMetaDataExpression::fMetaData);
}

int TMetaDataExpression::Cost() const { return TPatternComparer::GetPatternTargetCost(fMetaData); }

// Example: two expressions on the same column, one of them negated, already differ in the base
// call, so their columns are not compared.
bool TMetaDataExpression::Equals(const IExpression* pExpression) const {
  if (!TNegatableExpression::Equals(pExpression)) return false;
  const auto* column = dynamic_cast<const IMetaDataExpression*>(pExpression);
  return column != nullptr && column->MetaData() == fMetaData;
}

bool TMetaDataExpression::RequiresFolderValues() const {
  // Built once, on the first call. Keep the 7 in step with the list: an extra entry does not
  // compile, but a missing one leaves a default-constructed id at the end of the array.
  static const std::array<TShellColumnId, 7> folderValueColumns = {
      TViewTypeHelper::ToMetaData(TViewType::vt_Size),         TViewTypeHelper::ToMetaData(TViewType::vt_Allocated),
      TViewTypeHelper::ToMetaData(TViewType::vt_Files),        TViewTypeHelper::ToMetaData(TViewType::vt_Folders),
      TViewTypeHelper::ToMetaData(TViewType::vt_LastAccess),   TViewTypeHelper::ToMetaData(TViewType::vt_CreationDate),
      TViewTypeHelper::ToMetaData(TViewType::vt_LastChange)};
  return std::find(folderValueColumns.begin(), folderValueColumns.end(), fMetaData) != folderValueColumns.end();
}

bool TMetaDataExpression::RequiresLinkAndStreamData() const {
  return fMetaData == TViewTypeHelper::ToMetaData(TViewType::vt_Hardlinks);
}

// The lambda runs only while no reason is installed, so anything that affects GetDisplayText must
// be set before the first match.
TMatchResultPtr TMetaDataExpression::MatchResult() const {
  return TMatchResult::Lend(*fMatchResult.GetOrInstallPointer(
      [this] { return std::shared_ptr<const IMatchResult>(New<TMatchResult>(GetDisplayText())); }));
}

}  // namespace qel
