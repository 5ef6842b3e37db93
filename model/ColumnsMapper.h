#pragma once
// The stable numbers of custom column names: a custom column (a file-type
// group, an extension, a user shown as a column) carries the number of its
// name as the property id of its column id, and captions turn it back into
// the name. Stored with the options as a dictionary of "Item" sections with
// "Key" and "Value"; entries are never removed, so a name keeps its number.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml/SerializableContainers.h"

namespace qel {

class IColumnsMapper : public virtual IInterface {
 public:
  // Raises EArgumentOutOfRangeException for an index never registered.
  [[nodiscard]] virtual std::string IndexToName(std::int32_t index) const = 0;
  // The index of the first entry whose name equals name ignoring ASCII case;
  // a new name is registered under the current number of entries.
  virtual std::int32_t NameToIndex(std::string_view name) = 0;
};

class TColumnsMapper : public TSerializableIntStringDictionary, public virtual IColumnsMapper {
 public:
  using TSerializableIntStringDictionary::TSerializableIntStringDictionary;

  [[nodiscard]] std::string IndexToName(std::int32_t index) const override;
  std::int32_t NameToIndex(std::string_view name) override;
};

}  // namespace qel
