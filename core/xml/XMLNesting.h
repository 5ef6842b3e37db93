#pragma once
// Bounds on how deep the elements of a document nest, and removal of a
// subtree, both without recursion: a hand-edited or damaged file may nest
// elements hundreds of thousands of levels deep, and pugixml destroys a
// removed subtree recursively.

#include <pugixml.hpp>

#include <cstddef>

namespace qel {

// How deep the options documents keep elements (the root element is level
// 1). The program's own settings nest a dozen levels at most; an indented
// save writes each line indented by its level, so without a bound a deep
// chain of elements grows with the square of its depth when saved.
inline constexpr std::size_t kMaxKeptXmlDepth = 64;

// Removes the node with everything below it, leaves first.
void RemoveNodeTree(pugi::xml_node node);

// Removes every element nested deeper than maxDepth levels below the
// document (with its content); answers how many elements went.
std::size_t DropElementsBelowDepth(pugi::xml_document& document, std::size_t maxDepth);

}  // namespace qel
