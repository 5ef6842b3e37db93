#include "filters/PermissionExpression.h"

#include <algorithm>
#include <string_view>

#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/Exceptions.h"
#include "core/Translate.h"
#include "core/security/AccessControlList.h"
#include "core/security/FileSecurity.h"
#include "core/security/Sid.h"
#include "core/security/User.h"
#include "core/text/Placeholders.h"
#include "core/text/TextCompare.h"
#include "filters/MatchResult.h"
#include "filters/PatternModel.h"
#include "platform/SecurityAcl.h"
#include "platform/SecurityProvider.h"

namespace qel {

QEL_REGISTER_PERSISTENT_CLASS(TPermissionExpression);

namespace {

// The file rights that the four generic bits of a setting stand for.
constexpr TAccessRights kPermissionReadData = 0x1;
constexpr TAccessRights kPermissionWriteData = 0x2;
constexpr TAccessRights kPermissionExecute = 0x20;
constexpr TAccessRights kPermissionWriteOwner = 0x80000;

// The account name that stands for every account, as typed in any language.
bool PermissionNamesEveryAccount(std::string_view name) {
  return SameTextAscii(name, "Anyone") || SameTextAscii(name, Translate("Anyone"));
}

// Local and SSH items report why their security cannot be read; on other
// scan targets an unreadable security simply does not match.
bool PermissionErrorsPropagate(const IMetaDataFormatter& item) {
  const auto* scanned = dynamic_cast<const IHierarchicalBase*>(&item);
  const std::string prefix = scanned != nullptr
                                 ? scanned->GetProtocolPrefix()
                                 : item.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_ProtocolPrefix));
  return prefix.empty() || prefix == "file:" || prefix == "ssh:";
}

// The entry's trustee is the account: by name, as everyone, or (with groups)
// as one of the account's groups. trustee gets the entry's account name.
bool PermissionTrusteeQualifies(TAccessControlElement& entry, const std::string& username,
                                const std::vector<std::string>* groups, std::string& trustee) {
  const TLogonName logonName = entry.LogonName();
  trustee = logonName.Name;
  if (PermissionNamesEveryAccount(username) || PermissionNamesEveryAccount(trustee) || entry.SID() == TSid::Everyone())
    return true;
  if (SameTextAscii(trustee, username)) return true;
  // A name typed with its domain ("Unix Group\staff") names the same account.
  if (username.find('\\') != std::string::npos && !logonName.Domain.empty() &&
      SameTextAscii(logonName.Domain + "\\" + logonName.Name, username))
    return true;
  return groups != nullptr && std::any_of(groups->begin(), groups->end(),
                                          [&](const std::string& group) { return SameTextAscii(group, trustee); });
}

}  // namespace

// --- TStoredPermissionSetting ---

void TStoredPermissionSetting::DeclareProperties(TPropertyTable<TStoredPermissionSetting>& table) {
  table.Add("Username", &TPermissionSetting::Username);
  table.Add("Inheritance", &TStoredPermissionSetting::GetInheritance, &TStoredPermissionSetting::SetInheritance);
  table.Add("AccessRights", &TPermissionSetting::AccessRights);
}

void TStoredPermissionSetting::SetInheritance(TAclInheritance value) {
  const bool known = value == TAclInheritance::aiInheritedOnly || value == TAclInheritance::aiNonInheritedOnly;
  Inheritance = known ? value : TAclInheritance::aiAll;
}

// --- TPermissionExpression ---

void TPermissionExpression::DeclareProperties(TPropertyTable<TPermissionExpression>& table) {
  table.Add("Value", &TPermissionExpression::fValue);
  table.Add("AccessTypes", &TPermissionExpression::fAccessTypes);
  table.Add("IncludeParentGroups", &TPermissionExpression::fIncludeParentGroups);
}

TPermissionExpression::TPermissionExpression(const TPermissionSetting& pValue, TAccessElementTypes pAccessTypes,
                                             bool pIncludeParentGroups)
    : fAccessTypes(pAccessTypes), fIncludeParentGroups(pIncludeParentGroups) {
  static_cast<TPermissionSetting&>(fValue) = pValue;
  fValue.SetInheritance(pValue.Inheritance);
}

TAccessRights TPermissionExpression::RequiredRights(TAccessRights accessRights) noexcept {
  TAccessRights required = 0;
  for (unsigned bit = 0; bit < 32; ++bit) {
    const TAccessRights flag = TAccessRights{1} << bit;
    if ((accessRights & flag) == 0) continue;
    switch (bit) {
      case 31: required |= kPermissionReadData; break;
      case 30: required |= kPermissionWriteData; break;
      case 29: required |= kPermissionExecute; break;
      case 28: required |= kPermissionWriteOwner; break;
      default: required |= flag; break;
    }
  }
  return required;
}

const std::vector<std::string>& TPermissionExpression::ParentGroups() const {
  // A failed lookup leaves the flag unset, so the next test tries again.
  std::call_once(fParentGroupsFilled, [this] {
    std::vector<std::string> groups;
    const auto addGroup = [&groups](const std::string& name) {
      if (std::find(groups.begin(), groups.end(), name) == groups.end()) groups.push_back(name);
    };
    // Unix groups hold users only, so they add no groups of groups.
    for (const std::string& name : platform::SecurityProvider()->UserGroupNames(fValue.Username)) addGroup(name);
    // Directory groups come with the groups they belong to.
    std::vector<std::string> directoryGroups;
    TUser::GetAllGroups(fValue.Username, directoryGroups);
    for (const std::string& name : directoryGroups) addGroup(name);
    fParentGroups = std::move(groups);
  });
  return fParentGroups;
}

