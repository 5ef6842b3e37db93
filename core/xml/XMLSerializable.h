#pragma once
// Objects that write themselves with TXMLFileStream and read themselves from
// the attributes of their element while a file is read element by element.

#include <pugixml.hpp>

#include <string>
#include <string_view>

#include "core/Core.h"

namespace qel {

class TXMLFileStream;

class IXMLSerializable : public virtual IInterface {
 public:
  // element is the start tag being read; only its attributes are used.
  virtual void ReadFromXML(pugi::xml_node element) = 0;
  // Writes the object as the element name.
  virtual void WriteToXML(TXMLFileStream& xmlStream, std::string_view name) = 0;
};

// The value of the attribute of that qualified name (prefix included,
// compared exactly); defaultValue when there is no element or no such
// attribute.
[[nodiscard]] std::string GetValueFromAttributeByQName(pugi::xml_node element, std::string_view attributeName,
                                                       std::string_view defaultValue);

}  // namespace qel
