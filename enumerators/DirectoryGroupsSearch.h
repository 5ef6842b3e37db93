#pragma once
// The directory search over LDAP that the group enumerators and the account
// layer ask (TDirectorySearch). A base path is "LDAP://" followed by a domain
// ("corp.example.com", searched from DC=corp,DC=example,DC=com on the
// domain's own name) or by a server and a distinguished name
// ("LDAP://dc1:389/OU=Staff,DC=corp"). Each found entry is one row with a line
// "attribute=value" per value of the attributes asked for, in the order asked
// and spelt as asked; "distinguishedName" gives the entry's name where the
// server keeps no such attribute.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Core.h"
#include "core/security/Network.h"

namespace qel {

struct TLdapDirectoryOptions {
  // "ldap://host:port" to ask instead of the server of the base path.
  std::string ServerUri;
  // Bind with the user's Kerberos ticket first, when there is one.
  bool Kerberos = true;
  // The simple bind without a ticket; both empty: anonymous.
  std::string BindDn;
  std::string Password;
  std::chrono::seconds Timeout{15};
};

// Where a base path points: the server to ask and the subtree to search.
struct TDirectoryLocation {
  std::string ServerUri;
  std::string BaseDn;
};

// EADSISearchException for a path that is not "LDAP://...".
[[nodiscard]] TDirectoryLocation ParseDirectoryPath(std::string_view basePath);

class TLdapDirectorySearch final : public TInterfacedObject, public virtual IDirectorySearch {
 public:
  explicit TLdapDirectorySearch(TLdapDirectoryOptions options = {}) : fOptions(std::move(options)) {}

  // One connection per search; every failure is an EADSISearchException.
  [[nodiscard]] std::vector<std::vector<std::string>> Search(std::string_view basePath, std::string_view filter,
                                                             const std::vector<std::string>& attributes) override;

 private:
  const TLdapDirectoryOptions fOptions;
};

// Installs the LDAP search and the directory group enumerators, so that the
// account layer (domain administrators, group membership in the permission
// filter) sees the groups of the directory.
void InstallDirectoryGroups(TLdapDirectoryOptions options = {});

}  // namespace qel