TMatchResultPtr TPermissionExpression::Matches(const IMetaDataFormatter& pHierarchicalBase) const {
  const TAccessRights required = RequiredRights(fValue.AccessRights);
  const std::vector<std::string>* groups = fIncludeParentGroups ? &ParentGroups() : nullptr;
  const TAccessElementTypes allowedAndDenied{TAccessElementType::aetAccessAllowed, TAccessElementType::aetAccessDenied};
  const bool noEffectiveAccess = fAccessTypes == TAccessElementTypes{TAccessElementType::aetNoEffectiveAccess};
  const bool everyType = fAccessTypes.Empty() || fAccessTypes == allowedAndDenied || noEffectiveAccess;
  const bool allowedOnly = fAccessTypes == TAccessElementTypes{TAccessElementType::aetAccessAllowed};
  const bool oneAccount = !PermissionNamesEveryAccount(fValue.Username);
  // The rights that entries of the account walked so far allow: a list is
  // read first-entry-wins, so a later denying entry no longer takes them.
  TAccessRights allowedSoFar = 0;
  try {
    TFileSecurity security(pHierarchicalBase.GetFormattedString(TViewTypeHelper::ToMetaData(TViewType::vt_FullPath)));
    TAccessControlList& list = security.GetAccessControlList();
    for (std::size_t index = 0; index < list.Count(); ++index) {
      TAccessControlElement& entry = list[index];
      if (fValue.Inheritance == TAclInheritance::aiInheritedOnly && !entry.IsInherited()) continue;
      if (fValue.Inheritance == TAclInheritance::aiNonInheritedOnly && entry.IsInherited()) continue;
      if (allowedOnly && oneAccount) {
        // An entry that denies the account a required right before anything
        // allowed it decides: allowing entries further on do not give it.
        const TAccessRights rights = platform::MapGenericFileRights(entry.AccessRights()) & required;
        const bool denied = entry.AccessElementType() == TAccessElementType::aetAccessDenied;
        // An allowing entry with all the rights is judged below; one with
        // some of them keeps them from later denying entries.
        const bool counts = denied ? (rights & ~allowedSoFar) != 0 : rights != 0 && rights != required;
        std::string ignored;
        if (counts && PermissionTrusteeQualifies(entry, fValue.Username, groups, ignored)) {
          if (denied) return TMatchResult::NoMatch();
          allowedSoFar |= rights;
        }
      }
      if (!everyType && fAccessTypes != TAccessElementTypes{entry.AccessElementType()}) continue;
      if ((platform::MapGenericFileRights(entry.AccessRights()) & required) != required) continue;
      std::string trustee;
      if (!PermissionTrusteeQualifies(entry, fValue.Username, groups, trustee)) continue;

      if (noEffectiveAccess) {
        if (entry.AccessElementType() != TAccessElementType::aetAccessDenied) return TMatchResult::NoMatch();
        return New<TMatchResult>(Translate("Access explicitly denied for this user or any parent group"));
      }
      std::string reason = ToString();
      if (fIncludeParentGroups && !SameTextAscii(trustee, fValue.Username))
        reason += " " + FormatPlaceholders(Translate("(as member of group: \"{0}\")"), trustee);
      return New<TMatchResult>(std::move(reason));
    }
  } catch (const EOSError&) {
    if (PermissionErrorsPropagate(pHierarchicalBase)) throw;
    return TMatchResult::NoMatch();
  }
  if (noEffectiveAccess)
    return New<TMatchResult>(Translate("No \"Access allowed\" permission found for this user or any parent group"));
  return TMatchResult::NoMatch();
}

std::string TPermissionExpression::ToString() const {
  std::string text;
  if (fAccessTypes == TAccessElementTypes{TAccessElementType::aetAccessAllowed})
    text = AccessElementTypeToString(TAccessElementType::aetAccessAllowed);
  else if (fAccessTypes == TAccessElementTypes{TAccessElementType::aetAccessDenied})
    text = AccessElementTypeToString(TAccessElementType::aetAccessDenied);
  else if (fAccessTypes == TAccessElementTypes{TAccessElementType::aetNoEffectiveAccess})
    text = AccessElementTypeToString(TAccessElementType::aetNoEffectiveAccess);
  else
    text = Translate("Permission set");
  return text + " | " + fValue.ToString();
}

std::string TPermissionExpression::ToCanonicalString() const {
  std::string text = ToString();
  if (fIncludeParentGroups) text += " | " + Translate("Include parent groups");
  return text;
}

std::string TPermissionExpression::ToSearchQuery() const {
  throw EInvalidOperation(Translate("There is no suitable query to get the permissions."));
}

std::string TPermissionExpression::ToJSON() const {
  throw EInvalidOperation(Translate("There is no suitable query to get the permissions."));
}

bool TPermissionExpression::Equals(const IExpression* pExpression) const {
  if (!TBaseExpression::Equals(pExpression)) return false;
  const auto* other = dynamic_cast<const TPermissionExpression*>(pExpression);
  return other != nullptr && other->fValue.Username == fValue.Username &&
         other->fValue.Inheritance == fValue.Inheritance && other->fValue.AccessRights == fValue.AccessRights &&
         other->fAccessTypes == fAccessTypes && other->fIncludeParentGroups == fIncludeParentGroups;
}

TExpressionPtr TPermissionExpression::Clone() const {
  auto clone = New<TPermissionExpression>(fValue, fAccessTypes, fIncludeParentGroups);
  clone->SetActive(GetActive());
  return clone;
}

}  // namespace qel
