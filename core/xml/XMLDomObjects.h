#pragma once
// Objects written into and read from a DOM element, one child element per
// persisted property. The element of a prefix (a "\" path, entered part by
// part) holds the object; its "Type" attribute names the class. String lists
// are stored as "String0", "String1", ... children, collection items as
// "CollectionItem0", "CollectionItem1", ... children holding one item each.

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Interfaces.h"

namespace qel {

// Writes the object under node (into node itself when prefix is empty);
// missing elements of the prefix are created.
void WriteObject(const std::shared_ptr<IInterface>& object, pugi::xml_node node, std::string_view prefix);
// Reads the object back; what the document does not hold is left as it was.
// Collection items beyond the current count are created from their "Type"
// (or as the collection's own item class); reading stops at the first
// missing index. False when the object's element is missing.
bool ReadObject(const std::shared_ptr<IInterface>& object, pugi::xml_node node, std::string_view prefix,
                bool clearCollectionsOnReading);

// A string list as "String<index>" children of the prefix element.
void WriteObject(const std::vector<std::string>& strings, pugi::xml_node node, std::string_view prefix);
// Also found under a child named "TTntStringList" when the prefix element is
// missing (files of older versions). Items are "String..." or "Item" children,
// or a "DelimitedText" child. False (and the list unchanged) when neither
// element exists.
bool ReadObject(std::vector<std::string>& strings, pugi::xml_node node, std::string_view prefix);

}  // namespace qel
