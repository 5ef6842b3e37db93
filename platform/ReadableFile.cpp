#include "platform/ReadableFile.h"

#include "platform/FileSystem.h"

namespace qel::platform {

bool IsReadableRegularFile(std::string_view path) {
  TOpenOptions options;
  options.Access = TOpenAccess::Read;
  // Opening a FIFO for reading would wait for a writer.
  options.NonBlocking = true;
  int handle = -1;
  if (OpenFile(path, options, handle) != 0) return false;
  TFileStatus status;
  const bool regular = QueryFileStatus(handle, status) == 0 && status.IsRegular();
  CloseFile(handle);
  return regular;
}

}  // namespace qel::platform
