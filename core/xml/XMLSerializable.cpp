/*
 * Walks the element's attributes in document order and returns the first match, even an empty one;
 * a null element has no attributes, so the default is returned.
 */
#include "core/xml/XMLSerializable.h"

namespace qel {

std::string GetValueFromAttributeByQName(pugi::xml_node element, std::string_view attributeName,
                                         std::string_view defaultValue) {
  for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute())
    if (attributeName == attribute.name()) return attribute.value();
  return std::string(defaultValue);
}

}  // namespace qel
