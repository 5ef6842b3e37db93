#pragma once
// The file commands of WebDAV roots: those of file-system roots (a mounted
// share is a local folder), except that an http(s) address is checked by
// asking its server rather than the local file system. Registered in the
// service container as "IRootOperations" followed by "webdav:".

#include <memory>

#include "enumerators/FileSystemRootOperations.h"

namespace qel {

class TWebDavRootOperations : public TFileSystemRootOperations {
 public:
  using TFileSystemRootOperations::TFileSystemRootOperations;

  // An item with an http(s) address (or its WebDAV UNC form) is valid while
  // its server holds it: false when the server says it is missing or
  // cannot be reached. A server that refuses the sign-in or the access
  // raises its EOSError, which names the address and the HTTP status. Any
  // other item as a file-system item. Waits for the server: call it off the
  // main thread.
  [[nodiscard]] bool CheckIfValid(const std::shared_ptr<IHierarchicalObject>& pItem) override;
};

}  // namespace qel
