#include "model/ColumnsMapper.h"

#include "core/Exceptions.h"
#include "core/text/TextCompare.h"

namespace qel {

std::string TColumnsMapper::IndexToName(std::int32_t index) const {
  const auto found = Items().find(index);
  if (found == Items().end())
    throw EArgumentOutOfRangeException("No custom column name is registered under " + std::to_string(index));
  return found->second;
}

std::int32_t TColumnsMapper::NameToIndex(std::string_view name) {
  for (const auto& [index, registered] : Items())
    if (SameTextAscii(registered, name)) return index;
  // Stored indexes run from 0 to Count - 1, so the count is the next free one.
  const auto index = static_cast<std::int32_t>(Items().size());
  AddOrSetValue(index, std::string(name));
  return index;
}

}  // namespace qel
