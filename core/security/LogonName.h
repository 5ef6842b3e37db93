#pragma once
// Account names: name, domain (or computer) and whether the account is a
// group, shown in one of four formats.

#include <string>
#include <string_view>

#include "core/EnumTexts.h"

namespace qel {

QEL_ENUM(TUsernameFormat, unfUsernameOnly, unfUserAndDomainName, unfFullName, unfUserAndFullName);

// The format account names are shown in unless one is given; initially
// unfUsernameOnly.
[[nodiscard]] TUsernameFormat DefaultUsernameFormat() noexcept;
void SetDefaultUsernameFormat(TUsernameFormat format) noexcept;

struct TLogonName {
  std::string Name;    // without domain
  std::string Domain;  // may be empty
  bool IsGroup = false;

  // Splits at the first "\": domain before, name after; without "\" the
  // whole text is the name.
  [[nodiscard]] static TLogonName Create(std::string_view logonName, bool isGroup);

  // Raises EUnknownEnumException for a value outside the four formats.
  [[nodiscard]] std::string ToString(TUsernameFormat userNameFormat) const;
  [[nodiscard]] std::string ToString() const { return ToString(DefaultUsernameFormat()); }

  friend bool operator==(const TLogonName&, const TLogonName&) = default;
};

struct TUserInfoRecord {
  std::string fFullName;
  std::string fComment;

  void Reset() {
    fFullName.clear();
    fComment.clear();
  }
  friend bool operator==(const TUserInfoRecord&, const TUserInfoRecord&) = default;
};

QEL_ENUM(TExtendedUserInfo, uiFullName, uiComment);

}  // namespace qel
