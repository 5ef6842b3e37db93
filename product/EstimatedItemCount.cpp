/*
 * Turns one dictionary entry into named values and back, through hooks that the base class calls.
 * ReadKey reports an entry without a readable path as failed, while ReadValue accepts the entry
 * whatever counts it finds.
 */
#include "product/EstimatedItemCount.h"

namespace qel {

bool TEstimatedItemCountDictionary::ReadKey(std::string_view /*keyID*/, std::string& key,
                                            IOptionsReaderWriter& reader) {
  return reader.ReadString("Path", key);
}

bool TEstimatedItemCountDictionary::ReadValue(std::string_view /*valueID*/, const std::string& /*key*/,
                                              TItemCount& value, IOptionsReaderWriter& reader) {
  // One variable serves both reads. It is copied out only after a successful read, so a failed
  // "Folders" cannot take over the number of files.
  std::int64_t count = 0;
  if (reader.ReadInt64("Files", count)) value.Files = count;
  if (reader.ReadInt64("Folders", count)) value.Folders = count;
  return true;
}

void TEstimatedItemCountDictionary::WriteKey(std::string_view /*keyID*/, const std::string& key,
                                             IOptionsReaderWriter& writer) {
  writer.WriteString("Path", key);
}

void TEstimatedItemCountDictionary::WriteValue(std::string_view /*valueID*/, const TItemCount& value,
                                               IOptionsReaderWriter& writer) {
  writer.WriteInt64("Files", value.Files);
  writer.WriteInt64("Folders", value.Folders);
}

}  // namespace qel
