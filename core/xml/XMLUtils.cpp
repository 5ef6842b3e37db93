/*
 * Reads and edits pugixml trees by child and attribute name, and converts, filters or parses XML
 * text. Child reads go through GetSubNode and GetNodeText, child writes through GetSubNode with
 * create set and then SetNodeText, so the rules for matching, creating and replacing sit in those
 * helpers. A null node passes through both paths: the lookup gives a null node, reads return false
 * and writes do nothing.
 */
#include "core/xml/XMLUtils.h"

#include <fmt/format.h>

#include <sstream>

#include "core/paths/FolderUtils.h"
#include "core/text/StringUtils.h"
#include "core/xml/XMLNesting.h"
#include "core/xml/XmlValueText.h"

namespace qel {

namespace {
// Shared by the child lookup, RemoveLastChildByName and GetAttributeValue, so a change here alters
// what all of them match.
bool SameName(const char* nodeName, std::string_view name) { return SameTextAscii(nodeName, name); }

// The default is stored only when the element is missing, and the result is then false. An element
// without text still counts as read: its empty text goes to convert and the result is true.
template <class T, class Convert>
bool ReadValue(std::string_view varName, pugi::xml_node node, T& value, T defaultValue, Convert convert) {
  const pugi::xml_node child = TQELXMLDomElement::GetSubNode(varName, node, false);
  std::string text;
  if (!TQELXMLDomElement::GetNodeText(child, text)) {
    value = defaultValue;
    return false;
  }
  value = convert(text);
  return true;
}
}  // namespace

// Searches only direct children that are elements, and the first match wins. An empty name stands
// for node itself, so the read and write functions can work on the node's own text. With create
// set, a missing child is appended after the existing ones.
pugi::xml_node TQELXMLDomElement::GetSubNode(std::string_view nodeName, pugi::xml_node node, bool create) {
  if (!node) return {};
  if (nodeName.empty()) return node;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling())
    if (child.type() == pugi::node_element && SameName(child.name(), nodeName)) return child;
  if (!create) return {};
  return CreateChildElement(node, nodeName);
}

bool TQELXMLDomElement::SubNodeExists(std::string_view nodeName, pugi::xml_node node) {
  // GetSubNode answers an empty name with node itself, which would count as an existing child
  // without this test.
  return !nodeName.empty() && GetSubNode(nodeName, node, false);
}

bool TQELXMLDomElement::ReadBool(std::string_view varName, pugi::xml_node node, bool& value, bool defaultValue) {
  return ReadValue(varName, node, value, defaultValue, XmlTextToBool);
}

bool TQELXMLDomElement::ReadInteger(std::string_view varName, pugi::xml_node node, std::int32_t& value,
                                    std::int32_t defaultValue) {
  return ReadValue(varName, node, value, defaultValue, XmlTextToInt32);
}

bool TQELXMLDomElement::ReadInt64(std::string_view varName, pugi::xml_node node, std::int64_t& value,
                                  std::int64_t defaultValue) {
  return ReadValue(varName, node, value, defaultValue, XmlTextToInt64);
}

bool TQELXMLDomElement::ReadFloat(std::string_view varName, pugi::xml_node node, double& value,
                                  double defaultValue) {
  return ReadValue(varName, node, value, defaultValue, XmlTextToFloat);
}

// There is no default here: a missing element leaves value empty and returns false, an empty
// element leaves it empty and returns true.
bool TQELXMLDomElement::ReadString(std::string_view varName, pugi::xml_node node, std::string& value) {
  return GetNodeText(GetSubNode(varName, node, false), value);
}

// Accepts two layouts: one DelimitedText child holding the whole list, or one child element for
// each string. The old contents of strings are dropped first, even when the result is false.
bool TQELXMLDomElement::ReadStrings(std::vector<std::string>& strings, pugi::xml_node node) {
  strings.clear();
  if (!node) return false;
  // DelimitedText takes precedence, so Item elements beside it are ignored. The result is true
  // even if its text is empty.
  if (const pugi::xml_node delimited = GetSubNode("DelimitedText", node, false)) {
    std::string text;
    GetNodeText(delimited, text);
    strings = SplitQuoted(text, ';', '"');
    return true;
  }
  // A node that starts with something other than an element, such as plain text, is not taken as a
  // list.
  pugi::xml_node child = node.first_child();
  if (!child || child.type() != pugi::node_element) return false;
  bool read = false;
  for (; child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    // These names are compared exactly, unlike the lookup above, which goes through SameName. The
    // prefix test accepts String, String0 and String12 alike; the order of the list is document
    // order, not the number in the name.
    if (name == "Item" || name.starts_with("String")) {
      std::string text;
      GetNodeText(child, text);
      strings.push_back(std::move(text));
      read = true;
    }
  }
  return read;
}

