#include "core/xml/XMLNesting.h"

namespace qel {
namespace {

// Removes every node below the node, leaves first, so that pugixml never
// destroys more than one level at a time. Answers the elements removed.
std::size_t RemoveDescendants(pugi::xml_node node) {
  std::size_t elements = 0;
  pugi::xml_node current = node;
  while (current.first_child() || current != node) {
    if (const pugi::xml_node child = current.first_child()) {
      current = child;
      continue;
    }
    pugi::xml_node parent = current.parent();
    if (current.type() == pugi::node_element) ++elements;
    parent.remove_child(current);
    current = parent;
  }
  return elements;
}

}  // namespace

void RemoveNodeTree(pugi::xml_node node) {
  if (!node || !node.parent()) return;
  (void)RemoveDescendants(node);
  node.parent().remove_child(node);
}

std::size_t DropElementsBelowDepth(pugi::xml_document& document, std::size_t maxDepth) {
  std::size_t dropped = 0;
  // Depth-first over the elements kept, by the links between nodes.
  pugi::xml_node current = document.first_child();
  std::size_t depth = 1;
  while (current) {
    if (current.type() == pugi::node_element && depth == maxDepth) {
      for (pugi::xml_node child = current.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (child.type() == pugi::node_element) {
          dropped += RemoveDescendants(child) + 1;
          current.remove_child(child);
        }
        child = next;
      }
    } else if (const pugi::xml_node child = current.first_child()) {
      current = child;
      ++depth;
      continue;
    }
    while (current && !current.next_sibling()) {
      current = current.parent();
      --depth;
      if (current == document) return dropped;
    }
    if (current) current = current.next_sibling();
  }
  return dropped;
}

}  // namespace qel
