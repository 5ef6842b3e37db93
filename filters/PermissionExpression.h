#pragma once
// Finds files and folders by their access-control lists: items where an
// account (directly, through everyone, or through the groups it belongs to)
// holds an entry that allows or denies given rights, or holds no allowing
// entry at all. Every test reads the item's security, so this is one of the
// costliest tests of a tree.
//
// Threads: the account's groups are looked up once, by the first test that
// needs them; everything else is only read while items are tested.

#include <mutex>
#include <string>
#include <vector>

#include "columns/PropertyValueProviders.h"
#include "core/security/AccessRights.h"
#include "core/security/PermissionSetting.h"
#include "core/xml/RTTIUtils.h"
#include "filters/ExpressionInterfaces.h"
#include "filters/Expressions.h"

namespace qel {

// The setting as the options store holds it: a section with the elements
// Username, Inheritance and AccessRights.
struct TStoredPermissionSetting : TPermissionSetting {
  QEL_PERSISTENT_RECORD(TStoredPermissionSetting)
  static void DeclareProperties(TPropertyTable<TStoredPermissionSetting>& table);

  // A stored value outside the enumeration (both "only" bits set) takes every entry.
  void SetInheritance(TAclInheritance value);
  [[nodiscard]] TAclInheritance GetInheritance() const { return Inheritance; }
};

class TPermissionExpression : public TBaseExpression,
                              public virtual ICloneable<IExpression>,
                              public virtual IPermissionsExpression {
  QEL_PERSISTENT_CLASS(TPermissionExpression, TBaseExpression)

 public:
  static void DeclareProperties(TPropertyTable<TPermissionExpression>& table);

  // For reading a stored expression back.
  TPermissionExpression() = default;
  TPermissionExpression(const TPermissionSetting& pValue, TAccessElementTypes pAccessTypes, bool pIncludeParentGroups);

  // --- IPermissionsExpression ---
  [[nodiscard]] TPermissionSetting Value() const override { return fValue; }
  [[nodiscard]] TAccessElementTypes AccessTypes() const override { return fAccessTypes; }
  // Entries of the account's groups count for the account.
  [[nodiscard]] bool IncludeParentGroups() const noexcept { return fIncludeParentGroups; }

  // "Access allowed | root: [Read data]" (the access type, or "Permission set").
  [[nodiscard]] std::string ToString() const override;
  // ToString, and whether group entries count.
  [[nodiscard]] std::string ToCanonicalString() const override;
  // Remote services cannot ask for permissions: both raise EInvalidOperation.
  [[nodiscard]] std::string ToSearchQuery() const override;
  [[nodiscard]] std::string ToJSON() const override;
  // Reads the item's security; an error raises for local and SSH items and
  // is no match for other scan targets.
  [[nodiscard]] TMatchResultPtr Matches(const IMetaDataFormatter& pHierarchicalBase) const override;
  [[nodiscard]] int Cost() const override { return 30; }
  // Class, Active, setting, access types and the group flag.
  [[nodiscard]] bool Equals(const IExpression* pExpression) const override;
  [[nodiscard]] TExpressionPtr Clone() const override;

  // The access mask an entry must grant for the setting's rights: the top
  // four bits ask for reading data, writing data, executing and changing the
  // owner; every other bit for itself.
  [[nodiscard]] static TAccessRights RequiredRights(TAccessRights accessRights) noexcept;

 private:
  // Names of the account's groups: its Unix groups and its directory groups
  // with the groups those belong to; filled once.
  [[nodiscard]] const std::vector<std::string>& ParentGroups() const;

  TStoredPermissionSetting fValue;
  TAccessElementTypes fAccessTypes;
  bool fIncludeParentGroups = false;
  mutable std::once_flag fParentGroupsFilled;
  mutable std::vector<std::string> fParentGroups;
};

}  // namespace qel
