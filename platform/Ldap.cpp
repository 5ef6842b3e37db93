#include "platform/Ldap.h"

#include <ldap.h>
#include <sasl/sasl.h>
#include <sys/time.h>

namespace qel::platform {
namespace {

[[noreturn]] void ThrowLdapError(int code, std::string_view what, ldap* handle) {
  std::string message = std::string(what) + ": " + ::ldap_err2string(code);
  char* diagnostic = nullptr;
  if (handle && ::ldap_get_option(handle, LDAP_OPT_DIAGNOSTIC_MESSAGE, &diagnostic) == LDAP_OPT_SUCCESS &&
      diagnostic) {
    if (*diagnostic) message += std::string(" (") + diagnostic + ")";
    ::ldap_memfree(diagnostic);
  }
  throw TLdapError(code, message);
}

// GSSAPI asks nothing that the ticket does not answer: every prompt takes its default.
int LdapSaslDefaults(ldap*, unsigned, void*, void* prompts) {
  for (auto* prompt = static_cast<sasl_interact_t*>(prompts); prompt && prompt->id != SASL_CB_LIST_END; ++prompt) {
    prompt->result = prompt->defresult ? prompt->defresult : "";
    prompt->len = prompt->defresult ? static_cast<unsigned>(std::char_traits<char>::length(prompt->defresult)) : 0;
  }
  return LDAP_SUCCESS;
}

struct TLdapMessageFree {
  void operator()(LDAPMessage* message) const noexcept { ::ldap_msgfree(message); }
};

}  // namespace

void TLdapConnection::TUnbind::operator()(ldap* handle) const noexcept { ::ldap_unbind_ext_s(handle, nullptr, nullptr); }

TLdapConnection::TLdapConnection(const std::string& uri, std::chrono::seconds timeout) : fTimeout(timeout) {
  ldap* handle = nullptr;
  if (const int code = ::ldap_initialize(&handle, uri.c_str()); code != LDAP_SUCCESS)
    ThrowLdapError(code, "Cannot open " + uri, nullptr);
  fHandle.reset(handle);
  const int version = LDAP_VERSION3;
  ::ldap_set_option(handle, LDAP_OPT_PROTOCOL_VERSION, &version);
  // Referrals would be followed with an anonymous bind: the first server answers alone.
  ::ldap_set_option(handle, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
  // Connecting, and waiting for the answer of a bind or search.
  const timeval limit{static_cast<time_t>(timeout.count()), 0};
  ::ldap_set_option(handle, LDAP_OPT_NETWORK_TIMEOUT, &limit);
  ::ldap_set_option(handle, LDAP_OPT_TIMEOUT, &limit);
}

TLdapConnection::~TLdapConnection() = default;

void TLdapConnection::BindKerberos() {
  const int code = ::ldap_sasl_interactive_bind_s(fHandle.get(), nullptr, "GSSAPI", nullptr, nullptr, LDAP_SASL_QUIET,
                                                  LdapSaslDefaults, nullptr);
  if (code != LDAP_SUCCESS) ThrowLdapError(code, "Kerberos bind failed", fHandle.get());
}

void TLdapConnection::BindSimple(const std::string& dn, const std::string& password) {
  berval credentials{static_cast<ber_len_t>(password.size()), const_cast<char*>(password.data())};
  const int code = ::ldap_sasl_bind_s(fHandle.get(), dn.empty() ? nullptr : dn.c_str(), LDAP_SASL_SIMPLE,
                                      &credentials, nullptr, nullptr, nullptr);
  if (code != LDAP_SUCCESS) ThrowLdapError(code, dn.empty() ? "Anonymous bind failed" : "Bind as " + dn + " failed",
                                           fHandle.get());
}

std::vector<TLdapEntry> TLdapConnection::Search(const std::string& baseDn, const std::string& filter,
                                                const std::vector<std::string>& attributes) {
  std::vector<char*> names;
  for (const auto& attribute : attributes) names.push_back(const_cast<char*>(attribute.c_str()));
  names.push_back(nullptr);
  timeval limit{static_cast<time_t>(fTimeout.count()), 0};
  LDAPMessage* raw = nullptr;
  const int code = ::ldap_search_ext_s(fHandle.get(), baseDn.c_str(), LDAP_SCOPE_SUBTREE, filter.c_str(),
                                       attributes.empty() ? nullptr : names.data(), 0, nullptr, nullptr, &limit,
                                       LDAP_NO_LIMIT, &raw);
  const std::unique_ptr<LDAPMessage, TLdapMessageFree> result(raw);
  if (code != LDAP_SUCCESS) ThrowLdapError(code, "Searching " + baseDn + " for " + filter + " failed", fHandle.get());

  std::vector<TLdapEntry> entries;
  for (LDAPMessage* message = ::ldap_first_entry(fHandle.get(), raw); message;
       message = ::ldap_next_entry(fHandle.get(), message)) {
    TLdapEntry& entry = entries.emplace_back();
    if (char* dn = ::ldap_get_dn(fHandle.get(), message)) {
      entry.Dn = dn;
      ::ldap_memfree(dn);
    }
    BerElement* position = nullptr;
    for (char* name = ::ldap_first_attribute(fHandle.get(), message, &position); name;
         name = ::ldap_next_attribute(fHandle.get(), message, position)) {
      TLdapAttribute& attribute = entry.Attributes.emplace_back();
      attribute.Name = name;
      if (berval** values = ::ldap_get_values_len(fHandle.get(), message, name)) {
        for (berval** value = values; *value; ++value)
          attribute.Values.emplace_back((*value)->bv_val, (*value)->bv_len);
        ::ldap_value_free_len(values);
      }
      ::ldap_memfree(name);
    }
    if (position) ::ber_free(position, 0);
  }
  return entries;
}

std::string LdapEscapeFilterValue(std::string_view value) {
  static constexpr char kLdapHexDigits[] = "0123456789abcdef";
  std::string escaped;
  escaped.reserve(value.size());
  for (const char character : value) {
    if (character == '*' || character == '(' || character == ')' || character == '\\' || character == '\0') {
      const auto byte = static_cast<unsigned char>(character);
      escaped += '\\';
      escaped += kLdapHexDigits[byte >> 4];
      escaped += kLdapHexDigits[byte & 0xF];
    } else {
      escaped += character;
    }
  }
  return escaped;
}

}  // namespace qel::platform
