/*
 * Answers directory searches over LDAP and makes that search the installed one. A search parses
 * the base path into a server and a base name, opens and binds a new connection, and turns each
 * entry found into a row of "attribute=value" lines. Path errors and LDAP errors both leave as
 * EADSISearchException, the type that the enumerators catch. InstallDirectoryGroups has to run
 * before enumerators can reach this search or the factory can make them.
 */
#include "enumerators/DirectoryGroupsSearch.h"

#include <optional>

#include "core/logging/DebugLog.h"
#include "core/security/SecurityErrors.h"
#include "core/text/TextCompare.h"
#include "enumerators/DirectoryGroupsEnumerator.h"
#include "platform/Ldap.h"

namespace qel {
namespace {

constexpr std::string_view kDirectoryPathPrefix = "LDAP://";

// "corp.example.com" as the distinguished name of its domain object.
std::string DomainToBaseDn(std::string_view domain) {
  std::string dn;
  while (!domain.empty()) {
    const std::size_t dot = domain.find('.');
    const std::string_view label = domain.substr(0, dot);
    if (!label.empty()) dn += (dn.empty() ? "DC=" : ",DC=") + std::string(label);
    // After the last label the rest must become empty: npos + 1 would wrap to 0 and the loop would
    // never end. "corp.example.com" passes through "example.com" and "com" and gives
    // "DC=corp,DC=example,DC=com".
    domain = dot == std::string_view::npos ? std::string_view() : domain.substr(dot + 1);
  }
  return dn;
}

// The lines of one entry for the attributes asked for.
std::vector<std::string> DirectoryRowOf(const platform::TLdapEntry& entry, const std::vector<std::string>& attributes) {
  std::vector<std::string> row;
  if (attributes.empty()) {
    for (const auto& attribute : entry.Attributes)
      for (const auto& value : attribute.Values) row.push_back(attribute.Name + "=" + value);
    return row;
  }
  for (const auto& asked : attributes) {
    bool found = false;
    for (const auto& attribute : entry.Attributes) {
      if (!SameTextAscii(attribute.Name, asked)) continue;
      found = true;
      // Written with the name as asked, not as the server spells it; the primary group lookup
      // compares its "primaryGroupID=" prefix with case.
      for (const auto& value : attribute.Values) row.push_back(asked + "=" + value);
    }
    // The entry's own name stands in when the server returns no such attribute.
    if (!found && SameTextAscii(asked, "distinguishedName")) row.push_back(asked + "=" + entry.Dn);
  }
  return row;
}

// Bound as the options say: the Kerberos ticket when it is accepted, else the
// simple bind (anonymous without a name).
platform::TLdapConnection ConnectToDirectory(const std::string& uri, const TLdapDirectoryOptions& options) {
  if (options.Kerberos) {
    std::optional<platform::TLdapConnection> connection;
    // Constructed outside the try, so only an error from the Kerberos bind leads on to the simple
    // bind. That one uses a fresh connection, as this one is gone by the end of the block.
    connection.emplace(uri, options.Timeout);
    try {
      connection->BindKerberos();
      return std::move(*connection);
    } catch (const platform::TLdapError& error) {
      TDebugLog::LogException("No Kerberos bind to " + uri + ", binding without a ticket", error);
    }
  }
  platform::TLdapConnection connection(uri, options.Timeout);
  connection.BindSimple(options.BindDn, options.Password);
  return connection;
}

}  // namespace

TDirectoryLocation ParseDirectoryPath(std::string_view basePath) {
  if (basePath.size() < kDirectoryPathPrefix.size() ||
      !SameTextAscii(basePath.substr(0, kDirectoryPathPrefix.size()), kDirectoryPathPrefix))
    throw EADSISearchException("Not a directory path: " + std::string(basePath));
  const std::string_view rest = basePath.substr(kDirectoryPathPrefix.size());
  const std::size_t slash = rest.find('/');
  const std::string_view server = rest.substr(0, slash);
  if (server.empty()) throw EADSISearchException("No server or domain in the directory path " + std::string(basePath));
  TDirectoryLocation location;
  location.ServerUri = "ldap://" + std::string(server);
  if (slash != std::string_view::npos && slash + 1 < rest.size()) {
    location.BaseDn = rest.substr(slash + 1);
  } else {
    const std::string_view domain = server.substr(0, server.find(':'));
    location.BaseDn = DomainToBaseDn(domain);
  }
  return location;
}

std::vector<std::vector<std::string>> TLdapDirectorySearch::Search(std::string_view basePath, std::string_view filter,
                                                                   const std::vector<std::string>& attributes) {
  TDirectoryLocation location = ParseDirectoryPath(basePath);
  // Replaces only the server to connect to; the base name still comes from the path.
  if (!fOptions.ServerUri.empty()) location.ServerUri = fOptions.ServerUri;
  try {
    // A connection per search: the enumerators search once per group.
    platform::TLdapConnection connection = ConnectToDirectory(location.ServerUri, fOptions);
    std::vector<std::vector<std::string>> rows;
    for (const auto& entry : connection.Search(location.BaseDn, std::string(filter), attributes))
      rows.push_back(DirectoryRowOf(entry, attributes));
    return rows;
  } catch (const platform::TLdapError& error) {
    // Without this translation an LDAP error would pass by the handler in FillAddresses and reach
    // callers that asked for no exceptions.
    throw EADSISearchException(error.what());
  }
}

void InstallDirectoryGroups(TLdapDirectoryOptions options) {
  TDirectorySearch::Install(New<TLdapDirectorySearch>(std::move(options)));
  TUserGroupsEnumerator::SetFactory([](std::string_view userName, std::string_view domain) {
    return std::shared_ptr<IUserGroupsEnumerator>(New<TADUserGroupsEnumerator>(userName, domain));
  });
}

}  // namespace qel
