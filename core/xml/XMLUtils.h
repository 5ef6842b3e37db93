#pragma once
// Element-level reading and writing of typed values in a pugixml document,
// and whole-text XML helpers.

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qel {

class IInterface;

// Static helpers that work under one element. Names are compared ignoring
// (ASCII) case. Read operations return false and give the default when the
// element is missing; a text that does not convert raises EConvertError.
class TQELXMLDomElement {
 public:
  // An empty name gives the node itself; else its first child element of
  // that name, appended when missing and create is set.
  [[nodiscard]] static pugi::xml_node GetSubNode(std::string_view nodeName, pugi::xml_node node, bool create);
  [[nodiscard]] static bool SubNodeExists(std::string_view nodeName, pugi::xml_node node);

  static bool ReadBool(std::string_view varName, pugi::xml_node node, bool& value, bool defaultValue);
  static bool ReadInteger(std::string_view varName, pugi::xml_node node, std::int32_t& value,
                          std::int32_t defaultValue);
  static bool ReadInt64(std::string_view varName, pugi::xml_node node, std::int64_t& value,
                        std::int64_t defaultValue);
  static bool ReadFloat(std::string_view varName, pugi::xml_node node, double& value, double defaultValue);
  static bool ReadString(std::string_view varName, pugi::xml_node node, std::string& value);
  // Clears the list; a "DelimitedText" child is split at ";" with '"' as
  // quote; else every child named exactly "Item" or starting with "String"
  // adds its text. True when a delimited text was found or an item was read.
  static bool ReadStrings(std::vector<std::string>& strings, pugi::xml_node node);

  static void WriteBool(std::string_view varName, pugi::xml_node node, bool value);
  static void WriteInteger(std::string_view varName, pugi::xml_node node, std::int32_t value);
  static void WriteInt64(std::string_view varName, pugi::xml_node node, std::int64_t value);
  static void WriteFloat(std::string_view varName, pugi::xml_node node, double value);
  static void WriteString(std::string_view varName, pugi::xml_node node, std::string_view value, bool useCDATA);

  // The concatenated text content; false when there is no node.
  static bool GetNodeText(pugi::xml_node node, std::string& text);
  // Replaces the node's content by the text (one CDATA section with useCDATA).
  // Characters XML cannot carry become "?".
  static void SetNodeText(pugi::xml_node node, std::string_view text, bool useCDATA = false);
  // A missing or empty attribute counts as missing.
  static bool GetAttributeValue(pugi::xml_node node, std::string_view name, std::string& value);
  static void SetAttributeValue(pugi::xml_node node, std::string_view name, std::string_view value);
  static bool GetAttributeFloat(pugi::xml_node node, std::string_view name, double& value);
  static void SetAttributeFloat(pugi::xml_node node, std::string_view name, double value);
  static pugi::xml_node CreateChildElement(pugi::xml_node node, std::string_view name);
  static void RemoveAllChildren(pugi::xml_node node);
  // Of several equally named children the last one goes.
  static void RemoveLastChildByName(pugi::xml_node node, std::string_view name);
  [[nodiscard]] static std::string GetNodeXML(pugi::xml_node node, bool indent);
};

class TXMLUtils {
 public:
  // Every UTF-16 code unit of 128 or more as "&#<decimal>;".
  [[nodiscard]] static std::string ConvertToNumericCharacterReference(std::string_view text);
  // Drops forbidden characters and hexadecimal references to forbidden code
  // points outside CDATA sections (server answers are cleaned with it).
  [[nodiscard]] static std::string FilterInvalidChars(std::string_view xmlString);
  // The file exists and parses.
  [[nodiscard]] static bool IsValidXMLFile(std::string_view xmlFile);
  // The parsed text; an empty document when it does not parse.
  [[nodiscard]] static std::unique_ptr<pugi::xml_document> GetXMLDocumentByXMLString(std::string_view xmlRaw);
  // The object written by the options walker as the element objectName,
  // indented when lineBreak is set; strings as CDATA when useCDATA is set
  // and lineBreak is not.
  [[nodiscard]] static std::string GetXMLStringByObject(const std::shared_ptr<IInterface>& object,
                                                        std::string_view objectName, bool lineBreak, bool useCDATA);
  // Reads the object back from such a text (its element is the document
  // element); what the text does not hold is left as it was.
  static void GetObjectByXMLString(const std::shared_ptr<IInterface>& object, std::string_view xmlString);
};

// Parse options of every document the program reads: a value made only of
// blanks stays a value.
inline constexpr unsigned kXmlParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

}  // namespace qel
