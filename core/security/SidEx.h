#pragma once
// A SID with its account name, looked up the first time it is asked for.

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/security/LogonName.h"
#include "core/security/Sid.h"

namespace qel {

class TSIDEx {
 public:
  TSIDEx() = default;
  // A SID without a name yet.
  TSIDEx(TSid sid) : fSID(std::move(sid)) {}  // NOLINT: converts like the SID it holds
  TSIDEx(TSid sid, std::string_view userName) : fSID(std::move(sid)), fLogonName(TLogonName::Create(userName, false)) {}
  TSIDEx(TSid sid, TLogonName logonName) : fSID(std::move(sid)), fLogonName(std::move(logonName)) {}

  [[nodiscard]] TSIDEx Clone() const { return *this; }
  void Free() { fSID = TSid(); }

  [[nodiscard]] const TSid& Sid() const noexcept { return fSID; }
  operator const TSid&() const noexcept { return fSID; }  // NOLINT

  [[nodiscard]] bool Equals(const TSid& right) const noexcept { return SidsEqual(fSID, right); }

  // The account name, looked up once (through the SID name cache) on the
  // given computer when there is one.
  const TLogonName& LogonName(std::string_view remoteSystemName);
  // The same, asking for the computer only when the name is not cached yet.
  const TLogonName& LogonName(const std::function<std::string()>& remoteSystemName);

 private:
  TSid fSID;
  TLogonName fLogonName;
};

}  // namespace qel
