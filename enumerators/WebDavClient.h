#pragma once
// The HTTP side of a WebDAV folder: one PROPFIND with Depth 1 through libcurl
// for the folder's listing. The user name and password of the folder's URL
// sign in and go nowhere else: error texts name the URL without them.

#include <string>
#include <string_view>

#include "core/paths/URL.h"
#include "enumerators/WebDavListing.h"

namespace qel {

enum class TWebDavResourceKind { Missing, File, Folder };

class TWebDavClient {
 public:
  // An http or https folder address. Raises EInvalidArgumentValue for
  // another scheme.
  explicit TWebDavClient(TURL folder);

  // The folder's children. Raises EOSError with the folder's URL:
  // ERROR_PATH_NOT_FOUND for a missing folder or a file, ERROR_ACCESS_DENIED
  // when the server refuses, kStorageSignInRejected when it rejects the
  // sign-in, ERROR_NOT_SUPPORTED when the address is no WebDAV folder, and
  // network errors (unknown host, refused connection, time-out, certificate)
  // by their numbers.
  [[nodiscard]] TWebDavListing ListFolder() const;

  // What the server holds at the address, asked with one PROPFIND of Depth 0
  // (nothing below a folder is listed): Missing when it answers 404 or 410.
  // Raises EOSError as ListFolder for every other answer and for a server
  // that cannot be reached or has not answered within 5 seconds.
  [[nodiscard]] TWebDavResourceKind Probe() const;

  // The client of a child folder, with the same sign-in.
  [[nodiscard]] TWebDavClient ForChild(std::string_view name) const;

  // The folder's address without user name and password, ending with "/".
  [[nodiscard]] std::string FolderUrl() const;

 private:
  // The address that is asked: without user name and password, the path as given.
  [[nodiscard]] std::string RequestUrl() const;
  // One PROPFIND with the depth header ("Depth: 0" or "Depth: 1") and the
  // folder's sign-in, given up after timeoutSeconds unless 0: the parsed
  // answer of a 207, else the EOSError of the answer.
  [[nodiscard]] TWebDavListing Propfind(const char* depthHeader, long timeoutSeconds) const;

  TURL fFolder;  // path percent-decoded
};

}  // namespace qel
