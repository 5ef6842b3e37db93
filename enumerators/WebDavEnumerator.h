#pragma once
// The enumerator of a WebDAV folder: an http(s) address, the WebDAV UNC form
// of one (\\host@SSL@port\DavWWWRoot\path), or a folder of a mounted WebDAV
// share. The folder is listed over HTTP (TWebDavClient); items of an address
// are addressed by URL (credentials left out, path percent-encoded), items of
// a mounted share by their local path.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "enumerators/EnumeratedItems.h"
#include "enumerators/VisualHierarchicalEnumerator.h"
#include "enumerators/WebDavClient.h"

namespace qel {

class TWebDavEnumerator : public TBaseVisualHierarchicalEnumerator {
 public:
  // The folder shown as enumeratedPath and read through client. Nothing is
  // asked of the server before the first Next.
  TWebDavEnumerator(std::string enumeratedPath, TWebDavClient client,
                    THierarchicalEnumeratorOptions options = THierarchicalEnumeratorOptions::Empty());

  [[nodiscard]] static std::string ProtocolPrefix() { return "webdav:"; }
  // An enumerator for every path that looks like WebDAV or HTTP
  // (TURL::LooksLikeWebDavOrHTTP); nil for any other path.
  [[nodiscard]] static std::shared_ptr<TWebDavEnumerator> CreateForPath(const std::string& path,
                                                                      const THierarchicalEnumeratorOptions& options);

  // The client of an http(s) address or of its WebDAV UNC form; empty for a
  // local path (a mounted share is checked as a local folder) and any other
  // path.
  [[nodiscard]] static std::optional<TWebDavClient> ClientForAddress(const std::string& path);

  [[nodiscard]] std::string GetProtocolPrefix() const override { return ProtocolPrefix(); }
  [[nodiscard]] std::string GetEnumeratedPath() const override { return fEnumeratedPath; }
  [[nodiscard]] std::uint16_t GetFeatures() const override {
    return TBaseVisualHierarchicalEnumerator::GetFeatures() | kEnumeratorFeatureWebDav;
  }

  // The first Next reads the folder; its errors (EOSError, see
  // TWebDavClient::ListFolder) come from there.
  bool Next() override;
  // Starts over; the next Next reads the folder again.
  void Reset(THierarchicalEnumeratorFlags flags) override;
  // A child folder's enumerator with the same sign-in; nil for a file.
  [[nodiscard]] std::shared_ptr<IHierarchicalEnumerator> GetChildHierarchicalEnumerator() override;

  // Raises EInvalidOperation without a current item.
  [[nodiscard]] std::string GetObjectName() const override;
  // A folder's path ends with "/".
  [[nodiscard]] std::string GetFullPath() const override;
  // 0x10 for a folder, 0x2 for a name beginning with ".".
  [[nodiscard]] TAttributes GetAttributes() const override;
  [[nodiscard]] std::int64_t GetSize() const override;
  [[nodiscard]] TQelFileTime GetLastChangeDate() const override;
  [[nodiscard]] TQelFileTime GetCreationDate() const override;

 private:
  [[nodiscard]] const TWebDavItem& Current() const;
  // The item's name as it stands in a path below the enumerated folder.
  [[nodiscard]] std::string PathSegmentOf(const std::string& name) const;

  const std::string fEnumeratedPath;  // ends with "/"
  const TWebDavClient fClient;
  const bool fUrlPaths;  // items are addressed by URL, not by a local path
  TEnumeratedItems<TWebDavItem> fItems;
};

}  // namespace qel
