#pragma once
// The item counts last seen per scan root, which the index engine uses to
// estimate its progress. Each entry is stored as "Path", "Files" and
// "Folders"; a count that is missing reads as 0.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/xml/ConcurrentSerializableDictionary.h"

namespace qel {

// The files and folders counted below one root. Stands in for the result
// model's TItemCount until that is available here; the two have the same fields.
struct TEstimatedItemCount {
  std::int64_t Files = 0;
  std::int64_t Folders = 0;

  friend bool operator==(const TEstimatedItemCount&, const TEstimatedItemCount&) = default;
};

class TEstimatedItemCountDictionary : public TConcurrentSerializableDictionary<std::string, TEstimatedItemCount> {
 public:
  using TConcurrentSerializableDictionary::TConcurrentSerializableDictionary;

 protected:
  // The key is always stored as "Path", whatever name the dictionary passes.
  bool ReadKey(std::string_view keyID, std::string& key, IOptionsReaderWriter& reader) override;
  bool ReadValue(std::string_view valueID, const std::string& key, TEstimatedItemCount& value,
                 IOptionsReaderWriter& reader) override;
  void WriteKey(std::string_view keyID, const std::string& key, IOptionsReaderWriter& writer) override;
  void WriteValue(std::string_view valueID, const TEstimatedItemCount& value, IOptionsReaderWriter& writer) override;
};

}  // namespace qel