void TQELXMLDomElement::WriteBool(std::string_view varName, pugi::xml_node node, bool value) {
  // Passing true creates a missing child, as in the other writes; an existing one keeps its place
  // and attributes and has its content replaced.
  SetNodeText(GetSubNode(varName, node, true), BoolToXmlText(value));
}

void TQELXMLDomElement::WriteInteger(std::string_view varName, pugi::xml_node node, std::int32_t value) {
  SetNodeText(GetSubNode(varName, node, true), std::to_string(value));
}

void TQELXMLDomElement::WriteInt64(std::string_view varName, pugi::xml_node node, std::int64_t value) {
  SetNodeText(GetSubNode(varName, node, true), std::to_string(value));
}

void TQELXMLDomElement::WriteFloat(std::string_view varName, pugi::xml_node node, double value) {
  SetNodeText(GetSubNode(varName, node, true), FloatToXmlText(value));
}

void TQELXMLDomElement::WriteString(std::string_view varName, pugi::xml_node node, std::string_view value,
                                    bool useCDATA) {
  SetNodeText(GetSubNode(varName, node, true), value, useCDATA);
}

// Walks the subtree without recursion, so deep nesting uses no extra stack. For <a>x<b>y</b>z</a>
// it appends x, goes down into b for y, climbs back to b and moves on to z, giving xyz. False
// means only that node is null; an element without text gives true and an empty string.
bool TQELXMLDomElement::GetNodeText(pugi::xml_node node, std::string& text) {
  text.clear();
  if (!node) return false;
  // The text content: all text and CDATA below the node, in document order.
  for (pugi::xml_node child = node.first_child(); child;) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    if (child.first_child()) {
      child = child.first_child();
      continue;
    }
    while (child && !child.next_sibling() && child.parent() != node) child = child.parent();
    // After the climb, child either has a next sibling or is the last direct child of node; in the
    // second case it becomes null and the loop ends.
    if (child) child = child.next_sibling();
  }
  return true;
}

// Replaces the whole content, child elements included. The children are removed before text is
// read, so text must not point into them.
void TQELXMLDomElement::SetNodeText(pugi::xml_node node, std::string_view text, bool useCDATA) {
  if (!node) return;
  RemoveAllChildren(node);
  const std::string clean = ReplaceNonXmlChars(text, "?");
  // Empty text leaves the element with no children, but with useCDATA an empty CDATA section is
  // still added.
  if (clean.empty() && !useCDATA) return;
  node.append_child(useCDATA ? pugi::node_cdata : pugi::node_pcdata).set_value(clean.c_str());
}

// An attribute with an empty value is reported like a missing one. The first matching name
// decides, and later attributes are not tried.
bool TQELXMLDomElement::GetAttributeValue(pugi::xml_node node, std::string_view name, std::string& value) {
  value.clear();
  if (!node) return false;
  for (pugi::xml_attribute attribute = node.first_attribute(); attribute; attribute = attribute.next_attribute())
    if (SameName(attribute.name(), name)) {
      value = attribute.value();
      return !value.empty();
    }
  return false;
}

void TQELXMLDomElement::SetAttributeValue(pugi::xml_node node, std::string_view name, std::string_view value) {
  if (!node) return;
  const std::string key(name);
  pugi::xml_attribute attribute = node.attribute(key.c_str());
  // An existing attribute is overwritten in place; a new one goes after the others.
  if (!attribute) attribute = node.append_attribute(key.c_str());
  attribute.set_value(ReplaceNonXmlChars(value, "?").c_str());
}

bool TQELXMLDomElement::GetAttributeFloat(pugi::xml_node node, std::string_view name, double& value) {
  std::string text;
  // On failure value keeps what the caller had in it, whereas ReadFloat stores a default.
  if (!GetAttributeValue(node, name, text)) return false;
  value = XmlTextToFloat(text);
  return true;
}

void TQELXMLDomElement::SetAttributeFloat(pugi::xml_node node, std::string_view name, double value) {
  SetAttributeValue(node, name, FloatToXmlText(value));
}

