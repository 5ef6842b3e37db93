/*
 * Builds the SOAP requests that ask a token service for a SAML token and picks the wanted nodes
 * out of its answers. Both request builders go through Envelope, which writes everything the two
 * messages share and calls back for the content of the security header. The readers each parse the
 * answer into a document of their own, run a fixed XPath over it and return copied text, so no
 * node outlives a call. No state is kept between calls.
 */
#include "cloud/SharePointEnvelopes.h"

#include <pugixml.hpp>

#include <sstream>

#include "core/Exceptions.h"
#include "platform/OsError.h"

namespace qel {

namespace {

// Receivers compare namespace names and the other URIs below as plain strings, so even a changed
// scheme or an added slash makes a different name.
constexpr const char* kSoapNamespace = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kAddressingNamespace = "http://www.w3.org/2005/08/addressing";
constexpr const char* kUtilityNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";
constexpr const char* kSecextNamespace =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr const char* kTrustNamespace = "http://schemas.xmlsoap.org/ws/2005/02/trust";
constexpr const char* kPolicyNamespace = "http://schemas.xmlsoap.org/ws/2004/09/policy";
// This one names the message in the a:Action header, while kIssueRequest, which lacks the RST
// part, fills t:RequestType in the body. The two are not interchangeable.
constexpr const char* kIssueAction = "http://schemas.xmlsoap.org/ws/2005/02/trust/RST/Issue";
constexpr const char* kAnonymousAddress = "http://www.w3.org/2005/08/addressing/anonymous";
constexpr const char* kNoProofKey = "http://schemas.xmlsoap.org/ws/2005/05/identity/NoProofKey";
constexpr const char* kIssueRequest = "http://schemas.xmlsoap.org/ws/2005/02/trust/Issue";
constexpr const char* kSamlTokenType = "urn:oasis:names:tc:SAML:1.0:assertion";

// pugixml wants a terminated string, which a string_view does not promise, hence the copy.
std::string Text(std::string_view text) { return std::string(text); }

pugi::xml_node Element(pugi::xml_node parent, const char* name, std::string_view text = {}) {
  pugi::xml_node element = parent.append_child(name);
  // Empty text adds no text node, so callers can also use Element for pure containers and then
  // nest further elements in the result.
  if (!text.empty()) element.text().set(Text(text).c_str());
  return element;
}

void MustUnderstand(pugi::xml_node element) { element.append_attribute("s:mustUnderstand") = "1"; }

// The envelope around the security header's contents, which fill adds.
template <class TFill>
std::string Envelope(std::string_view appliesTo, std::string_view to, const TFill& fill) {
  // pugixml does not treat namespaces specially: prefixes are just part of the names, and each
  // xmlns attribute has to be added by hand on the element itself or on one around it.
  pugi::xml_document document;
  pugi::xml_node envelope = document.append_child("s:Envelope");
  envelope.append_attribute("xmlns:s") = kSoapNamespace;
  envelope.append_attribute("xmlns:a") = kAddressingNamespace;
  envelope.append_attribute("xmlns:u") = kUtilityNamespace;
  pugi::xml_node header = Element(envelope, "s:Header");
  MustUnderstand(Element(header, "a:Action", kIssueAction));
  Element(Element(header, "a:ReplyTo"), "a:Address", kAnonymousAddress);
  MustUnderstand(Element(header, "a:To", to));
  pugi::xml_node security = Element(header, "o:Security");
  MustUnderstand(security);
  security.append_attribute("xmlns:o") = kSecextNamespace;
  // The security element is already in the tree and binds the prefix o, so whatever fill appends
  // may use o:, s:, a: and u: names.
  fill(security);
  pugi::xml_node request = Element(Element(envelope, "s:Body"), "t:RequestSecurityToken");
  request.append_attribute("xmlns:t") = kTrustNamespace;
  pugi::xml_node policy = Element(request, "wsp:AppliesTo");
  policy.append_attribute("xmlns:wsp") = kPolicyNamespace;
  Element(Element(policy, "a:EndpointReference"), "a:Address", appliesTo);
  Element(request, "t:KeyType", kNoProofKey);
  Element(request, "t:RequestType", kIssueRequest);
  Element(request, "t:TokenType", kSamlTokenType);
  std::ostringstream text;
  // Raw format adds no indentation or line breaks.
  document.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return text.str();
}

// No entities are expanded: an answer cannot reach files or grow by them.
bool Parse(pugi::xml_document& document, std::string_view answer) {
  // load_buffer copies the bytes, so the nodes do not depend on the caller's buffer. A document
  // that breaks off halfway counts as failed, even though some nodes were read.
  return static_cast<bool>(document.load_buffer(answer.data(), answer.size(), pugi::parse_default & ~pugi::parse_doctype));
}

// Takes the first match in document order. A missing node and a node without text both give an
// empty string.
std::string NodeText(const pugi::xml_document& document, const char* xpath) {
  const pugi::xpath_node found = document.select_node(xpath);
  return found ? std::string(found.node().text().get()) : std::string();
}

// The paths start at the root, so an element of the same name elsewhere in the answer is not
// taken. The local-name() tests are needed because a step such as s:Body would match only that
// literal prefix.
constexpr const char* kTokenPath =
    "/*[local-name()='Envelope']/*[local-name()='Body']/*[local-name()='RequestSecurityTokenResponse']"
    "/*[local-name()='RequestedSecurityToken']/*[local-name()='BinarySecurityToken']";
constexpr const char* kAssertionPath =
    "/*[local-name()='Envelope']/*[local-name()='Body']/*[local-name()='RequestSecurityTokenResponse']"
    "/*[local-name()='RequestedSecurityToken']/*[local-name()='Assertion']";
constexpr const char* kFaultPath =
    "/*[local-name()='Envelope']/*[local-name()='Body']/*[local-name()='Fault']/*[local-name()='Reason']"
    "/*[local-name()='Text']";

// The element as XML text of its own: the namespace declarations it
// inherits from the answer go onto it, so its prefixes stay bound.
std::string StandaloneXml(pugi::xml_node element) {
  pugi::xml_document copy;
  pugi::xml_node root = copy.append_copy(element);
  // The walk goes outwards and keeps the first binding it meets, as XML scoping does: if both Body
  // and Envelope declare xmlns:a, Body's value is used, and a declaration on the element itself
  // beats both.
  for (pugi::xml_node ancestor = element.parent(); ancestor; ancestor = ancestor.parent())
    for (const pugi::xml_attribute attribute : ancestor.attributes()) {
      const std::string name = attribute.name();
      if ((name == "xmlns" || name.starts_with("xmlns:")) && !root.attribute(name.c_str()))
        root.append_attribute(name.c_str()) = attribute.value();
    }
  std::ostringstream text;
  copy.save(text, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  return text.str();
}

}  // namespace

std::string UserNameTokenEnvelope(std::string_view appliesTo, std::string_view userName, std::string_view password,
                                  std::string_view to) {
  // Capturing by reference works because Envelope calls the lambda before it returns.
  return Envelope(appliesTo, to, [&](pugi::xml_node security) {
    pugi::xml_node token = Element(security, "o:UsernameToken");
    Element(token, "o:Username", userName);
    Element(token, "o:Password", password);
  });
}

std::string AssertionEnvelope(std::string_view assertion, std::string_view appliesTo, std::string_view to) {
  return Envelope(appliesTo, to, [&](pugi::xml_node security) {
    // The assertion is parsed and grafted in as elements; set as text, its angle brackets would be
    // escaped and the service would see no assertion.
    if (!security.append_buffer(assertion.data(), assertion.size()))
      throw EOSError("Unknown authentication failure. STS did not return valid SAML.",
                     platform::winerror::ERROR_NOT_AUTHENTICATED);
  });
}

std::string ReadBinarySecurityToken(std::string_view answer) {
  pugi::xml_document document;
  if (!Parse(document, answer)) return {};
  // An existing token element decides the result even when it is empty; the fault text is looked
  // up only without one.
  if (const pugi::xpath_node token = document.select_node(kTokenPath)) return token.node().text().get();
  return NodeText(document, kFaultPath);
}

std::string ReadFederationServerAddress(std::string_view answer) {
  pugi::xml_document document;
  if (!Parse(document, answer)) return {};
  // Unlike the other paths, this one searches at any depth and takes the first match.
  return NodeText(document, "//*[local-name()='STSAuthURL']");
}

TFederationAnswer ReadFederationAnswer(std::string_view answer) {
  TFederationAnswer result;
  pugi::xml_document document;
  // An unreadable answer gives the same result as one with neither node: empty Assertion and
  // HasFault false.
  if (!Parse(document, answer)) return result;
  if (const pugi::xpath_node assertion = document.select_node(kAssertionPath))
    result.Assertion = StandaloneXml(assertion.node());
  // The fault is looked for whether or not an assertion was found, so both members can be set at
  // once.
  result.HasFault = static_cast<bool>(document.select_node(kFaultPath));
  return result;
}

}  // namespace qel
