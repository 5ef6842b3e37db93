#pragma once
// A file that cannot be read is never overwritten: before anything is written
// over it, it is moved aside as "<name>.corrupt-<yyyymmdd-hhmmss>[-n]".

#include <string>

namespace qel {

struct TKeptAsideFile {
  bool Kept = false;      // the file was moved aside
  std::string CopyName;   // the name it was kept under (or would have been)
  std::string ErrorText;  // why it could not be moved, when Kept is false
};

TKeptAsideFile KeepUnreadableFileAside(const std::string& fileName);

}  // namespace qel