pugi::xml_node TQELXMLDomElement::CreateChildElement(pugi::xml_node node, std::string_view name) {
  // pugixml takes a null-terminated name, which a string_view does not promise, hence the copy.
  return node.append_child(std::string(name).c_str());
}

void TQELXMLDomElement::RemoveAllChildren(pugi::xml_node node) {
  while (pugi::xml_node last = node.last_child()) RemoveNodeTree(last);
}

// Searches backwards and removes one element at most: from a, b, a it takes the final a and leaves
// the first. It returns at once because child must not be used to continue after its removal.
void TQELXMLDomElement::RemoveLastChildByName(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_node child = node.last_child(); child; child = child.previous_sibling())
    if (child.type() == pugi::node_element && SameName(child.name(), name)) {
      RemoveNodeTree(child);
      return;
    }
}

std::string TQELXMLDomElement::GetNodeXML(pugi::xml_node node, bool indent) {
  if (!node) return {};
  std::ostringstream out;
  node.print(out, "  ", indent ? pugi::format_indent : pugi::format_raw, pugi::encoding_utf8);
  // Indented output ends with a line break, which is dropped so that the text can be embedded in
  // other text.
  std::string text = out.str();
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Units below 128 are copied unchanged, including & and <, so markup is not escaped. For example
// é, unit 233, becomes &#233;.
std::string TXMLUtils::ConvertToNumericCharacterReference(std::string_view text) {
  std::string result;
  for (char16_t unit : Utf8ToUtf16(text)) {
    if (unit < 128)
      result += static_cast<char>(unit);
    else
      result += fmt::format("&#{};", static_cast<unsigned>(unit));
  }
  return result;
}

// Splits the text at CDATA boundaries and filters only the parts outside, since a reference inside
// CDATA is literal text. In a<![CDATA[b]]>c the parts a and c go through the expression and b is
// copied as it stands.
std::string TXMLUtils::FilterInvalidChars(std::string_view xmlString) {
  // Hexadecimal references to every code point XML 1.0 forbids: the
  // controls 1-8, B, C, E-1F, the surrogates, FFFE, FFFF and anything above
  // 10FFFF.
  static constexpr std::string_view kInvalid =
      R"([\x{0000}-\x{0008}\x{000B}\x{000C}\x{000E}-\x{001F}\x{FFFE}\x{FFFF}])"
      R"(|\&#x0*([0-8BCEF]|1[0-9A-F]|D[89A-F][0-9A-F]{2}|FFF[EF]|[1-9A-F]{2}[0-9A-F]{4});)";
  static constexpr std::string_view kOpen = "<![CDATA[";
  static constexpr std::string_view kClose = "]]>";
  std::string result;
  bool insideCData = false;
  bool first = true;
  std::size_t pos = 0;
  while (true) {
    const std::size_t next = xmlString.find(insideCData ? kClose : kOpen, pos);
    const std::string_view part = xmlString.substr(pos, next == std::string_view::npos ? next : next - pos);
    if (insideCData) {
      result.append(kOpen).append(part);
    } else {
      // The search consumes the markers, so each is put back with the part that follows it. The
      // first part follows none, and a section that is never closed gets no closing marker.
      if (!first) result.append(kClose);
      result += RegExReplace(part, kInvalid, "", true, false);
    }
    first = false;
    if (next == std::string_view::npos) break;
    pos = next + (insideCData ? kClose.size() : kOpen.size());
    insideCData = !insideCData;
  }
  return result;
}

// Valid here means that the file exists and pugixml parses it with the shared options; no schema
// or DTD is checked.
bool TXMLUtils::IsValidXMLFile(std::string_view xmlFile) {
  if (!FileExists(xmlFile)) return false;
  pugi::xml_document document;
  return document.load_file(std::string(xmlFile).c_str(), kXmlParseOptions);
}

// Never returns null: text that fails to parse gives an empty document, so callers must look for a
// document element. load_buffer copies the text, so xmlRaw need not outlive the call.
std::unique_ptr<pugi::xml_document> TXMLUtils::GetXMLDocumentByXMLString(std::string_view xmlRaw) {
  auto document = std::make_unique<pugi::xml_document>();
  // pugixml keeps the nodes parsed before an error, and the reset discards that partial tree.
  if (!document->load_buffer(xmlRaw.data(), xmlRaw.size(), kXmlParseOptions, pugi::encoding_utf8))
    document->reset();
  return document;
}

}  // namespace qel
