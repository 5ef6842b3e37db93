#pragma once
// The WS-Trust messages of the SharePoint sign-in and what is read from the
// answers. Envelopes are written as XML text with every value escaped, so a
// user name or password holds any character ("]]>", "<" and "&" included).
// Answers are read by local names, whatever prefixes the service chose; an
// answer that is not well-formed XML lacks every node sought.

#include <string>
#include <string_view>

namespace qel {

// The request for a security token with user name and password.
[[nodiscard]] std::string UserNameTokenEnvelope(std::string_view appliesTo, std::string_view userName,
                                                std::string_view password, std::string_view to);
// The request for a security token with a federation server's assertion
// (XML text); raises EOSError 1244 when the assertion is no XML.
[[nodiscard]] std::string AssertionEnvelope(std::string_view assertion, std::string_view appliesTo,
                                            std::string_view to);

// The binary security token of the answer, else the text of its fault
// reason, else empty.
[[nodiscard]] std::string ReadBinarySecurityToken(std::string_view answer);
// The user-realm answer's federation server address; empty without one.
[[nodiscard]] std::string ReadFederationServerAddress(std::string_view answer);

struct TFederationAnswer {
  // The SAML assertion as XML text; empty without one.
  std::string Assertion;
  bool HasFault = false;
};
[[nodiscard]] TFederationAnswer ReadFederationAnswer(std::string_view answer);

}  // namespace qel
