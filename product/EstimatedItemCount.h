#pragma once
// The item counts last seen per scan root, which the index engine uses to
// estimate its progress. Each entry is stored as "Path", "Files" and
// "Folders"; a count that is missing reads as 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml/ConcurrentSerializableDictionary.h"
#include "model/ExportRecords.h"

namespace qel {

class TEstimatedItemCountDictionary : public TConcurrentSerializableDictionary<std::string, TItemCount> {
 public:
  using TConcurrentSerializableDictionary::TConcurrentSerializableDictionary;

 protected:
  // The key is always stored as "Path", whatever name the dictionary passes.
  bool ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) override;
  bool ReadValue(std::string_view valueID, const std::string& key, TItemCount& value,
                 IOptionsReaderWriter& reader) override;
  void WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) override;
  void WriteValue(std::string_view valueID, const TItemCount& value, IOptionsReaderWriter& writer) override;
};

}  // namespace qel
