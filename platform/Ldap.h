#pragma once
// A thin layer over libldap: one connection to a directory server, bound
// with a Kerberos ticket (SASL GSSAPI), a name and password, or anonymously,
// and subtree searches that return whole entries. Failures raise TLdapError
// with libldap's text.

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// libldap's handle; its header stays out of the callers.
struct ldap;

namespace qel::platform {

class TLdapError : public std::runtime_error {
 public:
  TLdapError(int code, const std::string& message) : std::runtime_error(message), fCode(code) {}
  // libldap's result code (LDAP_...).
  [[nodiscard]] int Code() const noexcept { return fCode; }

 private:
  int fCode;
};

struct TLdapAttribute {
  std::string Name;  // as the server spells it
  std::vector<std::string> Values;
};

struct TLdapEntry {
  std::string Dn;
  std::vector<TLdapAttribute> Attributes;
};

class TLdapConnection {
 public:
  // Nothing is sent before the first bind or search. The timeout bounds
  // connecting and each search; uri is "ldap://host[:port]".
  TLdapConnection(const std::string& uri, std::chrono::seconds timeout);
  ~TLdapConnection();
  TLdapConnection(const TLdapConnection&) = delete;
  TLdapConnection& operator=(const TLdapConnection&) = delete;
  TLdapConnection(TLdapConnection&&) noexcept = default;
  TLdapConnection& operator=(TLdapConnection&&) noexcept = default;

  // SASL GSSAPI with the caller's Kerberos ticket.
  void BindKerberos();
  // A simple bind; an empty name and password bind anonymously.
  void BindSimple(const std::string& dn, const std::string& password);

  // The entries of the subtree below baseDn that match the filter, with the
  // attributes asked for (all user attributes when none are).
  [[nodiscard]] std::vector<TLdapEntry> Search(const std::string& baseDn, const std::string& filter,
                                               const std::vector<std::string>& attributes);

 private:
  struct TUnbind {
    void operator()(ldap* handle) const noexcept;
  };
  std::unique_ptr<ldap, TUnbind> fHandle;
  std::chrono::seconds fTimeout;
};

// The value as it may stand in a search filter: "*", "(", ")", "\" and NUL
// are written as "\" and two hex digits, so that the value only ever matches
// itself.
[[nodiscard]] std::string LdapEscapeFilterValue(std::string_view value);

}  // namespace qel::platform
