#pragma once
// Fixtures for the tests of sort options, columns and column sets: column ids
// of view types, in-memory options stores and column sets built from lists.

#include <initializer_list>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "columns/InternalColumns.h"
#include "columns/ViewTypes.h"
#include "core/Core.h"
#include "core/xml/XMLOptionsReaderWriter.h"
#include "model/ColumnSetInterfaces.h"
#include "model/ViewTypeColumns.h"

namespace qel::testing {

[[nodiscard]] inline TShellColumnId ViewColumnId(TViewType viewType) { return TViewTypeHelper::ToMetaData(viewType); }

[[nodiscard]] inline TMetaDataArray ViewColumnIds(std::initializer_list<TViewType> viewTypes) {
  TMetaDataArray ids;
  for (const TViewType viewType : viewTypes) ids.push_back(ViewColumnId(viewType));
  return ids;
}

// An in-memory store whose root element is "Root", loaded from xml when given.
[[nodiscard]] inline std::shared_ptr<TXMLOptionsReaderWriter> ColumnSetStore(std::string_view xml = {}) {
  auto store = New<TXMLOptionsReaderWriter>("", "Root");
  if (!xml.empty()) store->Assign(xml);
  return store;
}

// The names of an element's child elements, in document order.
[[nodiscard]] inline std::vector<std::string> ChildElementNames(const pugi::xml_node& node) {
  std::vector<std::string> names;
  for (const pugi::xml_node child : node.children())
    if (child.type() == pugi::node_element) names.emplace_back(child.name());
  return names;
}

// A set of the media with one column per view type, added in order: visible
// everywhere, Order = position.
[[nodiscard]] inline std::shared_ptr<TViewTypeColumns> ViewColumnSet(std::initializer_list<TViewType> viewTypes,
                                                                     TMediaTypes media = {}) {
  auto set = New<TViewTypeColumns>(media);
  for (const TViewType viewType : viewTypes) set->Add(ViewColumnId(viewType), {});
  return set;
}

// The Orders of the columns in the medium, in the all-columns order.
[[nodiscard]] inline std::vector<int> ColumnOrders(IViewTypeColumns& set, TMediaType medium) {
  std::vector<int> orders;
  for (const TShellColumnId& id : set.GetColumnIndexAll())
    orders.push_back(set.GetColumn(id)->GetSettings(medium)->GetOrder());
  return orders;
}

}  // namespace qel::testing
